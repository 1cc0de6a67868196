#!/usr/bin/env bash
# Installs what is missing and builds the Debian package into build/ (dovrel_<version>_<arch>.deb).
# Uses its own build folder without tests or benchmarks, so nothing else has to be built first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake --preset release -S "$root" -B "$root/build-package" \
      -DDOVREL_BUILD_TESTS=OFF -DDOVREL_BUILD_BENCH=OFF \
      "${launcher[@]}" >/dev/null
cmake --build "$root/build-package"
cpack -G DEB --config "$root/build-package/CPackConfig.cmake" -B "$root/build"
