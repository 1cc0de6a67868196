// Renders the main window as it opens on a first start, or the e-mail window, and saves the
// picture; POINTS sets the system font's size:
//   dovrel_window_screenshot docs/main-window.png
//   dovrel_window_screenshot /tmp/mail.png mail 12
#include "app/TFormMain.h"
#include "mail/window/TFormSendMail.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

QPixmap shown(QWidget& window)
{
    window.show();
    QApplication::processEvents();
    return window.grab();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const bool mail = argc >= 3 && std::strcmp(argv[2], "mail") == 0;
    if (argc < 2 || argc > 4 || (argc >= 3 && !mail)) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [mail [POINTS]]\n", argv[0]);
        return 2;
    }
    if (argc == 4) {
        QFont font = QApplication::font();
        font.setPointSize(std::atoi(argv[3]));
        QApplication::setFont(font);
    }
    QTemporaryDir settings;
    const auto report = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    QPixmap picture;
    if (mail) {
        QImage code(64, 64, QImage::Format_RGB32);
        code.fill(Qt::white);
        TFormSendMail window(QStringLiteral("000201"), code, settings.path().toStdString());
        window.setMessageSink(report);
        picture = shown(window);
    } else {
        TFormMain window(settings.path().toStdString(), RegionalSettings::brazilian());
        window.SetMessageSink(report);
        picture = shown(window);
    }
    return picture.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
