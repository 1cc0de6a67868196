#!/usr/bin/env bash
# Builds Dovrel's page: the Qt-free libraries and web/'s bindings to WebAssembly with
# emscripten, ZXing-cpp's readers for pictures, and the static site in build-web/site/.
# Installs emscripten when it is missing (scripts/install-web-deps.sh). ZXing-cpp is built
# once from its release tarball (folder $DOVREL_SOURCES, default ../shared/sources beside
# the clone) and kept in a cache outside the clone.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/install-web-deps.sh"

# emscripten's JavaScript tools need Debian's node-acorn, which a node from elsewhere
# does not look for.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

zxing_version=1.4.0
tarball="zxing-cpp-$zxing_version.tar.gz"
sources="${DOVREL_SOURCES:-$root/../shared/sources}"
emcc_version="$(emcc -dumpversion)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/dovrel/zxing-$zxing_version-readers-minsize-emscripten-$emcc_version"

if [ ! -f "$cache/lib/cmake/ZXing/ZXingConfig.cmake" ]; then
  if [ ! -f "$sources/$tarball" ]; then
    echo "web.sh: $tarball not found in $sources; set DOVREL_SOURCES to the folder that holds it" >&2
    exit 1
  fi
  (cd "$sources" && grep " $tarball\$" SHA256SUMS | sha256sum --check --quiet -)
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  tar -xzf "$sources/$tarball" -C "$work"
  # Readers only (the page writes its symbols with Dovrel's own engine), built for
  # size: they are most of what a phone downloads.
  emcmake cmake -S "$work/zxing-cpp-$zxing_version" -B "$work/build" -G Ninja \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$cache" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_WRITERS=OFF -DBUILD_READERS=ON -DBUILD_EXAMPLES=OFF \
    -DBUILD_BLACKBOX_TESTS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYTHON_MODULE=OFF >/dev/null
  cmake --build "$work/build"
  cmake --install "$work/build" >/dev/null
fi

emcmake cmake -S "$root" -B "$root/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DDOVREL_BUILD_WEB=ON -DZXing_DIR="$cache/lib/cmake/ZXing" >/dev/null
cmake --build "$root/build-web" --target dovrel_site
echo "web.sh: site in $root/build-web/site"
