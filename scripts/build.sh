#!/usr/bin/env bash
# Installs what is missing and builds Dovrel into build/ (the release preset: Release, Ninja).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake --preset release -S "$root" "${launcher[@]}" >/dev/null
cmake --build "$root/build"
