#!/usr/bin/env bash
# Installs what is missing, builds the whole suite with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (the asan preset) and runs it there.
# Leaks of system libraries are suppressed by scripts/lsan.supp through the preset.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/configure.sh" asan
"$root/scripts/install-psp-test-deps.sh" # nginx and Prism for the PSP rig
cd "$root"
cmake --build --preset asan
ctest --preset asan
