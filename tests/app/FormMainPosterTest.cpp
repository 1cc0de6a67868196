// The main window's poster menu, driven offscreen with its dialogs answered by the test.
#include "app/PictureBox.h"
#include "app/PosterMenu.h"
#include "app/TFormMain.h"
#include "tests/support/PosterPdf.h"
#include "tests/support/QrDecodeImage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTimer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the picture's three menu actions and checks what reaches the disk and the message list.
// SetUp opens the window on a temporary folder and finds the picture and its PosterMenu. A test
// first installs its answer to the save or print dialog, then triggers the action by its text,
// since the answer is asked for while the action runs. Saved and printed results are decoded again
// and compared with codeOnScreen(), so the symbol on screen is the reference throughout.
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
        // The tests use both pointers without checking them, so a failed lookup has to stop the
        // test here.
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(menu, nullptr);
    }

    // Finds an action by its exact caption, dots included, and gives null when none matches. A
    // renamed menu entry has to be renamed in the tests too.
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
        // Anything but exactly one symbol gives an empty string. Two failed scans would therefore
        // compare equal, which is why a test may check first that the code is not empty.
        const auto decoded = decodeImage(picture->Picture());
        return decoded.size() == 1 ? QString::fromStdString(decoded[0].bytes) : QString();
    }

    // Answers the print dialog: print to a PDF file at path, or cancel.
    void answerPrintDialog(const QString& path, bool accept)
    {
        // Captures by value, because the answer runs after this method has returned. The printer
        // is pointed at the file even when cancelling, so a print that went ahead anyway would
        // leave a file for the test to find.
        menu->SetPrintDialog([path, accept](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return accept;
        });
    }

    // An SVG file drawn by librsvg at scale pixels per unit.
    QImage renderSvg(const QString& svg, int scale) const
    {
        const QString png = folder.filePath(QStringLiteral("rendered.png"));
        // Waits for the program to finish, so the PNG is complete when it is read. If nothing was
        // written, the returned image is null.
        QProcess::execute(QStringLiteral("rsvg-convert"),
                          {QStringLiteral("-z"), QString::number(scale), QStringLiteral("-o"), png, svg});
        return QImage(png);
    }

    // The one code a PDF page scans to.
    static QString scannedCode(const QString& pdf)
    {
        const auto decoded = decodeImage(renderPdfPage(pdf, 100));
        return decoded.size() == 1 ? QString::fromStdString(decoded[0].bytes) : QString();
    }

    // Declared before form, so that it is destroyed after it: the folder and the message list,
    // which the window's sink writes to, both outlive the window.
    QTemporaryDir folder;
    QStringList messages;
    std::unique_ptr<TFormMain> form;
    PictureBox* picture = nullptr;
    PosterMenu* menu = nullptr;
};

TEST_F(FormMainPosterTest, ThePictureOffersPrintSavePdfAndSaveImageInItsContextMenu)
{
    // With this policy Qt builds the context menu from the widget's own actions, so their order
    // here is the order in the menu.
    EXPECT_EQ(picture->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList texts;
    for (const QAction* each : picture->actions())
        texts << each->text();
    EXPECT_EQ(texts, (QStringList{"Imprimir...", "Salvar PDF...", "Salvar imagem..."}));
}

// The menu from the keyboard: the picture takes the focus by Tab, and the menu key or
// Shift+F10 opens the menu under it.
TEST_F(FormMainPosterTest, TheMenuOpensFromTheKeyboard)
{
    // Masked, because the policy may also allow focus by click.
    EXPECT_EQ(picture->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::ShiftModifier, Qt::Key_F10)}) {
        QStringList shown;
        picture->setFocus(Qt::TabFocusReason);
        // Set up before the key is pressed, because the open menu runs its own event loop and
        // keyClick does not return until it closes. The timer fires inside that loop, reads the
        // entries and closes the menu. If no menu is open, the list stays empty and the check
        // after the key fails.
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            for (const QAction* each : popup->actions())
                shown << each->text();
            popup->close();
        });
        QTest::keyClick(picture, key.key(), key.keyboardModifiers());
        EXPECT_EQ(shown, (QStringList{"Imprimir...", "Salvar PDF...", "Salvar imagem..."}));
    }
}

// The upper-case ending of the Svg case shows that the format is chosen without regard to case.
struct SavedPicture {
    const char* name;
    QString file;  // as chosen in the dialog
};

class SaveImageTest : public FormMainPosterTest, public ::testing::WithParamInterface<SavedPicture> {};

// PNG or SVG, by the file's ending; both scan to the code on screen.
TEST_P(SaveImageTest, WritesThePictureOnScreen)
{
    const SavedPicture& c = GetParam();
    // Capturing by reference is fine here: the dialog is answered during trigger(), while the
    // test's variables still exist.
    menu->SetSaveDialog([&](QWidget*, const PosterMenu::SaveQuestion& question) {
        EXPECT_EQ(question.filters, (QStringList{"Imagem PNG (*.png)", "Imagem SVG (*.svg)"}));
        return folder.filePath(c.file);
    });
    action(QStringLiteral("Salvar imagem..."))->trigger();

    const QString path = folder.filePath(c.file);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Imagem salva em ") + QDir::toNativeSeparators(path)});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QImage image;
    // The picture on screen has 3 pixels per module and a quiet zone of 4 modules.
    const QImage onScreen = picture->Picture();
    // Counts the quiet zone as well: a picture 159 pixels wide gives 53 modules.
    const int modules = onScreen.width() / 3;
    if (c.file.endsWith(".svg", Qt::CaseInsensitive)) {
        EXPECT_TRUE(bytes.startsWith("<?xml")) << bytes.left(40).toStdString();
        const QByteArray side = QByteArray::number(modules);
        EXPECT_TRUE(bytes.contains("viewBox=\"0 0 " + side + " " + side + "\"")) << "vector, in modules";
        // The symbol has to be drawn as shapes; an embedded bitmap would blur when enlarged.
        EXPECT_FALSE(bytes.contains("<image"));
        // Placed after the checks on the file's text, which need no outside program and so run
        // everywhere.
        SKIP_WITHOUT_PDF_TOOLS();
        // The view box is measured in modules, so this draws each module 4 pixels wide.
        image = renderSvg(path, 4);
    } else {
        EXPECT_TRUE(bytes.startsWith("\x89PNG"));
        image.loadFromData(bytes);
        // Fit to print and send: 10 pixels or more per module, 512 or more across.
        ASSERT_EQ(image.width(), image.height());
        // A whole number of pixels per module keeps every edge sharp. At 53 modules, 10 pixels
        // each give 530 and satisfy both limits; at 49 they give only 490, so 11 would be needed.
        ASSERT_EQ(image.width() % modules, 0);
        const int scale = image.width() / modules;
        EXPECT_GE(scale, 10);
        EXPECT_GE(image.width(), 512);
        for (int y = 0; y < modules; ++y)
            for (int x = 0; x < modules; ++x) {
                // The top left pixel of the module stands for all of it, as each module on screen
                // is 3 by 3 pixels of one colour.
                const QColor module = onScreen.pixelColor(x * 3, y * 3);
                // The outer four modules on each side must be white on screen, and the comparison
                // below then demands the same of the file.
                if (x < 4 || y < 4 || x >= modules - 4 || y >= modules - 4) {
                    ASSERT_EQ(module, QColor(Qt::white)) << "quiet zone at module " << x << "," << y;
                }
                // All four corners are compared, so a module that is shifted or has the wrong size
                // shows up as its neighbour's colour.
                for (const QPoint corner : {QPoint(0, 0), QPoint(scale - 1, 0), QPoint(0, scale - 1), QPoint(scale - 1, scale - 1)})
                    ASSERT_EQ(image.pixelColor(QPoint(x * scale, y * scale) + corner), module) << x << "," << y;
            }
    }
    const auto decoded = decodeImage(image);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(QString::fromStdString(decoded[0].bytes), codeOnScreen());
}

INSTANTIATE_TEST_SUITE_P(Formats, SaveImageTest,
                         ::testing::Values(SavedPicture{"Png", "pix.png"}, SavedPicture{"Svg", "pix.SVG"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormMainPosterTest, SaveImageReportsAFileThatCannotBeWritten)
{
    // The folder "missing" does not exist, and saving must fail rather than create it.
    const QString path = folder.filePath(QStringLiteral("missing/pix.png"));
    menu->SetSaveDialog([&](QWidget*, const PosterMenu::SaveQuestion&) { return path; });
    action(QStringLiteral("Salvar imagem..."))->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Erro: Não foi possível gravar ") + QDir::toNativeSeparators(path)))
        << messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(FormMainPosterTest, SavePdfWritesThePosterOfTheCodeOnScreen)
{
    SKIP_WITHOUT_PDF_TOOLS();
    const QString path = folder.filePath(QStringLiteral("cartaz.pdf"));
    int asked = 0;
    menu->SetSaveDialog([&](QWidget* parent, const PosterMenu::SaveQuestion& question) {
        ++asked;
        // The dialog belongs to the main window, not to the picture or the menu.
        EXPECT_EQ(parent, form.get());
        EXPECT_EQ(question.filters, QStringList{"PDF (*.pdf)"});
        return path;
    });
    action(QStringLiteral("Salvar PDF..."))->trigger();

    EXPECT_EQ(asked, 1);
    // With the system's separators: C:\...\cartaz.pdf on Windows.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Cartaz salvo em ") + QDir::toNativeSeparators(path)});
    const QString code = codeOnScreen();
    // Without this, an unreadable picture and an unreadable PDF would both give an empty string
    // and pass as equal.
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(scannedCode(path), code);
    // The poster prints the code as text too. It may wrap over several lines, so the line breaks
    // are removed before searching.
    EXPECT_TRUE(pdfText(path).remove(QLatin1Char('\n')).contains(code));
}

TEST_F(FormMainPosterTest, CancellingTheSaveDialogWritesNothing)
{
    // An empty path is how the dialog says that the user cancelled; it ends the action without a
    // message.
    menu->SetSaveDialog([](QWidget*, const PosterMenu::SaveQuestion&) { return QString(); });
    action(QStringLiteral("Salvar PDF..."))->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// The PDF counterpart of the image test above: the failure is reported through the same message
// list, and no file appears.
TEST_F(FormMainPosterTest, AFileThatCannotBeWrittenIsReported)
{
    const QString path = folder.filePath(QStringLiteral("missing/cartaz.pdf"));
    menu->SetSaveDialog([&](QWidget*, const PosterMenu::SaveQuestion&) { return path; });
    action(QStringLiteral("Salvar PDF..."))->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Erro: Não foi possível gravar"))) << messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(FormMainPosterTest, PrintPrintsThePosterThroughThePrinter)
{
    SKIP_WITHOUT_PDF_TOOLS();
    const QString path = folder.filePath(QStringLiteral("impresso.pdf"));
    answerPrintDialog(path, true);
    action(QStringLiteral("Imprimir..."))->trigger();

    // Unlike saving, a successful print reports nothing.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(scannedCode(path), codeOnScreen());
    const auto images = pdfImageRows(path);
    // Tells a failed listing, which has no value, from a PDF that really contains no images.
    ASSERT_TRUE(images.has_value());
    // No bitmap in the page means that the symbol went to the printer as shapes, which stay sharp
    // at its resolution.
    EXPECT_TRUE(images->isEmpty());
}

// Without a printer there is nothing to set up: Windows' print dialog would not even open.
TEST_F(FormMainPosterTest, PrintWithoutAPrinterPointsToSavePdf)
{
    // This test leaves the print dialog unanswered, so with a printer installed a real dialog
    // could open and wait for a user.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    action(QStringLiteral("Imprimir..."))->trigger();
    EXPECT_EQ(messages, QStringList{"Nenhuma impressora instalada. Use \"Salvar PDF...\" para gerar o cartaz em PDF."});
}

TEST_F(FormMainPosterTest, CancellingThePrintDialogPrintsNothing)
{
    const QString path = folder.filePath(QStringLiteral("impresso.pdf"));
    answerPrintDialog(path, false);
    action(QStringLiteral("Imprimir..."))->trigger();
    // The answer has already set this path on the printer, so the missing file shows that nothing
    // was printed after the cancel.
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
