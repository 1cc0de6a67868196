#!/usr/bin/env bash
# Installs what is missing and configures the CMake preset named by $1 (release, asan,
# fuzz), with ccache when there is one. Paths are hashed relative to the source root,
# so every clone of the project on this machine shares one cache.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
launcher=()
command -v ccache >/dev/null &&
  launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=$root;CCACHE_NOHASHDIR=1;ccache")
cd "$root"
cmake --preset "$1" "${launcher[@]}" >/dev/null
