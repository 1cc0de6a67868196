#include "app/TFormMain.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // The display name follows the application name; setting it as well would make X11
    // and Wayland append " — Dovrel" to the e-mail window's caption.
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/dovrel.png")));

    TFormMain FormMain;
    FormMain.show();
    return application.exec();
}
