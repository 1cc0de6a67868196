#!/usr/bin/env bash
# Builds the native dovrel-cli (scripts/build.sh, the reference for dovrel-cli.exe's output) and
# Dovrel for Windows (scripts/windows.sh), then runs the Windows test suites under Wine on a
# virtual display: dovrel.exe's window, the installer, and every suite that runs on Windows.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-windows"

if [ "${1:-}" != --on-virtual-display ]; then
  "$root/scripts/build.sh"
  "$root/scripts/windows.sh"
  exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" "$0" --on-virtual-display
fi

# Wine's server and services start here and stay until the tests end. The server needs the
# prefix's folder, which a fresh clone has not made yet; wineboot fills it.
export WINEPREFIX="$build/wine-prefix"
mkdir -p "$WINEPREFIX"
wineserver --persistent </dev/null
"$build/wine-run" wineboot </dev/null >"$build/wineboot.log" 2>&1 || { cat "$build/wineboot.log"; exit 1; }
trap 'wineserver --kill' EXIT
# Wine now and then ends a test program at once, failed, before it prints a line (wine-test-run
# says so). A failed case runs again, up to three times in all; each failure stays in the log.
# Every suite but the Windows-only ones also runs on Linux, where nothing runs again.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 120 --repeat until-pass:3

# dovrel-cli.exe's PSP client against the PSP rig (nginx, Prism and the stand-in), which runs
# here on Linux: the Linux suite drives the Windows program under Wine, over Wine's Schannel.
"$root/scripts/install-psp-test-deps.sh"
DOVREL_CLI_COMMAND="$build/wine-run $build/cli/dovrel-cli.exe" "$root/build/tests/cli_psp_tests"
