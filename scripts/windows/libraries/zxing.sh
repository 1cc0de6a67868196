# ZXing-cpp's readers alone: the tests' independent decoder, linked statically.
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
