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

# Wine's own background processes (its server, services, desktop) start here and stay until the
# tests end: started by a test, they would keep its output open and ctest would wait for them
# until the case timed out. The server needs the prefix's folder, which a fresh clone has not
# made yet; wineboot fills it and starts the services. The desktop and the RPC service start
# with the first program that loads Qt's Gui: dovrel-cli's help is one.
export WINEPREFIX="$build/wine-prefix"
mkdir -p "$WINEPREFIX"
wineserver --persistent </dev/null
"$build/wine-run" wineboot </dev/null >"$build/wineboot.log" 2>&1 || { cat "$build/wineboot.log"; exit 1; }
if [ -f "$build/cli/dovrel-cli.exe" ]; then
  "$build/wine-run" "$build/cli/dovrel-cli.exe" --help </dev/null >/dev/null 2>&1
else
  "$build/wine-run" cmd /c exit </dev/null >/dev/null
fi
trap 'wineserver --kill' EXIT
# Wine now and then fails a test program it did not run: one that hangs at its exit after every
# case passed (about one run in 500 under load), or, rarely, one that ends at once, failed,
# before printing a line. A failed case runs again, up to three times in all; each failure stays
# in the log. Every suite but the Windows-only ones also runs on Linux, where nothing runs again.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 120 --repeat until-pass:3
