# How a library is cross-built into the cache, once: one folder per library, named by its
# version, the compiler's and a hash of the options it was built with. Sourced by windows.sh.

# library_prefix NAME VERSION OPTIONS...: the cache folder of one library build.
library_prefix() {
  local name="$1" version="$2"
  shift 2
  echo "$cache/$name-$version-mingw$(compiler_key)-$(printf '%s\n' "$@" | sha256sum | cut -c1-8)"
}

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

# cmake_source_package VAR PACKAGE TITLE [cmake options...]: Debian's source package PACKAGE
# cross-built with CMake (once); its cache folder goes into VAR.
cmake_source_package() {
  local -n prefix_variable="$1"
  local package="$2" title="$3" version
  shift 3
  version="$(upstream_version "$package")"
  prefix_variable="$(library_prefix "$package" "$version" "$@")"
  [ -f "$prefix_variable/.complete" ] && return
  fetch_package "$package"
  cmake_library "$title $version" "$(source_folder "$package")" "$prefix_variable" "$@"
}
