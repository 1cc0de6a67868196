// Renders the main window as it opens on a first start and saves the picture:
//   dovrel_window_screenshot docs/main-window.png
#include "app/TFormMain.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    QTemporaryDir settings;
    TFormMain window(settings.path().toStdString(), RegionalSettings::brazilian());
    window.SetMessageSink([](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); });
    window.show();
    QApplication::processEvents();
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
