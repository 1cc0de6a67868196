#include "app/TFormMain.h"
#include "app/TerminationSignals.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // The display name follows the application name; setting it as well would make X11
    // and Wayland append " — Dovrel" to the e-mail window's caption.
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    // Lets Wayland compositors match the windows to the installed desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(DOVREL_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/dovrel.png")));

    TFormMain FormMain;
    FormMain.show();
    closeWindowsOnTerminationSignals();
    return application.exec();
}
