# qrcodegen's C++ library (the encoder oracle of the tests) has no build system of its own:
# one source file, compiled here, with a pkg-config file as Debian ships one.
build_qrcodegen() {
  local version src
  version="$(upstream_version qr-code-generator)"
  qrcodegen_prefix="$(library_prefix qrcodegen "$version" static)"
  [ -f "$qrcodegen_prefix/.complete" ] && return
  fetch_package qr-code-generator
  src="$(source_folder qr-code-generator)"
  echo "== building qrcodegen $version for Windows into $qrcodegen_prefix"
  rm -rf "$qrcodegen_prefix"
  mkdir -p "$qrcodegen_prefix/include/qrcodegen" "$qrcodegen_prefix/lib/pkgconfig"
  "$triple-g++-posix" -std=c++11 -O2 -c "$src/cpp/qrcodegen.cpp" -o "$qrcodegen_prefix/qrcodegen.o"
  "$triple-ar" rcs "$qrcodegen_prefix/lib/libqrcodegencpp.a" "$qrcodegen_prefix/qrcodegen.o"
  rm "$qrcodegen_prefix/qrcodegen.o"
  cp "$src/cpp/qrcodegen.hpp" "$qrcodegen_prefix/include/qrcodegen/"
  cat >"$qrcodegen_prefix/lib/pkgconfig/qrcodegencpp.pc" <<PC
prefix=$qrcodegen_prefix
Name: qrcodegencpp
Description: QR Code generator library (C++)
Version: $version
Cflags: -I\${prefix}/include
Libs: -L\${prefix}/lib -lqrcodegencpp
PC
  touch "$qrcodegen_prefix/.complete"
}
