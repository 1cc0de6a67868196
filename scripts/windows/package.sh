# The portable zip and the installer, from the installed build: Dovrel-<version>-portable.zip and
# Dovrel-<version>-setup.exe in build-windows/. Sourced by windows.sh.
package_dovrel() {
  local version staged
  version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
  staged="$build/Dovrel-$version"
  rm -rf "$staged" "$build/Dovrel-$version-portable.zip"
  cmake --install "$build" --prefix "$staged" --strip >/dev/null
  # --strip strips only what the build linked; the DLLs copied from Qt, curl and mingw keep
  # their symbols, more than half of their size. A DLL's exports are not symbols: they stay.
  find "$staged" -name '*.dll' -exec "$triple-strip" {} +
  (cd "$build" && zip -qr9 "Dovrel-$version-portable.zip" "Dovrel-$version")
  # The uninstaller removes the installed files one by one, then the folders they were in.
  (cd "$staged" && find . -type f | sort | sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|  Delete "$INSTDIR\\&"|'
   cd "$staged" && find . -mindepth 1 -type d | sort -r | sed -e 's|^\./||' -e 's|/|\\|g' -e 's|.*|  RMDir "$INSTDIR\\&"|'
  ) >"$build/installed-files.nsh"
  makensis -V2 -DVERSION="$version" -DSTAGE="$staged" -DOUTFILE="$build/Dovrel-$version-setup.exe" \
    -DFILE_LIST="$build/installed-files.nsh" -DCOPYRIGHT="$(grep -m1 '^Copyright' "$root/LICENSE")" \
    "$root/dist/windows/dovrel.nsi"
}
