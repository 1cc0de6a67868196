// The processor time the window takes while it waits for a payment at its own pace: the main
// window, headless, hands its code out with the PSP rig's account (nginx, Prism and the
// stand-in on 127.0.0.1) and waits unpaid. The target is under 1 % of one core; the program
// says how much it took and exits 1 above it.
//
//   dovrel-wait-cpu [SECONDS]     (60 unless given)
#include "app/PaymentWatchPanel.h"
#include "app/TFormMain.h"
#include "tests/support/PspRigAccount.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

constexpr double kTargetPercent = 1.0;

int measure(int argc, char* argv[])
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    if (seconds <= 0) {
        std::fprintf(stderr, "uso: dovrel-wait-cpu [SEGUNDOS]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    PspRig rig;
    QTemporaryDir folder;
    TFormMain window(folder.path().toStdString(), RegionalSettings::brazilian());
    window.SetMessageSink([](const QString&) {});
    window.show();
    window.SetPaymentAccount(rigAccount(rig));
    window.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    const auto* panel = window.findChild<PaymentWatchPanel*>(QStringLiteral("pnPagamento"));
    if (!panel || !panel->Waiting()) {
        std::fprintf(stderr, "dovrel-wait-cpu: a janela não está esperando o pagamento\n");
        return 1;
    }

    // std::clock() counts every thread of the process: the window's and the wait's.
    const std::clock_t start = std::clock();
    bool waited = false;
    QTimer::singleShot(seconds * 1000, &application, [&] {
        // Asked before quitting, which closes the window and so ends the wait.
        waited = panel->Waiting();
        QApplication::quit();
    });
    application.exec();
    const double used = double(std::clock() - start) / CLOCKS_PER_SEC;
    const double percent = 100.0 * used / seconds;
    int requests = 0;
    for (const PspRequest& request : rig.requests())
        requests += request.path == "/pix";
    std::printf("waiting %d s: %.3f s of processor time, %.2f %% of a core (target under %.0f %%), %d readings, "
                "still waiting: %s\n",
                seconds, used, percent, kTargetPercent, requests, waited ? "yes" : "no");
    return percent < kTargetPercent && waited ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    return measure(argc, argv);
}
