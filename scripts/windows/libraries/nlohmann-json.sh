# nlohmann's JSON for C++, with which the PSP client reads and writes the API Pix: headers only,
# installed by its own CMake with the package files find_package reads.
nlohmann_json_options=(-DJSON_BuildTests=OFF -DJSON_Install=ON)
build_nlohmann_json() {
  cmake_source_package nlohmann_json_prefix nlohmann-json3 "JSON for Modern C++" "${nlohmann_json_options[@]}"
}
