// Renders the main window as it opens on a first start, the e-mail window, or "Histórico..."
// on a day of three codes, and saves the picture; POINTS sets the system font's size:
//   dovrel_window_screenshot docs/main-window.png
//   dovrel_window_screenshot /tmp/mail.png mail 12
//   dovrel_window_screenshot /tmp/history.png history
#include "app/HistoryDialog.h"
#include "app/TFormMain.h"
#include "history/HandOutLog.h"
#include "mail/window/TFormSendMail.h"
#include "pix/PixPayload.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

// Events are processed between show and grab so that the layout is done before the picture is
// taken. The picture is a copy and outlives the window.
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
    // argv[2] is read only when it exists; && stops before strcmp otherwise.
    const bool mail = argc >= 3 && std::strcmp(argv[2], "mail") == 0;
    const bool history = argc >= 3 && std::strcmp(argv[2], "history") == 0;
    // A wrong call ends with 2, a picture that cannot be saved with 1, and success with 0.
    if (argc < 2 || argc > 4 || (argc >= 3 && !mail && !history)) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [mail|history [POINTS]]\n", argv[0]);
        return 2;
    }
    // Set before any window is made, so that each is laid out with the new size from the start.
    if (argc == 4) {
        QFont font = QApplication::font();
        font.setPointSize(std::atoi(argv[3]));
        QApplication::setFont(font);
    }
    // An empty folder that is deleted at the end: the windows find no settings, as on a first
    // start, and the user's own are not touched.
    QTemporaryDir settings;
    // What the windows have to tell goes to stderr, where it does not get into the picture.
    const auto report = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    QPixmap picture;
    if (mail) {
        QImage code(64, 64, QImage::Format_RGB32);
        code.fill(Qt::white);
        TFormSendMail window(QStringLiteral("000201"), code, settings.path().toStdString());
        window.setMessageSink(report);
        picture = shown(window);
    } else if (history) {
        HandOutLog log(std::filesystem::path(settings.path().toStdString()) / kHistoryFileName);
        // The middle sale has amount "0", no description and the "***" label, so the picture also
        // shows a code with nothing filled in.
        const struct {
            const char* amount;
            const char* description;
            const char* txid;
            const char* command;
        } sales[] = {{"25,50", "CAFE E PAO DE QUEIJO", "PED1", "TXT"}, {"0", "", "***", "QR"}, {"7,00", "PAO", "PED2", "E-mail"}};
        // Each code is built and completed as a real one before it is recorded, so the history has
        // whole codes to show.
        for (const auto& sale : sales)
            log.record(CompletaPix(MontaPixRapido("12345678909", sale.description, sale.amount, sale.txid, "LOJA DO ZE",
                                                  "CURITIBA", RegionalSettings::brazilian())),
                       sale.command);
        HistoryDialog window(log);
        picture = shown(window);
    } else {
        TFormMain window(settings.path().toStdString(), RegionalSettings::brazilian());
        window.SetMessageSink(report);
        picture = shown(window);
    }
    // The file's extension decides the image format.
    return picture.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
