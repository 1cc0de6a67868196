#!/usr/bin/env bash
# Builds Dovrel for 64-bit Windows on Debian, from Debian's packages alone: the mingw-w64
# cross toolchain, and the libraries Dovrel needs cross-built from Debian's source packages
# into a cache outside the clone (one folder per library, named by its version and the
# options it was built with), reused on every later run.
#
#   scripts/windows.sh                  everything: toolchain, libraries, Dovrel, tests' build
#   scripts/windows.sh toolchain        only the toolchain's packages and the Brazilian locale
#   scripts/windows.sh sources          the toolchain and the libraries' sources (nothing built)
#   scripts/windows.sh libraries        the toolchain and the cached libraries
#   scripts/windows.sh library NAME     the toolchain and one library (qt, curl, sqlite, googletest, zxing, qrcodegen)
#
# DOVREL_WINDOWS_QT=OFF builds only the Qt-free libraries and their tests. DOVREL_SOURCES names
# a folder of upstream tarballs with a SHA256SUMS file (default ../shared/sources beside the
# clone), used for a library whose source package the archive lists but does not serve.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
command="${1:-all}"
triple=x86_64-w64-mingw32
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
cache="${DOVREL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dovrel-windows}"
build="$root/build-windows"
with_qt="${DOVREL_WINDOWS_QT:-ON}"
jobs="$(nproc)"
DOVREL_SOURCES="${DOVREL_SOURCES:-$root/../shared/sources}"

for part in "$root"/scripts/windows/*.sh "$root"/scripts/windows/libraries/*.sh; do
  # shellcheck source=/dev/null
  . "$part"
done

build_libraries() {
  build_googletest
  build_qrcodegen
  build_zxing
  build_sqlite
  build_nlohmann_json
  build_curl
  [ "$with_qt" = ON ] || return 0
  build_qt
}

case "$command" in
  toolchain|sources|libraries|library|all) ;;
  *)
    echo "usage: $0 [toolchain|sources|libraries|library NAME]" >&2
    exit 2
    ;;
esac
mkdir -p "$cache/src"
install_toolchain
case "$command" in
  sources) fetch_sources ;;
  libraries) build_libraries ;;
  library) "build_${2:?which library}" ;;
  all)
    build_libraries
    build_dovrel
    if [ "$with_qt" = ON ]; then package_dovrel; fi
    ;;
esac
