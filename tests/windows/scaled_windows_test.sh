#!/bin/sh
# The window suites' screen-fit cases on Wine's own platform at a display scaling set as
# Windows keeps it (LogPixels), which is put back afterwards.
#   scaled_windows_test.sh WINE_RUN DPI SMALL SUITE FILTER [SUITE FILTER]...
# SMALL (1 or 0) says whether the designed windows are then too large for the display.
set -u
run="$1" dpi="$2" small="$3"
shift 3
key='HKCU\Control Panel\Desktop'
"$run" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 || { echo "LogPixels not set"; exit 1; }
trap '"$run" reg delete "$key" /v LogPixels /f >/dev/null 2>&1' EXIT
status=0
while [ $# -ge 2 ]; do
  DOVREL_SMALL_SCREEN="$small" "$run" "$1" -platform windows "--gtest_filter=$2" || status=1
  shift 2
done
exit "$status"
