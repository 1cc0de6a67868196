# Dovrel itself into build-windows/, with the test suites, run by ctest under Wine. Sourced by
# windows.sh, after the libraries' recipes have set their prefixes.

# build-windows/fonts.conf: the fontconfig of every Wine the tests run. Wine offers the fonts
# fontconfig lists, and draws a family it lacks (Tahoma, the windows' dialog font; Arial) with
# the one fontconfig prefers for "sans": with the machine's configuration, every size the tests
# measure hung on what else was installed (with Ghostscript's fonts the e-mail window's content
# grew taller). It lists the fonts of $test_font_package alone, with a cache of its own.
write_font_config() {
  local build="$1"
  rm -rf "$build/fonts" "$build/fontconfig-cache"
  mkdir -p "$build/fonts"
  dpkg-query -L "$test_font_package" | grep -E '\.(ttf|otf)$' | xargs ln -s -t "$build/fonts"
  cat >"$build/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<!-- Written by scripts/windows.sh: the fonts Wine gives the Windows tests. -->
<fontconfig>
  <dir>$build/fonts</dir>
  <cachedir>$build/fontconfig-cache</cachedir>
  <alias><family>sans</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern"><edit name="antialias" mode="assign"><bool>true</bool></edit></match>
</fontconfig>
CONF
  # Wine reads fontconfig's caches of the folders and never writes them: made here.
  FONTCONFIG_FILE="$build/fonts.conf" fc-cache "$build/fonts"
  # The prefix's registry keeps the fonts Wine once found, which it loads again while their files
  # stay: a prefix that names fonts from elsewhere (made before fonts.conf, or by a Wine run
  # without it) goes, and wineboot makes it afresh.
  if [ -f "$build/wine-prefix/system.reg" ] &&
     sed -n 's/^"[^"]*"="Z:\(.*\)"$/\1/p' "$build/wine-prefix/system.reg" | sed 's|\\\\|/|g' |
       grep -vF "$build/fonts/" >/dev/null; then
    rm -rf "$build/wine-prefix"
  fi
}

# build-windows/wine-run: runs a built program under Wine with the DLLs of the libraries and
# of mingw on its path, in a Wine prefix of the build's own, with the fonts of fonts.conf.
# build-windows/wine-test-run, ctest's emulator, runs it with the program's output through files.
write_wine_runner() {
  local build="$1" path="" folder
  shift
  # mingw's own runtime DLLs, which every program built with it needs beside it.
  for folder in "$@" "/usr/lib/gcc/$triple/$(compiler_key)" "/usr/$triple/lib"; do
    path+="Z:${folder//\//\\};"
  done
  cat >"$build/wine-run" <<RUNNER
#!/bin/sh
# Written by scripts/windows.sh: runs a Windows program of this build under Wine. No menu
# builder: the shortcuts the installer makes stay in the prefix, out of Linux's menus, and
# their icons are not held open while the uninstaller removes them.
export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEPATH='$path'
# The fonts of fonts.conf alone, whatever else this machine has.
export FONTCONFIG_FILE="$build/fonts.conf"
# A Brazilian Windows: Portuguese (Brazil), Windows-1252, the decimal comma.
export LC_ALL=pt_BR.UTF-8 LANG=pt_BR.UTF-8
exec wine "\$@"
RUNNER
  cat >"$build/wine-test-run" <<'RUNNER'
#!/bin/sh
# Written by scripts/windows.sh: ctest's emulator. The program's output goes through files, not
# ctest's pipes: a Wine process the program starts (its desktop, its RPC service) inherits them
# and outlives it, and ctest would wait on a pipe it holds until the case timed out.
out="$(mktemp)" err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT
"$(dirname "$0")/wine-run" "$@" >"$out" 2>"$err"
status=$?
cat "$out"
cat "$err" >&2
# Wine at times ends a program at once, failed, before it prints a line: say so.
[ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ] || echo "wine-test-run: Wine ended with status $status, silent" >&2
exit $status
RUNNER
  chmod +x "$build/wine-run" "$build/wine-test-run"
}

# Without Qt (DOVREL_WINDOWS_QT=OFF) only the Qt-free libraries and their tests.
build_dovrel() {
  local prefixes="$googletest_prefix;$zxing_prefix;$qrcodegen_prefix;$sqlite_prefix;$nlohmann_json_prefix;$curl_prefix"
  local dll_folders=("$curl_prefix/bin") with_qt_options=()
  if [ "$with_qt" = ON ]; then
    prefixes+=";$qt_prefix"
    dll_folders+=("$qt_prefix/bin")
    with_qt_options=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
                     -DDOVREL_QT_LICENSE="$(source_folder qt6-base)/LICENSES/LGPL-3.0-only.txt"
                     -DDOVREL_CURL_LICENSE="$(source_folder curl)/COPYING"
                     -DDOVREL_SQLITE_LICENSE="$(source_folder sqlite3)/LICENSE.md")
    # Qt's own texts, Debian's translations, where the build's Qt (and its tests) look for them.
    mkdir -p "$qt_prefix/translations"
    cp -u /usr/share/qt6/translations/qtbase_*.qm "$qt_prefix/translations/"
  fi
  mkdir -p "$build"
  write_font_config "$build"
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
    -DCMAKE_CROSSCOMPILING_EMULATOR="$build/wine-test-run" "${launcher[@]}" "${with_qt_options[@]}" "${linux_cli[@]}" \
    -DDOVREL_WITH_QT="$with_qt" -DDOVREL_BUILD_BENCH=OFF -DDOVREL_WARNINGS_AS_ERRORS=ON >/dev/null
  nice -n 10 cmake --build "$build"
}
