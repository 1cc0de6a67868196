#!/usr/bin/env bash
# Installs what is missing and builds Dovrel into build/ (the release preset: Release, Ninja).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/configure.sh" release
cmake --build "$root/build"
