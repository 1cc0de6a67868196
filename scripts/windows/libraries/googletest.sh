# The test suites' framework, linked statically into the test programs.
googletest_options=(-DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON)
build_googletest() { cmake_source_package googletest_prefix googletest GoogleTest "${googletest_options[@]}"; }
