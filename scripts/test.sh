#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (headless).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
"$root/scripts/install-browser-deps.sh" # chromium and puppeteer-core for the page tests
"$root/scripts/install-psp-test-deps.sh" # nginx and Prism for the PSP rig
cd "$root"
ctest --preset release
