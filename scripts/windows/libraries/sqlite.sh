# SQLite's C library, linked statically: Debian's source made into the single-file amalgamation
# (by Tcl scripts and helpers compiled for this machine, as upstream makes it), then compiled
# with mingw. SQLite's defaults otherwise; no extension is ever loaded at run time.
sqlite_options=(-O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION)
build_sqlite() {
  local version work
  version="$(upstream_version sqlite3)"
  sqlite_prefix="$(library_prefix sqlite3 "$version" static "${sqlite_options[@]}")"
  [ -f "$sqlite_prefix/.complete" ] && return
  fetch_package sqlite3
  echo "== building SQLite $version for Windows into $sqlite_prefix"
  work="$sqlite_prefix.build"
  rm -rf "$sqlite_prefix" "$work"
  mkdir -p "$work" "$sqlite_prefix/include" "$sqlite_prefix/lib"
  (cd "$work" && "$(source_folder sqlite3)/configure" --disable-tcl --disable-readline && make sqlite3.c &&
     nice -n 10 "$triple-gcc-posix" "${sqlite_options[@]}" -c sqlite3.c -o sqlite3.o &&
     "$triple-ar" rcs "$sqlite_prefix/lib/libsqlite3.a" sqlite3.o) >"$sqlite_prefix.log" 2>&1 ||
    { tail -40 "$sqlite_prefix.log"; exit 1; }
  cp "$work/sqlite3.h" "$work/sqlite3ext.h" "$sqlite_prefix/include/"
  rm -rf "$work"
  touch "$sqlite_prefix/.complete"
}
