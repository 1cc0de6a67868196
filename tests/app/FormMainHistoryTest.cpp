// What the window's history keeps: each command that hands the code out records it once, under
// its caption, as the code on screen; what did not go out is not recorded; a history that
// cannot be written is told in the status line while the sale goes on; and "Automático" draws
// an identifier for each new code.
#include "tests/app/FormMainFixture.h"

#include "app/EditField.h"
#include "app/PosterMenu.h"
#include "brcode/BrCode.h"
#include "mail/window/TFormSendMail.h"
#include "tests/support/FullDisk.h"
#include "tests/support/MailTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// 20,00 typed over the amount: the command must make the code anew before it hands it out.
void changeAmount(FormMainTest& t)
{
    auto* amount = t.find<EditField>("edValorPix");
    amount->setFocus(Qt::TabFocusReason);
    amount->selectAll();
    type(amount, "2000");
}

void click(FormMainTest& t, const char* control)
{
    QTest::mouseClick(t.find(control), Qt::LeftButton);
}

void trigger(FormMainTest& t, const char* action)
{
    t.find<QWidget>("QrCodeImg")->findChild<QAction*>(QLatin1String(action))->trigger();
}

// Through the poster menu's action, its save dialog answering file in the test's folder; ""
// cancels.
void saveThroughMenu(FormMainTest& t, const char* action, const QString& file)
{
    const QString path = file.isEmpty() ? QString() : t.folder.filePath(file);
    t.find<PosterMenu>("PosterMenu")->SetSaveDialog([path](QWidget*, const PosterMenu::SaveQuestion&) { return path; });
    trigger(t, action);
}

// The same, with a folder where the file would go: the menu says it could not write.
void saveOverAFolder(FormMainTest& t, const char* action, const QString& file)
{
    ASSERT_TRUE(QDir(t.folder.path()).mkdir(file));
    saveThroughMenu(t, action, file);
    ASSERT_FALSE(t.messages.isEmpty());
    EXPECT_THAT(t.messages.last().toStdString(), StartsWith("Erro: Não foi possível gravar"));
}

// The print dialog prints to a PDF file in the test's folder, or is cancelled.
void answerPrint(FormMainTest& t, bool accept)
{
    const QString path = t.folder.filePath("impresso.pdf");
    t.find<PosterMenu>("PosterMenu")->SetPrintDialog([path, accept](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return accept;
    });
}

// Opens the e-mail window with "E-mail", sends to cliente@example.net through a server on
// 127.0.0.1 at port when one is given, and closes the window.
void sendByEmail(FormMainTest& t, std::optional<int> port)
{
    QTimer::singleShot(0, [&t, port] {
        auto* window = qobject_cast<TFormSendMail*>(QApplication::activeModalWidget());
        if (!window) {
            ADD_FAILURE() << "no e-mail window opened";
            return;
        }
        window->setMessageSink([&t](const QString& text) { t.messages << text; });
        if (port) {
            window->findChild<QLineEdit*>("edSMTP")->setText("127.0.0.1");
            window->findChild<QLineEdit*>("edPorta")->setText(QString::number(*port));
            window->findChild<QLineEdit*>("edLogin")->setText("loja@example.com");
            window->findChild<QLineEdit*>("edReceipt")->setText("cliente@example.net");
            window->findChild<QCheckBox*>("chkSSL")->setChecked(false);
            QSignalSpy finished(window, &TFormSendMail::sendFinished);
            window->findChild<QPushButton*>("btnSendMail")->click();
            EXPECT_TRUE(finished.wait(60000));
        }
        window->close();
    });
    click(t, "Button4");
}

// A command the window hands the code out by, and the word the history keeps it under; no
// word for what hands nothing out.
struct Command {
    const char* name;
    const char* word;
    std::function<void(FormMainTest&)> handOut;
    bool mail = false;
};

const Command kCommands[] = {
    {"Generate", ">>", [](FormMainTest& t) { click(t, "Button1"); }},
    {"EnterInAField", ">>", [](FormMainTest& t) { type(t.find("edValorPix"), "\r"); }},
    {"Txt", "TXT", [](FormMainTest& t) { click(t, "btrnCopyQrCodeCode"); }},
    {"QrCopy", "QR", [](FormMainTest& t) { click(t, "btrnCopyQrCodeImg"); }},
    {"SaveButton", "Salvar QrCode",
     [](FormMainTest& t) {
         t.find("btnSalvarQrCode")->setEnabled(true);
         click(t, "btnSalvarQrCode");
     }},
    {"SaveImage", "Salvar imagem...", [](FormMainTest& t) { saveThroughMenu(t, "actSalvarImagem", "pix.png"); }},
    {"SavePdf", "Salvar PDF...", [](FormMainTest& t) { saveThroughMenu(t, "actSalvarPdf", "cartaz.pdf"); }},
    {"Print", "Imprimir...",
     [](FormMainTest& t) {
         answerPrint(t, true);
         trigger(t, "actImprimir");
     }},
    {"Email", "E-mail",
     [](FormMainTest& t) {
         SmtpTestServer server;
         sendByEmail(t, server.port());
         EXPECT_EQ(server.messages().size(), 1);
     },
     true},
};

// What hands nothing out, and so records nothing.
const Command kNothingOut[] = {
    {"StartUp", "", [](FormMainTest&) {}},
    {"CancelledImage", "", [](FormMainTest& t) { saveThroughMenu(t, "actSalvarImagem", {}); }},
    {"CancelledPdf", "", [](FormMainTest& t) { saveThroughMenu(t, "actSalvarPdf", {}); }},
    {"CancelledPrint", "",
     [](FormMainTest& t) {
         answerPrint(t, false);
         trigger(t, "actImprimir");
     }},
    {"FailedImage", "", [](FormMainTest& t) { saveOverAFolder(t, "actSalvarImagem", "pasta.png"); }},
    {"FailedPdf", "", [](FormMainTest& t) { saveOverAFolder(t, "actSalvarPdf", "pasta.pdf"); }},
    {"EmailWindowClosedUnsent", "", [](FormMainTest& t) { sendByEmail(t, std::nullopt); }},
    {"FailedEmail", "",
     [](FormMainTest& t) {
         SmtpTestServer server({"--refuse", "cliente@example.net"});
         sendByEmail(t, server.port());
         ASSERT_FALSE(t.messages.isEmpty());
         EXPECT_THAT(t.messages.last().toStdString(), StartsWith("Deu Xabúúúú: "));
         EXPECT_THAT(server.messages(), IsEmpty());
     },
     true},
};

class HandOutRecordTest : public FormMainTest, public ::testing::WithParamInterface<Command> {};

// After a change of the amount, which the command must first make a new code of.
TEST_P(HandOutRecordTest, RecordsWhatWentOutOnceAsTheCodeOnScreenUnderItsCaption)
{
    if (GetParam().mail)
        SKIP_WITHOUT_TEST_SERVERS();
    open();
    changeAmount(*this);
    GetParam().handOut(*this);

    const std::vector<HistoryCode> codes = recorded();
    if (!*GetParam().word) {
        EXPECT_THAT(codes, IsEmpty());
        return;
    }
    ASSERT_EQ(codes.size(), 1u);
    ASSERT_EQ(codes[0].handOuts.size(), 1u);
    EXPECT_EQ(codes[0].handOuts[0].command, GetParam().word);
    EXPECT_EQ(QString::fromStdString(codes[0].code), find<EditField>("EditResultPix")->text());
    EXPECT_EQ(codes[0].amount, Amount{2000}) << "the code made for the fields, not the one before";
    EXPECT_FALSE(find("lbSituacaoHistorico")->isVisible());
    for (const QString& message : messages)
        EXPECT_FALSE(message.startsWith("Erro") || message.startsWith("Deu Xab")) << message.toStdString();
}

const auto caseName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Commands, HandOutRecordTest, ::testing::ValuesIn(kCommands), caseName);
INSTANTIATE_TEST_SUITE_P(NothingOut, HandOutRecordTest, ::testing::ValuesIn(kNothingOut), caseName);

// The status line's text, when it shows.
QString statusShown(FormMainTest& t)
{
    auto* status = t.find<QLabel>("lbSituacaoHistorico");
    return status->isVisible() ? status->text() : QString();
}

// A history the first hand-out cannot simply go into: what the status line must say of it, and
// how many of two hand-outs it keeps.
struct SpoiltHistory {
    const char* name;
    void (*spoil)(FormMainTest&); // before the window opens
    bool fullDisk;                // during the first hand-out
    void (*expectTold)(const QString& status);
    std::size_t handOutsKept;
};

const SpoiltHistory kSpoiltHistories[] = {
    // A folder where the history should be: set aside, and a new history begins.
    {"SetAside", [](FormMainTest& t) { std::filesystem::create_directories(t.historyPath() / "algo"); }, false,
     [](const QString& status) {
         const QRegularExpressionMatch aside =
             QRegularExpression("O histórico estava danificado e foi guardado em (.*Historico\\.db\\.corrompido-[-0-9]+); "
                                "um novo histórico começou\\.")
                 .match(status);
         ASSERT_TRUE(aside.hasMatch()) << status.toStdString();
         EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(aside.captured(1).toStdString()) / "algo"));
     },
     2},
    {"FullDisk", [](FormMainTest&) {}, true,
     [](const QString& status) {
         EXPECT_THAT(status.toStdString(), StartsWith("O código foi entregue, mas não entrou no histórico."));
         EXPECT_THAT(status.toStdString(), HasSubstr("o disco está cheio"));
     },
     1},
};

class SpoiltHistoryTest : public FormMainTest, public ::testing::WithParamInterface<SpoiltHistory> {};

// The sale goes on: the code goes out, no box waits, and the status line says what happened
// to the history until the next hand-out is recorded.
TEST_P(SpoiltHistoryTest, IsToldInTheStatusLineWhileTheCodeStillGoesOut)
{
    if (GetParam().fullDisk)
        SKIP_WITHOUT_FULL_DISK();
    GetParam().spoil(*this);
    open();
    QApplication::clipboard()->clear();
    {
        std::optional<FullDisk> full;
        if (GetParam().fullDisk)
            full.emplace();
        click(*this, "btrnCopyQrCodeCode");
    }
    EXPECT_EQ(QApplication::clipboard()->text(), find<EditField>("EditResultPix")->text());
    EXPECT_EQ(messages, QStringList{"Código Pix Copiado para Área de Transferência"}) << "no box for the history";

    QWidget* line = find("lbSituacaoHistorico");
    const QString status = statusShown(*this);
    GetParam().expectTold(status);
    EXPECT_EQ(heardName(line), "Situação do histórico");
    EXPECT_EQ(line->accessibleDescription(), status);
    // Wholly inside the window, below the buttons.
    const QRect place(line->mapTo(form.get(), QPoint()), line->size());
    EXPECT_TRUE(form->rect().contains(place)) << place.bottom() << " in " << form->height();
    EXPECT_GE(place.height(), line->heightForWidth(line->width()));
    EXPECT_GT(place.top(), find("Button4")->mapTo(form.get(), QPoint()).y() + find("Button4")->height());

    click(*this, "btrnCopyQrCodeImg");
    EXPECT_TRUE(statusShown(*this).isEmpty());
    EXPECT_EQ(form->size(), QSize(478, 601));
    const std::vector<HistoryCode> codes = recorded();
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].handOuts.size(), GetParam().handOutsKept);
}

INSTANTIATE_TEST_SUITE_P(Histories, SpoiltHistoryTest, ::testing::ValuesIn(kSpoiltHistories), caseName);

QString codeTxid(FormMainTest& t)
{
    return QString::fromStdString(readBrCode(t.find<EditField>("EditResultPix")->text().toStdString()).referenceLabel);
}

// Each new code gets an identifier never handed out, handing the same code out again keeps
// it, and the choice is kept in Config.cfg.
TEST_F(FormMainTest, AutomaticGivesEachNewCodeAFreshIdentifier)
{
    open();
    auto* automatic = find<QCheckBox>("chkTxidAutomatico");
    auto* txid = find<EditField>("EdTEXID");
    EXPECT_FALSE(automatic->isChecked());
    QTest::keyClick(form.get(), Qt::Key_U, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return automatic->isChecked(); }, 2000));
    EXPECT_TRUE(txid->isReadOnly());

    std::vector<QString> drawn;
    const auto handOut = [&](const char* control) {
        click(*this, control);
        EXPECT_EQ(codeTxid(*this), txid->text()) << control << ": the code carries the identifier shown";
        if (drawn.empty() || drawn.back() != txid->text())
            drawn.push_back(txid->text());
    };
    handOut("Button1");
    handOut("btrnCopyQrCodeCode");
    handOut("btrnCopyQrCodeImg");
    EXPECT_EQ(drawn.size(), 1u) << "the same code handed out again keeps its identifier";
    handOut("Button1");
    changeAmount(*this);
    handOut("btrnCopyQrCodeCode");
    ASSERT_EQ(drawn.size(), 3u) << "a new code at >> and at a change of the fields";
    for (const QString& each : drawn)
        EXPECT_TRUE(QRegularExpression("^[A-Z0-9]{10}$").match(each).hasMatch()) << each.toStdString();
    EXPECT_EQ(std::set<QString>(drawn.begin(), drawn.end()).size(), 3u);
    const std::vector<HistoryCode> codes = recorded();
    ASSERT_EQ(codes.size(), 3u);
    for (std::size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(QString::fromStdString(codes[i].txid), drawn[i]);
    EXPECT_EQ(codes[0].handOuts.size(), 3u);

    form->close();
    EXPECT_TRUE(settingsLines().contains("chkTxidAutomatico: 1")) << settingsLines().join('\n').toStdString();
    form.reset();
    open();
    EXPECT_TRUE(find<QCheckBox>("chkTxidAutomatico")->isChecked());
    EXPECT_TRUE(find<EditField>("EdTEXID")->isReadOnly());

    // Unchecked, the field is typed in and the code carries what was typed.
    click(*this, "chkTxidAutomatico");
    txid = find<EditField>("EdTEXID");
    EXPECT_FALSE(txid->isReadOnly());
    txid->setFocus(Qt::TabFocusReason);
    txid->selectAll();
    type(txid, "PED7");
    click(*this, "Button1");
    EXPECT_EQ(codeTxid(*this), "PED7");
    form->close();
    EXPECT_TRUE(settingsLines().contains("chkTxidAutomatico: 0"));
}

} // namespace
