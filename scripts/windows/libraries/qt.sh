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
  # Widgets and dialogs no window of Dovrel's shows. Qt's own windows (the file and print
  # dialogs, message boxes, the Fusion style the offscreen tests draw with) keep theirs.
  -DFEATURE_graphicsview=OFF -DFEATURE_graphicseffect=OFF
  -DFEATURE_mdiarea=OFF -DFEATURE_dockwidget=OFF -DFEATURE_toolbox=OFF
  -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF -DFEATURE_splashscreen=OFF -DFEATURE_wizard=OFF
  -DFEATURE_fontdialog=OFF -DFEATURE_colordialog=OFF -DFEATURE_fontcombobox=OFF
  -DFEATURE_undoview=OFF -DFEATURE_columnview=OFF -DFEATURE_syntaxhighlighter=OFF
  -DFEATURE_textbrowser=OFF -DFEATURE_keysequenceedit=OFF -DFEATURE_commandlinkbutton=OFF
  -DFEATURE_datawidgetmapper=OFF -DFEATURE_errormessage=OFF -DFEATURE_style_stylesheet=OFF
  -DFEATURE_printpreviewwidget=OFF -DFEATURE_printpreviewdialog=OFF
  # Gui: no rich-text formats but HTML, no undo stack, no tray icon; of the image formats
  # only the ones Dovrel reads and writes (PNG, BMP and JPEG, which photos of codes come in).
  -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF -DFEATURE_textodfwriter=OFF
  -DFEATURE_undocommand=OFF -DFEATURE_undostack=OFF -DFEATURE_undogroup=OFF
  -DFEATURE_systemtrayicon=OFF -DFEATURE_movie=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
)
build_qt() { cmake_source_package qt_prefix qt6-base Qt "${qt_options[@]}"; }
