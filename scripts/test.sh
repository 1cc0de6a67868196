#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (headless).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
cd "$root"
ctest --preset release
