/*
 * Gives a picture widget three context menu actions: print a poster, save it as PDF, save the
 * picture itself. Each action asks the Source for its current content, then asks the user for a
 * printer or path, and does the work inside ShowingFailure(). Only work that finished is reported
 * through HandedOut(). Both dialogs are replaceable functions, and messages go to the sink given
 * at construction.
 */
#include "app/PosterMenu.h"

#include "picture/FileWriting.h"
#include "picture/PixPicture.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <stdexcept>

namespace {

// Without a printer Windows' print dialog does not open at all.
bool askPrinter(QPrinter& printer, QWidget* parent, const PosterMenu::MessageSink& showMessage)
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        showMessage(QStringLiteral("Nenhuma impressora instalada. Use \"Salvar PDF...\" para gerar o cartaz em PDF."));
        // Reads as a cancelled dialog to PrintPoster(), which then ends without a second message.
        return false;
    }
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

// The picture owns this object and the actions, so they live as long as it does. The default print
// dialog is wrapped in a lambda because askPrinter() also needs the message sink.
PosterMenu::PosterMenu(QWidget* picture, Source source, MessageSink showMessage)
    : QObject(picture), mPicture(picture), mPrint(new QAction(QStringLiteral("Imprimir..."), picture)),
      mSavePdf(new QAction(QStringLiteral("Salvar PDF..."), picture)),
      mSavePicture(new QAction(QStringLiteral("Salvar imagem..."), picture)), mSource(std::move(source)),
      mShowMessage(std::move(showMessage)), mSaveDialog(askSaveFile),
      mPrintDialog([this](QPrinter& printer, QWidget* parent) { return askPrinter(printer, parent, mShowMessage); })
{
    mPrint->setObjectName(QStringLiteral("actImprimir"));
    connect(mPrint, &QAction::triggered, this, &PosterMenu::PrintPoster);
    mSavePdf->setObjectName(QStringLiteral("actSalvarPdf"));
    connect(mSavePdf, &QAction::triggered, this, &PosterMenu::SavePosterPdf);
    mSavePicture->setObjectName(QStringLiteral("actSalvarImagem"));
    connect(mSavePicture, &QAction::triggered, this, &PosterMenu::SavePicture);
    picture->addActions({mPrint, mSavePdf, mSavePicture});
    // With this policy Qt builds the context menu from the widget's actions, in the order added
    // above.
    picture->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void PosterMenu::SetSaveDialog(SaveDialog dialog)
{
    mSaveDialog = std::move(dialog);
}

void PosterMenu::SetPrintDialog(PrintDialog dialog)
{
    mPrintDialog = std::move(dialog);
}

// An empty result tells the caller to stop, and this method has shown any message of its own by
// then. A source that isn't ready ends it silently. Poor contrast only warns: the code is still
// returned and the poster can go ahead.
QString PosterMenu::CodeToPrint()
{
    if (!mSource.ready())
        return {};
    const QString code = mSource.code();
    if (code.isEmpty()) {
        mShowMessage(QStringLiteral("Gere um código Pix antes de imprimir."));
        return {};
    }
    if (const auto warning = PosterContrastWarning(mSource.colors()))
        mShowMessage(*warning);
    return code;
}

void PosterMenu::PrintPoster()
{
    const QString code = CodeToPrint();
    if (code.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(PosterPageSize(PosterPage::A4));
    printer.setDocName(QStringLiteral("Pague com PIX"));
    // The dialog works on this same printer object, so the user's choices there apply to the
    // painting below. A refusal ends the command without a message.
    if (!mPrintDialog(printer, mPicture->window()))
        return;
    // The hand-out is reported only when painting threw no runtime error.
    if (ShowingFailure([&] { PaintPixPoster(printer, code, mSource.colors()); }))
        HandedOut(mPrint);
}

void PosterMenu::SavePosterPdf()
{
    const QString code = CodeToPrint();
    if (code.isEmpty())
        return;
    const QString path =
        mSaveDialog(mPicture->window(), {QStringLiteral("Salvar PDF"), QStringLiteral("Pix.pdf"), {QStringLiteral("PDF (*.pdf)")}});
    // An empty path means no file was chosen.
    if (path.isEmpty())
        return;
    if (ShowingFailure([&] { WritePixPoster(path, code, PosterPageSize(PosterPage::A4), mSource.colors()); })) {
        HandedOut(mSavePdf);
        mShowMessage(QStringLiteral("Cartaz salvo em ") + ShownPath(path));
    }
}

void PosterMenu::SavePicture()
{
    if (!mSource.ready())
        return;
    // Works from the picture shown, not from the code, so CodeToPrint() and its contrast warning
    // play no part here.
    const QImage picture = mSource.picture();
    if (picture.isNull()) {
        mShowMessage(QStringLiteral("Gere um código Pix antes de salvar a imagem."));
        return;
    }
    const QString path = mSaveDialog(mPicture->window(), {QStringLiteral("Salvar imagem"), QStringLiteral("Pix.png"),
                                                          {QStringLiteral("Imagem PNG (*.png)"), QStringLiteral("Imagem SVG (*.svg)")}});
    if (path.isEmpty())
        return;
    if (ShowingFailure([&] { WriteSymbolPicture(PixSymbolPicture(PrintablePixPicture(picture)), path); })) {
        HandedOut(mSavePicture);
        mShowMessage(QStringLiteral("Imagem salva em ") + ShownPath(path));
    }
}

// Returns whether the action ran to its end. Only std::runtime_error and types derived from it
// become a message; any other exception passes on to the caller.
bool PosterMenu::ShowingFailure(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const std::runtime_error& error) {
        mShowMessage(QStringLiteral("Erro: ") + QString::fromUtf8(error.what()));
        return false;
    }
}

void PosterMenu::HandedOut(const QAction* action)
{
    // The callback is optional, and calling an empty std::function would throw. It receives the
    // action's label, such as "Salvar PDF...", so changing a label changes what is reported.
    if (mSource.handedOut)
        mSource.handedOut(action->text());
}
