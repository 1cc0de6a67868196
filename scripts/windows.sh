#!/usr/bin/env bash
# Builds Dovrel for 64-bit Windows on Debian, from Debian's packages alone: the mingw-w64
# cross toolchain, and the libraries Dovrel needs cross-built from Debian's source packages
# into a cache outside the clone (one folder per library, named by its version and the
# options it was built with), reused on every later run.
#
#   scripts/windows.sh              everything: toolchain, libraries, Dovrel, tests' build
#   scripts/windows.sh sources      only the toolchain and the libraries' sources (nothing built)
#   scripts/windows.sh libraries    only the toolchain and the cached libraries
#
# DOVREL_SOURCES names a folder of upstream tarballs with a SHA256SUMS file, used for a
# library whose source package the archive lists but does not serve.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
stage="${1:-all}"
triple=x86_64-w64-mingw32
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
cache="${DOVREL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dovrel-windows}"
jobs="$(nproc)"
export DEBIAN_FRONTEND=noninteractive

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

install_packages() {
  local packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 nsis
                  dpkg-dev cmake ninja-build ccache qt6-base-dev qt6-base-dev-tools librsvg2-bin icoutils
                  zip unzip xvfb xauth xdotool qt6-translations-l10n)
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

# Wine takes the Windows locale and the text encoding of names and arguments from the Unix
# locale: the tests run as on a Brazilian Windows, which needs Linux's pt_BR.UTF-8.
ensure_brazilian_locale() {
  locale -a 2>/dev/null | grep -qix 'pt_BR.utf8' && return
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends locales
  echo 'pt_BR.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
}

# apt-get source needs a deb-src entry; add one for Debian's own archive when none is there.
ensure_source_entries() {
  apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package:' && return
  local codename
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/dovrel-debian-src.sources >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  "${sudo_cmd[@]}" apt-get update -qq
}

# The version of a source package as the archive lists it (epoch and Debian revision dropped).
upstream_version() {
  apt-cache showsrc "$1" | sed -n 's/^Version: //p' | head -1 | sed -e 's/^[0-9]*://' -e 's/-[^-]*$//' -e 's/+dfsg.*//'
}

# Unpacks source package $1 into $2: Debian's source package; else its upstream tarball alone
# when the archive served that (checked against the .dsc) but not Debian's part; else
# $DOVREL_SOURCES/$3 checked against that folder's SHA256SUMS.
fetch_source() {
  local package="$1" dest="$2" tarball="$3" work orig
  [ -d "$dest" ] && return
  work="$(mktemp -d "$cache/src.XXXXXX")"
  mkdir "$work/unpacked"
  if (cd "$work" && apt-get source -qq "$package" >/dev/null 2>&1); then
    mv "$(find "$work" -mindepth 1 -maxdepth 1 -type d ! -name unpacked | head -1)" "$dest"
    rm -rf "$work"
    return
  fi
  orig="$(find "$work" -maxdepth 1 -name "${package}_*.orig.tar.*" | head -1)"
  if [ -n "$orig" ]; then
    tar -xf "$orig" -C "$work/unpacked"
  else
    [ -n "${DOVREL_SOURCES:-}" ] && [ -f "$DOVREL_SOURCES/$tarball" ] || {
      echo "apt-get source $package failed and \$DOVREL_SOURCES has no $tarball" >&2
      rm -rf "$work"
      exit 1
    }
    (cd "$DOVREL_SOURCES" && grep " $tarball\$" SHA256SUMS | sha256sum --check --quiet -) || {
      echo "$DOVREL_SOURCES/$tarball does not match its checksum" >&2
      rm -rf "$work"
      exit 1
    }
    tar -xf "$DOVREL_SOURCES/$tarball" -C "$work/unpacked"
  fi
  mv "$(find "$work/unpacked" -mindepth 1 -maxdepth 1 -type d | head -1)" "$dest"
  rm -rf "$work"
}

compiler_key() { "$triple-g++-posix" -dumpfullversion; }

# cmake_library NAME SOURCE_DIR PREFIX [cmake options...]: configures, builds and installs
# into PREFIX once, then runs $post_install PREFIX when set; the stamp file marks a finished
# install. An interrupted build goes on where it stopped (PREFIX.build stays until the install).
cmake_library() {
  local name="$1" src="$2" prefix="$3"
  shift 3
  [ -f "$prefix/.complete" ] && return
  echo "== building $name for Windows into $prefix"
  if [ ! -f "$prefix.build/build.ninja" ]; then
    rm -rf "$prefix.build"
    cmake -S "$src" -B "$prefix.build" -G Ninja -Wno-dev \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$prefix.log" 2>&1 || { tail -40 "$prefix.log"; exit 1; }
  fi
  nice -n 10 cmake --build "$prefix.build" -j "$jobs" >>"$prefix.log" 2>&1 || { tail -40 "$prefix.log"; exit 1; }
  rm -rf "$prefix"
  cmake --install "$prefix.build" >>"$prefix.log" 2>&1 || { tail -40 "$prefix.log"; exit 1; }
  [ -z "${post_install:-}" ] || "$post_install" "$prefix"
  rm -rf "$prefix.build"
  touch "$prefix/.complete"
}

# library_prefix NAME VERSION OPTIONS...: the cache folder of one library build.
library_prefix() {
  local name="$1" version="$2"
  shift 2
  echo "$cache/$name-$version-mingw$(compiler_key)-$(printf '%s\n' "$@" | sha256sum | cut -c1-8)"
}

# cmake_source_package VAR PACKAGE TITLE [cmake options...]: Debian's source package PACKAGE
# cross-built with CMake (once); its cache folder goes into VAR.
cmake_source_package() {
  local -n prefix_variable="$1"
  local package="$2" title="$3" version
  shift 3
  version="$(upstream_version "$package")"
  prefix_variable="$(library_prefix "$package" "$version" "$@")"
  [ -f "$prefix_variable/.complete" ] && return
  fetch_source "$package" "$cache/src/$package-$version" "$package-$version.tar.gz"
  cmake_library "$title $version" "$cache/src/$package-$version" "$prefix_variable" "$@"
}

# Qt base with only what Dovrel uses: Core, Gui, Widgets, PrintSupport (and Test for the
# tests). The host tools (moc, rcc, uic) are Debian's own, of the same version.
qt_options=(
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
  # Debian's source lacks the wintab header the tablet support needs.
  -DFEATURE_tabletevent=OFF
  # Direct2D and DirectWrite stay on (Qt draws Windows' fonts with them); only the separate
  # direct2d platform plugin goes: a second build of the Windows platform, never shipped.
  -DFEATURE_direct2d1_1=OFF
)
build_qt() { cmake_source_package qt_prefix qt6-base Qt "${qt_options[@]}"; }

# libcurl over Schannel: TLS through Windows' own certificate store, no OpenSSL, no CA bundle.
curl_options=(
  -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF
  -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF
  -DCURL_ZLIB=OFF -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON -DENABLE_UNICODE=ON
)
build_curl() { cmake_source_package curl_prefix curl libcurl "${curl_options[@]}"; }

# The test suites' libraries, linked statically into the test programs.
googletest_options=(-DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON)
build_googletest() { cmake_source_package googletest_prefix googletest GoogleTest "${googletest_options[@]}"; }

# ZXing-cpp's readers alone: the tests' independent decoder.
zxing_options=(-DBUILD_SHARED_LIBS=OFF -DBUILD_READERS=ON -DBUILD_WRITERS=OFF -DBUILD_EXAMPLES=OFF
               -DBUILD_BLACKBOX_TESTS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYTHON_MODULE=OFF)
build_zxing() {
  post_install=zxing_find_threads cmake_source_package zxing_prefix zxing-cpp ZXing-cpp "${zxing_options[@]}"
}
# A static ZXing links Threads::Threads, which its package file does not look for.
zxing_find_threads() {
  sed -i 's|^include("${CMAKE_CURRENT_LIST_DIR}/ZXingTargets.cmake")|include(CMakeFindDependencyMacro)\nfind_dependency(Threads)\n&|' \
    "$1/lib/cmake/ZXing/ZXingConfig.cmake"
}

# qrcodegen's C++ library (the encoder oracle of the tests) has no build system of its own:
# one source file, compiled here, with a pkg-config file as Debian ships one.
build_qrcodegen() {
  local version src
  version="$(upstream_version qr-code-generator)"
  qrcodegen_prefix="$(library_prefix qrcodegen "$version" static)"
  [ -f "$qrcodegen_prefix/.complete" ] && return
  src="$cache/src/qr-code-generator-$version"
  fetch_source qr-code-generator "$src" "qr-code-generator-$version.tar.gz"
  echo "== building qrcodegen $version for Windows into $qrcodegen_prefix"
  rm -rf "$qrcodegen_prefix"
  mkdir -p "$qrcodegen_prefix/include/qrcodegen" "$qrcodegen_prefix/lib/pkgconfig"
  "$triple-g++-posix" -std=c++11 -O2 -c "$src/cpp/qrcodegen.cpp" -o "$qrcodegen_prefix/qrcodegen.o"
  "$triple-ar" rcs "$qrcodegen_prefix/lib/libqrcodegencpp.a" "$qrcodegen_prefix/qrcodegen.o"
  rm "$qrcodegen_prefix/qrcodegen.o"
  cp "$src/cpp/qrcodegen.hpp" "$qrcodegen_prefix/include/qrcodegen/"
  cat >"$qrcodegen_prefix/lib/pkgconfig/qrcodegencpp.pc" <<EOF
prefix=$qrcodegen_prefix
Name: qrcodegencpp
Description: QR Code generator library (C++)
Version: $version
Cflags: -I\${prefix}/include
Libs: -L\${prefix}/lib -lqrcodegencpp
EOF
  touch "$qrcodegen_prefix/.complete"
}

# Every library's source, unpacked into the cache: all of the script's downloads at once.
fetch_sources() {
  local package version
  for package in googletest qr-code-generator zxing-cpp curl qt6-base; do
    version="$(upstream_version "$package")"
    fetch_source "$package" "$cache/src/$package-$version" "$package-$version.tar.gz"
  done
}

build_libraries() {
  build_googletest
  build_qrcodegen
  build_zxing
  [ "${DOVREL_WINDOWS_QT:-ON}" = ON ] || return 0
  build_curl
  build_qt
}


# build-windows/wine-run: runs a built program under Wine with the DLLs of the libraries and
# of mingw on its path, in a Wine prefix of the build's own; ctest's emulator.
write_wine_runner() {
  local build="$1" path="" folder
  shift
  # mingw's own runtime DLLs, which every program built with it needs beside it.
  for folder in "$@" "/usr/lib/gcc/$triple/$(compiler_key)" "/usr/$triple/lib"; do
    path+="Z:${folder//\//\\};"
  done
  cat >"$build/wine-run" <<EOF
#!/bin/sh
# Written by scripts/windows.sh: runs a Windows program of this build under Wine.
export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPATH='$path'
# A Brazilian Windows: Portuguese (Brazil), Windows-1252, the decimal comma.
export LC_ALL=pt_BR.UTF-8 LANG=pt_BR.UTF-8
exec wine "\$@"
EOF
  chmod +x "$build/wine-run"
}

# Dovrel itself into build-windows/, with the test suites, run by ctest under Wine. Without a
# finished Qt build (DOVREL_WINDOWS_QT=OFF) only the Qt-free libraries and their tests.
build_dovrel() {
  local build="$root/build-windows" with_qt="${DOVREL_WINDOWS_QT:-ON}" prefixes dll_folders
  prefixes="$googletest_prefix;$zxing_prefix;$qrcodegen_prefix"
  dll_folders=()
  local qt_options=()
  if [ "$with_qt" = ON ]; then
    prefixes+=";$curl_prefix;$qt_prefix"
    dll_folders=("$curl_prefix/bin" "$qt_prefix/bin")
    qt_options=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
                -DDOVREL_QT_LICENSE="$cache/src/qt6-base-$(upstream_version qt6-base)/LICENSES/LGPL-3.0-only.txt"
                -DDOVREL_CURL_LICENSE="$cache/src/curl-$(upstream_version curl)/COPYING")
    # Qt's own texts, Debian's translations, where the build's Qt (and its tests) look for them.
    mkdir -p "$qt_prefix/translations"
    cp -u /usr/share/qt6/translations/qtbase_*.qm "$qt_prefix/translations/"
  fi
  mkdir -p "$build"
  write_wine_runner "$build" "${dll_folders[@]}"
  # dovrel-cli.exe is compared with the Linux build's dovrel-cli, which scripts/build.sh makes
  # (CI builds for Windows beside it; scripts/test-windows.sh builds it before the tests).
  local linux_cli=(-DDOVREL_LINUX_CLI="$root/build/cli/dovrel-cli")
  local launcher=()
  command -v ccache >/dev/null &&
    launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=$root;CCACHE_NOHASHDIR=1;ccache")
  PKG_CONFIG_LIBDIR="$qrcodegen_prefix/lib/pkgconfig" \
    cmake -S "$root" -B "$build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefixes" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$build/wine-run" "${launcher[@]}" "${qt_options[@]}" "${linux_cli[@]}" \
    -DDOVREL_WITH_QT="$with_qt" -DDOVREL_BUILD_BENCH=OFF -DDOVREL_WARNINGS_AS_ERRORS=ON >/dev/null
  nice -n 10 cmake --build "$build"
}

# The portable zip and the installer, from the installed build: Dovrel-<version>-portable.zip and
# Dovrel-<version>-setup.exe in build-windows/.
package_dovrel() {
  local build="$root/build-windows" version stage
  version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
  stage="$build/Dovrel-$version"
  rm -rf "$stage" "$build/Dovrel-$version-portable.zip"
  cmake --install "$build" --prefix "$stage" --strip >/dev/null
  (cd "$build" && zip -qr9 "Dovrel-$version-portable.zip" "Dovrel-$version")
  # The uninstaller removes the installed files one by one, then the folders they were in.
  (cd "$stage" && find . -type f | sort | sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|  Delete "$INSTDIR\\&"|'
   cd "$stage" && find . -mindepth 1 -type d | sort -r | sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|  RMDir "$INSTDIR\\&"|'
  ) >"$build/installed-files.nsh"
  makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$build/Dovrel-$version-setup.exe" \
    -DFILE_LIST="$build/installed-files.nsh" "$root/dist/windows/dovrel.nsi"
}

mkdir -p "$cache/src"
install_packages
ensure_brazilian_locale
ensure_source_entries
case "$stage" in
  sources) fetch_sources ;;
  libraries) build_libraries ;;
  library) "build_$2" ;;
  all)
    build_libraries
    build_dovrel
    [ "${DOVREL_WINDOWS_QT:-ON}" = ON ] && package_dovrel
    ;;
  *)
    echo "usage: $0 [sources|libraries]" >&2
    exit 2
    ;;
esac
