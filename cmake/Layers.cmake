# Dovrel's libraries, lowest first, and which may include which. Each line names a library's
# folder, its target, the libraries below it that it may reach (and through them, theirs),
# and what it may include from outside Dovrel:
#   QtCore QtGui QtWidgets QtPrintSupport QtDBus   Qt's modules (each brings the ones it builds on)
#   curl openssl keychain ZXing emscripten sqlite  those libraries (emscripten's own headers)
#   nlohmann                                       nlohmann's JSON for C++
#   os                                             the system's C headers (<unistd.h>, <sys/...>)
# The C++ standard library is open to all. The build gives each library an include path with
# only what it may reach, and the test layering_includes reads every include against this table.
include(${CMAKE_CURRENT_LIST_DIR}/LayerRules.cmake)

dovrel_layer(platform          dovrel_platform                                        USES openssl os)
dovrel_layer(pix               dovrel_pix         REACHES platform)
dovrel_layer(brcode            dovrel_brcode      REACHES pix)
dovrel_layer(report            dovrel_report      REACHES brcode)
dovrel_layer(config            dovrel_config      REACHES platform)
dovrel_layer(entry             dovrel_entry       REACHES brcode)
dovrel_layer(history           dovrel_history     REACHES brcode entry platform             USES sqlite)
dovrel_layer(net               dovrel_net         REACHES platform                    USES curl openssl os)
dovrel_layer(psp               dovrel_psp         REACHES net history report brcode   USES curl nlohmann)
dovrel_layer(qrcode/engine     dovrel_qrengine)
dovrel_layer(qrcode/reader     dovrel_qrreader                                        USES ZXing)
dovrel_layer(qrcode/component  dovrel_qrcode      REACHES qrcode/engine               USES QtGui)
dovrel_layer(picture           dovrel_picture     REACHES qrcode/component brcode     USES QtGui)
dovrel_layer(secrets           dovrel_secrets     REACHES platform                    USES QtCore QtDBus keychain)
dovrel_layer(account           dovrel_account     REACHES config secrets psp          USES QtCore)
dovrel_layer(mail/core         dovrel_mailcore    REACHES net brcode                  USES QtCore curl)
dovrel_layer(ui                dovrel_ui                                              USES QtWidgets)
dovrel_layer(mail/window       dovrel_mailwindow  REACHES mail/core secrets config picture ui USES QtWidgets)
dovrel_layer(app               dovrel_app         REACHES mail/window account entry brcode history psp platform USES QtWidgets QtPrintSupport)
dovrel_layer(cli               dovrel-cli         REACHES picture mail/core account psp history platform report qrcode/reader USES QtGui ZXing)
dovrel_layer(web               dovrel_web         REACHES entry report qrcode/engine qrcode/reader USES emscripten)
