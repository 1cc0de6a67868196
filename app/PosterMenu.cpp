#include "app/PosterMenu.h"

#include <QAction>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QWidget>

namespace {

QString askPdfFile(QWidget* parent)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Salvar PDF"), folder + QStringLiteral("/Pix.pdf"),
                                                QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    return path;
}

bool askPrinter(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

PosterMenu::PosterMenu(QWidget* picture, Source source, MessageSink showMessage)
    : QObject(picture), mPicture(picture), mSource(std::move(source)), mShowMessage(std::move(showMessage)),
      mSaveDialog(askPdfFile), mPrintDialog(askPrinter)
{
    auto* print = new QAction(QStringLiteral("Imprimir..."), picture);
    print->setObjectName(QStringLiteral("actImprimir"));
    connect(print, &QAction::triggered, this, &PosterMenu::PrintPoster);
    auto* save = new QAction(QStringLiteral("Salvar PDF..."), picture);
    save->setObjectName(QStringLiteral("actSalvarPdf"));
    connect(save, &QAction::triggered, this, &PosterMenu::SavePosterPdf);
    picture->addActions({print, save});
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

QString PosterMenu::CodeToPrint()
{
    const QString code = mSource.code();
    if (code.isEmpty()) {
        mShowMessage(QStringLiteral("Gere um código Pix antes de imprimir."));
        return {};
    }
    if (const QString warning = PosterContrastWarning(mSource.colors()); !warning.isEmpty())
        mShowMessage(warning);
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
    if (!mPrintDialog(printer, mPicture->window()))
        return;
    try {
        PaintPixPoster(printer, code, mSource.colors());
    } catch (const PosterError& error) {
        mShowMessage(QStringLiteral("Erro: ") + QString::fromUtf8(error.what()));
    }
}

void PosterMenu::SavePosterPdf()
{
    const QString code = CodeToPrint();
    if (code.isEmpty())
        return;
    const QString path = mSaveDialog(mPicture->window());
    if (path.isEmpty())
        return;
    try {
        WritePixPoster(path, code, PosterPageSize(PosterPage::A4), mSource.colors());
        mShowMessage(QStringLiteral("Cartaz salvo em ") + path);
    } catch (const PosterError& error) {
        mShowMessage(QStringLiteral("Erro: ") + QString::fromUtf8(error.what()));
    }
}
