#include "app/TerminationSignals.h"

#include "platform/SessionEnd.h"

#include <QApplication>
#include <QSocketNotifier>

void closeWindowsOnTerminationSignals()
{
    const std::intptr_t socket = watchSessionEnd();
    if (socket < 0)
        return; // the ending keeps its default action: the program ends without saving
    auto* notifier = new QSocketNotifier(static_cast<qintptr>(socket), QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [socket] {
        acknowledgeSessionEnd(socket);
        QApplication::closeAllWindows();
    });
}
