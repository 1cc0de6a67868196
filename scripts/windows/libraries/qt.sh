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
