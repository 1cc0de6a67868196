#!/usr/bin/env bash
# Installs what is missing and builds Dovrel into build/ (Release, Ninja).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOVREL_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$root/build"
