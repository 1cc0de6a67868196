#!/usr/bin/env bash
# Installs what is missing, builds the Debian package into build/ (dovrel_<version>_<arch>.deb)
# and checks it with lintian.
# Uses its own build folder without tests or benchmarks, so nothing else has to be built first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/configure.sh" package
cmake --build "$root/build-package"
cpack -G DEB --config "$root/build-package/CPackConfig.cmake" -B "$root/build"
"$root/tests/dist/package_checks.sh" lintian "$root/build"
