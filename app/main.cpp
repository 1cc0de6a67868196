#include "app/QtTranslations.h"
#include "app/TFormMain.h"
#include "app/TerminationSignals.h"
#include "platform/ProcessEnd.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

namespace {

int runDovrel(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // The display name follows the application name; setting it as well would make X11
    // and Wayland append " — Dovrel" to the e-mail window's caption.
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    // Lets Wayland compositors match the windows to the installed desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(DOVREL_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/dovrel.png")));

    installQtTranslations(application, QLocale::system());

    TFormMain FormMain;
    FormMain.show();
    // Once the window is up: a first start asks for the merchant's own name and city.
    QTimer::singleShot(0, &FormMain, &TFormMain::OfferRecipient);
    closeWindowsOnTerminationSignals();
    return application.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    endProcess(runDovrel(argc, argv));
}
