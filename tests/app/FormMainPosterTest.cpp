// The main window's poster menu, driven offscreen with its dialogs answered by the test.
#include "app/PictureBox.h"
#include "app/PosterMenu.h"
#include "app/TFormMain.h"
#include "tests/support/PosterPdf.h"
#include "tests/support/QrDecodeImage.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FormMainPosterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TFormMain>(folder.path().toStdString(), RegionalSettings::brazilian());
        form->SetMessageSink([this](const QString& text) { messages << text; });
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        picture = form->findChild<PictureBox*>();
        menu = form->findChild<PosterMenu*>(QStringLiteral("PosterMenu"));
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(menu, nullptr);
    }

    QAction* action(const QString& text) const
    {
        for (QAction* candidate : picture->actions())
            if (candidate->text() == text)
                return candidate;
        return nullptr;
    }

    // The code the window shows, read from its picture.
    QString codeOnScreen() const
    {
        const auto decoded = decodeImage(picture->Picture());
        return decoded.size() == 1 ? QString::fromStdString(decoded[0].bytes) : QString();
    }

    // Answers the print dialog: print to a PDF file at path, or cancel.
    void answerPrintDialog(const QString& path, bool accept)
    {
        menu->SetPrintDialog([path, accept](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return accept;
        });
    }

    // The one code a PDF page scans to.
    static QString scannedCode(const QString& pdf)
    {
        const auto decoded = decodeImage(renderPdfPage(pdf, 100));
        return decoded.size() == 1 ? QString::fromStdString(decoded[0].bytes) : QString();
    }

    QTemporaryDir folder;
    QStringList messages;
    std::unique_ptr<TFormMain> form;
    PictureBox* picture = nullptr;
    PosterMenu* menu = nullptr;
};

TEST_F(FormMainPosterTest, ThePictureOffersPrintAndSavePdfInItsContextMenu)
{
    EXPECT_EQ(picture->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList texts;
    for (const QAction* each : picture->actions())
        texts << each->text();
    EXPECT_EQ(texts, (QStringList{"Imprimir...", "Salvar PDF..."}));
}

TEST_F(FormMainPosterTest, SavePdfWritesThePosterOfTheCodeOnScreen)
{
    const QString path = folder.filePath(QStringLiteral("cartaz.pdf"));
    int asked = 0;
    menu->SetSaveDialog([&](QWidget* parent) {
        ++asked;
        EXPECT_EQ(parent, form.get());
        return path;
    });
    action(QStringLiteral("Salvar PDF..."))->trigger();

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Cartaz salvo em ") + path});
    const QString code = codeOnScreen();
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(scannedCode(path), code);
    EXPECT_TRUE(pdfText(path).remove(QLatin1Char('\n')).contains(code));
}

TEST_F(FormMainPosterTest, CancellingTheSaveDialogWritesNothing)
{
    menu->SetSaveDialog([](QWidget*) { return QString(); });
    action(QStringLiteral("Salvar PDF..."))->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(FormMainPosterTest, AFileThatCannotBeWrittenIsReported)
{
    const QString path = folder.filePath(QStringLiteral("missing/cartaz.pdf"));
    menu->SetSaveDialog([&](QWidget*) { return path; });
    action(QStringLiteral("Salvar PDF..."))->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Erro: Não foi possível gravar"))) << messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(FormMainPosterTest, PrintPrintsThePosterThroughThePrinter)
{
    const QString path = folder.filePath(QStringLiteral("impresso.pdf"));
    answerPrintDialog(path, true);
    action(QStringLiteral("Imprimir..."))->trigger();

    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(scannedCode(path), codeOnScreen());
    const auto images = pdfImageRows(path);
    ASSERT_TRUE(images.has_value());
    EXPECT_TRUE(images->isEmpty());
}

TEST_F(FormMainPosterTest, CancellingThePrintDialogPrintsNothing)
{
    const QString path = folder.filePath(QStringLiteral("impresso.pdf"));
    answerPrintDialog(path, false);
    action(QStringLiteral("Imprimir..."))->trigger();
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
