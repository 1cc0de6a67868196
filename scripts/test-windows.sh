#!/usr/bin/env bash
# Builds the native dovrel-cli (scripts/build.sh, the reference for dovrel-cli.exe's output) and
# Dovrel for Windows (scripts/windows.sh), then runs the Windows test suites under Wine on a
# virtual display: dovrel.exe's window, the installer, and every suite that runs on Windows.
# Wine now and then hangs a finished test program at its exit: a test that times out runs again.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
"$root/scripts/windows.sh"
xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
  ctest --test-dir "$root/build-windows" --output-on-failure -j "$(nproc)" \
        --timeout 900 --repeat after-timeout:2
