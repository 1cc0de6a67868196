// What the window hands out (code field, picture, TXT, QR, the files, the posters, the
// e-mail) is the code of the fields on screen: after a change it generates first, and
// when it cannot, it says why and hands out nothing.
#include "tests/app/FormMainFixture.h"

#include "app/EditField.h"
#include "app/MaskedEdit.h"
#include "app/PictureBox.h"
#include "app/PosterMenu.h"
#include "brcode/BrCode.h"
#include "tests/support/PosterPdf.h"
#include "tests/support/QrDecodeImage.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <tuple>

namespace {

const QString kStaleNotice = QStringLiteral("Pressione >> para atualizar o código");

// The one code a picture scans to; empty for none.
QString scanned(const QImage& image)
{
    if (image.isNull())
        return {};
    const auto decoded = decodeImage(image);
    return decoded.size() == 1 ? QString::fromStdString(decoded[0].bytes) : QString();
}

// A change of what the window shows, and what the code must then carry.
struct FieldChange {
    const char* name;
    std::function<void(FormMainTest&)> make;
    std::string key;
    std::optional<std::string> amount;
    std::string merchant;
};

void typeAmount(FormMainTest& t, const QString& digits)
{
    auto* amount = t.find<EditField>("edValorPix");
    amount->setFocus(Qt::TabFocusReason);
    type(amount, digits);
}

// The CPF page, holding a CPF with valid check digits.
void chooseCpfPage(FormMainTest& t)
{
    t.find<MaskedEdit>("edCPF")->SetDigits("12345678909");
    t.find<QTabWidget>("PagePix")->setCurrentIndex(2);
}

const FieldChange kAmountChange{"Amount", [](FormMainTest& t) { typeAmount(t, "2000"); }, "fulano@exemplo.com.br",
                                "20.00", "ZEZINHO"};
const FieldChange kKeyChange{"Key", chooseCpfPage, "12345678909", "1.90", "ZEZINHO"};
const FieldChange kNameChange{"Name",
                              [](FormMainTest& t) {
                                  t.dialogs = [](QDialog& dialog) {
                                      auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("edPagador"));
                                      name->clear();
                                      type(name, "Padaria Nova");
                                      return int(QDialog::Accepted);
                                  };
                                  QTest::mouseClick(t.find("btnRecebedor"), Qt::LeftButton);
                              },
                              "fulano@exemplo.com.br", "1.90", "PADARIA NOVA"};

// A command that hands the code out, and what it handed: the code text, or what its
// picture or file scans to; empty when it handed out nothing. (The picture on screen
// is the stale-code test's.)
struct HandOut {
    const char* name;
    std::function<QString(FormMainTest&)> take;
    bool readsPdf = false;
};

QString copiedText()
{
    return QApplication::clipboard()->text();
}

QString clickAndCopy(FormMainTest& t, const char* button)
{
    QApplication::clipboard()->clear();
    QTest::mouseClick(t.find(button), Qt::LeftButton);
    return copiedText();
}

// Clicks button; a modal window it opens is closed at once. Whether one opened.
bool clickClosingWindow(FormMainTest& t, const char* button)
{
    bool opened = false;
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* window = QApplication::activeModalWidget()) {
            opened = true;
            window->close();
        }
    });
    closer.start(0);
    QTest::mouseClick(t.find(button), Qt::LeftButton);
    return opened;
}

// Through the poster menu, its save dialog answered with file.
QString savedThroughMenu(FormMainTest& t, const char* action, const QString& file)
{
    const QString path = t.folder.filePath(file);
    auto* menu = t.find<PosterMenu>("PosterMenu");
    menu->SetSaveDialog([path](QWidget*, const PosterMenu::SaveQuestion&) { return path; });
    t.find<QWidget>("QrCodeImg")->findChild<QAction*>(QLatin1String(action))->trigger();
    if (!QFile::exists(path))
        return {};
    return file.endsWith(QLatin1String(".pdf")) ? scanned(renderPdfPage(path, 100)) : scanned(QImage(path));
}

const HandOut kHandOuts[] = {
    {"CodeField",
     [](FormMainTest& t) {
         // A click on the field, then select all and copy, as a user copies the code.
         QApplication::clipboard()->clear();
         auto* field = t.find<EditField>("EditResultPix");
         QTest::mouseClick(field, Qt::LeftButton);
         field->setFocus(Qt::OtherFocusReason);
         QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
         return copiedText();
     }},
    {"Txt", [](FormMainTest& t) { return clickAndCopy(t, "btrnCopyQrCodeCode"); }},
    {"QrCopy",
     [](FormMainTest& t) {
         clickAndCopy(t, "btrnCopyQrCodeImg");
         return scanned(QApplication::clipboard()->image());
     }},
    {"SaveButton",
     [](FormMainTest& t) {
         auto* save = t.find<QPushButton>("btnSalvarQrCode");
         save->setEnabled(true);
         QTest::mouseClick(save, Qt::LeftButton);
         return scanned(QImage(t.folder.filePath("Qrcode.png")));
     }},
    {"Email",
     [](FormMainTest& t) {
         // The e-mail window writes the picture it sends as it opens.
         clickClosingWindow(t, "Button4");
         return scanned(QImage(t.folder.filePath("Qrcode.png")));
     }},
    {"SaveImagePng", [](FormMainTest& t) { return savedThroughMenu(t, "actSalvarImagem", "pix.png"); }},
    {"SavePdf", [](FormMainTest& t) { return savedThroughMenu(t, "actSalvarPdf", "cartaz.pdf"); }, true},
    {"Print",
     [](FormMainTest& t) {
         const QString path = t.folder.filePath("impresso.pdf");
         t.find<PosterMenu>("PosterMenu")->SetPrintDialog([path](QPrinter& printer, QWidget*) {
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(path);
             return true;
         });
         t.find<QWidget>("QrCodeImg")->findChild<QAction*>(QStringLiteral("actImprimir"))->trigger();
         return QFile::exists(path) ? scanned(renderPdfPage(path, 100)) : QString();
     },
     true},
};

class HandOutTest : public FormMainTest,
                    public ::testing::WithParamInterface<std::tuple<FieldChange, HandOut>> {};

TEST_P(HandOutTest, GivesTheCodeOfTheFieldsOnScreen)
{
    const auto& [change, handOut] = GetParam();
    if (handOut.readsPdf)
        SKIP_WITHOUT_PDF_TOOLS();
    open();
    change.make(*this);
    const QString handed = handOut.take(*this);

    const BrCode code = readBrCode(handed.toStdString());
    EXPECT_TRUE(code.valid()) << handed.toStdString();
    EXPECT_EQ(code.key, change.key);
    EXPECT_EQ(code.amount, change.amount);
    EXPECT_EQ(code.name, change.merchant);
    EXPECT_EQ(handed, find<EditField>("EditResultPix")->text()) << "the window shows what it handed out";
    for (const QString& message : messages)
        EXPECT_FALSE(message.startsWith("Erro")) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Commands, HandOutTest,
                         ::testing::Combine(::testing::Values(kAmountChange, kKeyChange, kNameChange),
                                            ::testing::ValuesIn(kHandOuts)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

class FailedHandOutTest : public FormMainTest, public ::testing::WithParamInterface<HandOut> {};

// An amount the code cannot carry: the command says why and hands out nothing, not
// the code still on screen.
TEST_P(FailedHandOutTest, SaysWhyAndHandsOutNothing)
{
    const HandOut& handOut = GetParam();
    if (handOut.readsPdf)
        SKIP_WITHOUT_PDF_TOOLS();
    open();
    find<EditField>("edValorPix")->setText("1.90");
    messages.clear();
    EXPECT_TRUE(handOut.take(*this).isEmpty());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages[0].startsWith("Valor inválido: \"1.90\"")) << messages[0].toStdString();
    EXPECT_TRUE(scanned(find("QrCodeImg")->grab().toImage()).isEmpty());
    EXPECT_TRUE(recorded().empty()) << "the history keeps nothing that did not go out";
}

INSTANTIATE_TEST_SUITE_P(Commands, FailedHandOutTest, ::testing::ValuesIn(kHandOuts),
                         [](const auto& info) { return std::string(info.param.name); });

class StaleCodeTest : public FormMainTest, public ::testing::WithParamInterface<FieldChange> {};

// Until the code is made again, the code field and the picture say that they are not the
// fields' code, and the picture cannot be scanned.
TEST_P(StaleCodeTest, IsGreyedUntilMadeAgain)
{
    open();
    auto* result = find<EditField>("EditResultPix");
    auto* picture = find<PictureBox>("QrCodeImg");
    const QString before = result->text();
    ASSERT_FALSE(scanned(picture->grab().toImage()).isEmpty());
    EXPECT_TRUE(result->isEnabled());
    EXPECT_TRUE(result->toolTip().isEmpty());

    GetParam().make(*this);
    EXPECT_EQ(result->text(), before);
    EXPECT_FALSE(result->isEnabled());
    EXPECT_EQ(result->toolTip(), kStaleNotice);
    EXPECT_EQ(picture->Notice(), kStaleNotice);
    EXPECT_TRUE(scanned(picture->grab().toImage()).isEmpty());

    messages.clear();
    QTest::mouseClick(find("Button1"), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{"Novo PIX criado com sucesso !"});
    EXPECT_TRUE(result->isEnabled());
    EXPECT_TRUE(result->toolTip().isEmpty());
    EXPECT_TRUE(picture->Notice().isEmpty());
    const BrCode code = readBrCode(scanned(picture->grab().toImage()).toStdString());
    EXPECT_EQ(code.key, GetParam().key);
    EXPECT_EQ(code.amount, GetParam().amount);
}

INSTANTIATE_TEST_SUITE_P(Changes, StaleCodeTest, ::testing::Values(kAmountChange, kKeyChange),
                         [](const auto& info) { return std::string(info.param.name); });

// The e-mail window gets the code it was opened with: none when it cannot be made.
TEST_F(FormMainTest, TheEmailButtonOpensNoWindowWithoutACode)
{
    open();
    takeRandomKey("   ");
    messages.clear();
    EXPECT_FALSE(clickClosingWindow(*this, "Button4"));
    EXPECT_EQ(messages, (QStringList{"Chave Pix não pode ser em branco", "Pix inválido !"}));
}

} // namespace
