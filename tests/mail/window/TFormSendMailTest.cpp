/*
 * Works the mail window as its user would: tests open it on a temporary folder, fill fields found
 * by object name, press buttons or close it, then look at the stored settings, the log and the
 * messages. SendMailWindow collects messages that would otherwise appear as boxes, so no test
 * waits for a click. Closing with done() writes Config.cfg, and a second window on the same folder
 * reads it back. Sends go to local test servers, and sendFinished marks their end.
 */
#include "tests/support/MailTestSupport.h"

#include "tests/support/FileReplacements.h"
#include "tests/support/FullDisk.h"
#include "tests/support/QrDecodeImage.h"
#include "tests/support/ScrolledIntoView.h"
#include "tests/support/TextContrast.h"
#include "mail/window/TFormSendMail.h"
#include "secrets/PasswordProtection.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>


namespace {

// Records the user messages instead of showing boxes.
class SendMailWindow : public TFormSendMail {
public:
    // Passes its arguments on to the window and then replaces the message sink. The base
    // constructor has run by then, so messages are recorded from this point on; that includes the
    // one about a picture that cannot be written.
    template <typename... Args>
    explicit SendMailWindow(Args&&... args)
        : TFormSendMail(std::forward<Args>(args)...)
    {
        setMessageSink([this](const QString& text) { messages << text; });
    }
    QStringList messages;
};

class TFormSendMailTest : public testing::Test {
protected:
    // Creates a window with the test code and its QR picture on the fixture's folder and shows it.
    // Called again in the same test, it sees the files the earlier window left there.
    std::unique_ptr<SendMailWindow> openWindow()
    {
        auto window = std::make_unique<SendMailWindow>(kCodeWithMarkup, qrPicture(kCodeWithMarkup.toStdString()),
                                                       std::filesystem::path(folder.path().toStdString()));
        window->show();
        return window;
    }

    // findChild() gives null when no line edit has the name, so the names in the tests must match
    // the object names of the form.
    QLineEdit* edit(TFormSendMail& window, const char* name) { return window.findChild<QLineEdit*>(name); }

    // An empty string stands for a missing or unreadable file as well as for an empty one.
    QString configText() const
    {
        QFile file(folder.filePath("Config.cfg"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Replaces the whole file, since opening it for writing drops what it held. The assertion
    // returns from this helper only; the calling test goes on, with the failure recorded.
    void writeConfig(const QByteArray& lines) const
    {
        QFile file(folder.filePath("Config.cfg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines);
    }

    // Points the window at a local server and presses "Enviar".
    bool send(SendMailWindow& window, int port, bool tls, const QString& login = " loja@example.com ")
    {
        edit(window, "edSMTP")->setText("127.0.0.1");
        edit(window, "edPorta")->setText(QString::number(port));
        edit(window, "edLogin")->setText(login);
        edit(window, "edReceipt")->setText("cliente@example.net");
        window.findChild<QCheckBox*>("chkSSL")->setChecked(tls);
        // Created before the click, because a send that is refused early may emit the signal while
        // click() is still running, and a later spy would miss it.
        QSignalSpy finished(&window, &TFormSendMail::sendFinished);
        window.findChild<QPushButton*>("btnSendMail")->click();
        // Emissions already counted are looked at first, as wait() waits for a further one. The
        // result is false if the send has not ended within 60 seconds.
        return !finished.isEmpty() || finished.wait(60000); // input refused before connecting ends at once
    }

    // An empty log has to give an empty list; split() alone would return one empty string, and the
    // isEmpty() checks would fail.
    QStringList log(TFormSendMail& window)
    {
        const QString text = window.findChild<QPlainTextEdit*>("mLogMemo")->toPlainText();
        return text.isEmpty() ? QStringList() : text.split('\n');
    }

    // Fresh for each test, so Config.cfg and Qrcode.png do not exist unless the test puts them
    // there.
    QTemporaryDir folder;
};

TEST_F(TFormSendMailTest, FirstUseKeepsInitialFieldsWritesThePictureAndStoresItsKeys)
{
    auto window = openWindow();
    EXPECT_EQ(edit(*window, "edPorta")->text(), "587");
    EXPECT_EQ(edit(*window, "edAssunto")->text(), "Teste de envio de QrCode PIX via e-mail");
    EXPECT_EQ(edit(*window, "edCodigoQrCode")->text(), kCodeWithMarkup);
    EXPECT_EQ(window->findChild<QTabWidget*>("pgEmail")->currentIndex(), 0);
    EXPECT_TRUE(configText().isEmpty()); // showing reads, never creates

    const QString picturePath = edit(*window, "edImageQrCode")->text();
    EXPECT_EQ(picturePath, QDir::toNativeSeparators(folder.filePath("Qrcode.png")));
    QFile picture(picturePath);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    // The PNG signature shows the format by content and not by the file's extension.
    EXPECT_TRUE(picture.read(8).startsWith("\x89PNG"));
    const auto decoded = decodeImage(QImage(picturePath));
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].bytes, kCodeWithMarkup.toStdString());

    edit(*window, "edSMTP")->setText("smtp.example.com");
    // Closing is what stores the fields, the edited one and the untouched ones alike.
    window->done(QDialog::Accepted);
    const QString config = configText();
    qsizetype at = 0;
    // The empty password is stored as an empty value, without the marker that a protected one
    // carries.
    for (const char* line : {"\nedLogin: seu.email@exemplo.com.br\r\n", "\nedSenha: \r\n", "\nedSMTP: smtp.example.com\r\n",
                             "\nedPorta: 587\r\n", "\nedReceipt: destinatario@exemplo.com.br\r\n",
                             "\nedAssunto: Teste de envio de QrCode PIX via e-mail\r\n", "\nedRemetente: \r\n"}) {
        // Each search starts where the entry before it was found, so order is checked along with
        // presence. A missing line gives -1 and fails the comparison, while max() keeps the
        // position from moving back for the lines that follow. The first entry must lie past index
        // 0 too, so something has to precede its line feed.
        const qsizetype found = config.indexOf(QString::fromUtf8(line), at);
        EXPECT_GT(found, at) << line << "in order in\n" << config.toStdString();
        at = std::max(at, found);
    }
}

// A picture that cannot be written is reported once and not offered for sending.
TEST_F(TFormSendMailTest, APictureThatCannotBeWrittenIsReported)
{
    // A folder with the picture's name cannot be written as a file, even by a user whom file
    // permissions do not stop.
    ASSERT_TRUE(QDir(folder.path()).mkdir("Qrcode.png"));
    auto window = openWindow();
    EXPECT_EQ(window->messages,
              QStringList{"Não foi possível gravar " + QDir::toNativeSeparators(folder.filePath("Qrcode.png"))
                          + ": não é um arquivo comum"});
    EXPECT_TRUE(edit(*window, "edImageQrCode")->text().isEmpty());
    EXPECT_TRUE(edit(*window, "edCodigoQrCode")->text().isEmpty());
}

// The file keeps what its encoding holds; on Windows, whose ANSI code page it uses (Windows-1252
// on a Brazilian system), the characters outside it are named, field by field, before they go.
// The password is stored protected, so its own characters are never named.
TEST_F(TFormSendMailTest, ClosingNamesTheCharactersTheSettingsFileCannotKeep)
{
    const QString subject = "Pagamento € Łódź 東京 🙂";
    auto window = openWindow();
    edit(*window, "edAssunto")->setText(subject);
    edit(*window, "edReceipt")->setText("łucja@exemplo.pl");
    edit(*window, "edSenha")->setText("senha-東京");
    window->done(QDialog::Accepted);
#ifdef _WIN32
    EXPECT_EQ(window->messages, QStringList{"O arquivo de configuração (Config.cfg) não guarda alguns caracteres; da "
                                            "próxima vez eles virão substituídos por \"?\" ou por uma letra parecida:\n"
                                            "Destinatário: ł\nAssunto: Ł ź 東 京 🙂"});
    // The euro sign and ó exist in Windows-1252 and stay; Ł and ź become the similar L and z. What
    // has no likeness gives one question mark for each UTF-16 unit, so two for the two Japanese
    // characters and two for the single emoji.
    const QStringList kept = {"Pagamento € Lódz ?? ??", "lucja@exemplo.pl"};
#else
    // Elsewhere the file can hold these characters, so there is nothing to warn about and both
    // fields come back unchanged.
    EXPECT_TRUE(window->messages.isEmpty()) << window->messages.join('|').toStdString();
    const QStringList kept = {subject, "łucja@exemplo.pl"};
#endif
    // The new window is opened before the assignment destroys the old one, which has stored its
    // fields in done() already.
    window = openWindow();
    EXPECT_EQ(edit(*window, "edAssunto")->text(), kept[0]);
    EXPECT_EQ(edit(*window, "edReceipt")->text(), kept[1]);
    EXPECT_EQ(edit(*window, "edSenha")->text(), "senha-東京");
}

// One locked read-modify-write for all seven entries, not one per entry.
TEST_F(TFormSendMailTest, ClosingReplacesTheFileOnce)
{
    // An entry that is not one of this window's own, put first so that the test can see it keep
    // its place.
    writeConfig("edChavePix: 12345678989\r\n");
    auto window = openWindow();
    edit(*window, "edSenha")->setText("s3nha");
    // Watching starts once the window is open, so the count covers the closing alone.
    FileReplacements replacements(folder.path().toStdString(), "Config.cfg");
    window->done(QDialog::Accepted);
    EXPECT_EQ(replacements.take(), 1);
    EXPECT_TRUE(configText().startsWith("edChavePix: 12345678989\r\nedLogin: ")) << configText().toStdString();
    // Eight lines: the entry that was there and the window's seven.
    EXPECT_EQ(configText().count("\r\n"), 8);
}

TEST_F(TFormSendMailTest, StoresOnlyTheProtectedPasswordAndReadsItBack)
{
    auto window = openWindow();
    edit(*window, "edSenha")->setText("s3nha secreta");
    window->done(QDialog::Accepted);
    // The marker is what tells a protected value from one in clear text, and the clear text itself
    // must not appear anywhere in the file.
    EXPECT_TRUE(configText().contains(QStringLiteral("\nedSenha: ") + kProtectedPasswordMarker));
    EXPECT_FALSE(configText().contains("s3nha"));

    // A second window knows the password from the file alone, so this shows that the stored form
    // can be opened again.
    auto reopened = openWindow();
    EXPECT_EQ(edit(*reopened, "edSenha")->text(), "s3nha secreta");
}

// The key's folder cannot be made (a file stands where it would go): the password stored
// before stays, the user is told once, and the other settings are stored as usual.
TEST_F(TFormSendMailTest, KeepsTheStoredPasswordAndSaysSoWhenItCannotBeProtected)
{
    if (passwordKeyFile().isEmpty())
        GTEST_SKIP() << "the system keeps the sealing key itself: no key file to block";
    writeConfig("edSenha: antiga\r\n");
    // The environment belongs to the whole process, so the old value is kept and put back once the
    // window is closed; later tests would otherwise look for the key in a folder that is gone.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QTemporaryDir noKeyHome;
    qputenv("XDG_DATA_HOME", noKeyHome.path().toUtf8());
    // Has to come after the variable is set, so that the path lies in the new data folder. A plain
    // file at the place of the key's folder keeps the folder from being made.
    QFile blocker(QFileInfo(passwordKeyFile()).absolutePath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    auto window = openWindow();
    edit(*window, "edSenha")->setText("nova");
    edit(*window, "edPorta")->setText("2525");
    window->done(QDialog::Accepted);
    qputenv("XDG_DATA_HOME", dataHome);

    EXPECT_EQ(window->messages.size(), 1);
    // value(0) gives an empty string when the list is empty; the size check above records a
    // failure but does not stop the test.
    EXPECT_TRUE(window->messages.value(0).startsWith("A senha não foi salva")) << window->messages.join('\n').toStdString();
    // The stored entry stays exactly as it was: it is neither emptied nor replaced by the new
    // password in clear text.
    EXPECT_TRUE(configText().contains("edSenha: antiga\r\n")) << configText().toStdString();
    EXPECT_FALSE(configText().contains("nova"));
    EXPECT_TRUE(configText().contains("edPorta: 2525\r\n"));
}

TEST_F(TFormSendMailTest, ProtectsAClearPasswordFromAnEarlierVersionAtClose)
{
    // One blank after the colon is the separator and the rest belongs to the value: three blanks
    // there leave two in the field, and the two at the end are kept as well.
    writeConfig("edSenha: antiga\r\nedAssunto:   com brancos  \r\n");
    auto window = openWindow();
    EXPECT_EQ(edit(*window, "edSenha")->text(), "antiga");
    EXPECT_EQ(edit(*window, "edAssunto")->text(), "  com brancos  ");
    // The password was not touched, so opening and closing the window is enough to have it stored
    // protected.
    window->done(QDialog::Accepted);
    EXPECT_FALSE(configText().contains("antiga"));
    EXPECT_EQ(openWindow()->findChild<QLineEdit*>("edSenha")->text(), "antiga");
}

TEST_F(TFormSendMailTest, LeavesThePasswordEmptyWhenItCannotBeOpened)
{
    // The value carries the marker of a protected password but cannot be unsealed, so it must be
    // told apart from a password in clear text.
    writeConfig(QByteArray("edSenha: ") + kProtectedPasswordMarker + "c27aFVNweF5uOHIcp9WwUB39qXNxjKa=\r\n");
    // The window still opens, and the field shows neither the marker nor the sealed value as if it
    // were a password.
    EXPECT_TRUE(openWindow()->findChild<QLineEdit*>("edSenha")->text().isEmpty());
}

TEST_F(TFormSendMailTest, OpensWithSettingsButNoPictureOrCodeWhenThePictureCannotBeWritten)
{
    writeConfig("edPorta: 2525\r\n");
    ASSERT_TRUE(QDir(folder.path()).mkdir("Qrcode.png")); // a folder where the file should go
    auto window = openWindow();
    EXPECT_EQ(window->messages.size(), 1);
    // The failed picture does not keep the stored settings from being read.
    EXPECT_EQ(edit(*window, "edPorta")->text(), "2525");
    EXPECT_TRUE(edit(*window, "edImageQrCode")->text().isEmpty());
    EXPECT_TRUE(edit(*window, "edCodigoQrCode")->text().isEmpty());
}

TEST_F(TFormSendMailTest, AFailedPictureWriteKeepsTheOldPictureAndIsReported)
{
    SKIP_WITHOUT_FULL_DISK();
    const QByteArray before(300, 'p'); // larger than the write limit below
    {
        // The inner block closes the file, so that its bytes are on disk before the window tries
        // to replace it.
        QFile old(folder.filePath("Qrcode.png"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write(before), before.size());
    }
    // Declared outside the block so that the window outlives the full disk, and the checks run
    // with writing possible again.
    std::unique_ptr<SendMailWindow> window;
    {
        const FullDisk full;
        window = openWindow();
    }
    ASSERT_EQ(window->messages.size(), 1) << window->messages.join('|').toStdString();
    EXPECT_TRUE(window->messages[0].contains("Qrcode.png")) << window->messages[0].toStdString();
    EXPECT_TRUE(edit(*window, "edImageQrCode")->text().isEmpty());
    // The old picture is whole, which rules out writing the new one straight over it.
    QFile saved(folder.filePath("Qrcode.png"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
    // No half-written file stays beside the picture, and there is no Config.cfg either, because
    // the window was not closed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Qrcode.png"});
}

TEST_F(TFormSendMailTest, ExibirShowsThePasswordAndUncheckedMasksItWithAsterisks)
{
    auto window = openWindow();
    QLineEdit* password = edit(*window, "edSenha");
    auto* show = window->findChild<QCheckBox*>("cbShowSenha");
    password->setText("s3nha");
    // displayText() gives what is drawn; text() would give the password itself in both states.
    EXPECT_EQ(password->displayText(), "*****");
    show->click();
    EXPECT_EQ(password->displayText(), "s3nha");
    show->click();
    EXPECT_EQ(password->displayText(), "*****");
}

TEST_F(TFormSendMailTest, SendsAndLogsTheTransferWhileTheWindowStaysUsable)
{
    SKIP_WITHOUT_TEST_SERVERS();
    // The stamps in the log follow the default locale, so it is set to a known one. The guard puts
    // the user's back on each way out, a failed assertion included.
    const QLocale userLocale;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const auto restoreLocale = qScopeGuard([&] { QLocale::setDefault(userLocale); });
    SmtpTestServer server;
    auto window = openWindow();
    auto* sendButton = window->findChild<QPushButton*>("btnSendMail");
    auto* closeButton = window->findChild<QPushButton*>("btnFechar");
    edit(*window, "edSMTP")->setText("127.0.0.1");
    edit(*window, "edPorta")->setText(QString::number(server.port()));
    // The blanks around the login are there to be trimmed; the envelope's sender is checked for
    // that below.
    edit(*window, "edLogin")->setText(" loja@example.com ");
    edit(*window, "edReceipt")->setText("cliente@example.net");
    window->findChild<QCheckBox*>("chkSSL")->setChecked(false);
    QSignalSpy finished(window.get(), &TFormSendMail::sendFinished);

    // click() returns while the send is still under way, and wait() further down runs the event
    // loop until it has ended. The checks between the two see the window in mid-send.
    sendButton->click();
    // Until the send ends there is no second send and no closing.
    EXPECT_FALSE(sendButton->isEnabled());
    EXPECT_FALSE(closeButton->isEnabled());
    // A direct call to done() has to be ignored as well; the disabled button alone would not stop
    // it.
    window->done(QDialog::Accepted);
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(finished.wait(60000));

    EXPECT_EQ(window->messages, QStringList{"Qrcode Enviado !!!"});
    EXPECT_TRUE(sendButton->isEnabled());
    const QStringList lines = log(*window);
    const auto begin = lines.indexOf(QRegularExpression(".+ .+ - Inicio da transmissão\\.\\.\\.$"));
    const auto end = lines.indexOf(QRegularExpression(".+ .+ - Fim da transmissão\\.\\.\\.$"));
    // The server's replies come first, so the transfer cannot begin at index 0; a missing line
    // gives -1 and fails too.
    EXPECT_GT(begin, 0) << lines.join('\n').toStdString();
    EXPECT_GT(end, begin);
    // Short date, a blank, the time in the user's way without its zone, then the text.
    static const QRegularExpression brazilianLine(QStringLiteral(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d - 220 )"));
    EXPECT_TRUE(brazilianLine.match(lines.first()).hasMatch()) << lines.first().toStdString();

    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_EQ(server.envelope(server.messages().first()).first(), "loja@example.com");
    const QTemporaryDir dir;
    const QJsonObject parsed = inspectMessage(server.messages().first(), dir.filePath("inline.png"));
    // The window fills the HTML template with its code, which must arrive escaped inside the
    // template's span.
    EXPECT_TRUE(parsed["html"].toString().contains("\">" + kCodeWithMarkup.toHtmlEscaped() + "</span>"));
    QFile sentPicture(dir.filePath("inline.png"));
    QFile shownPicture(folder.filePath("Qrcode.png"));
    ASSERT_TRUE(sentPicture.open(QIODevice::ReadOnly) && shownPicture.open(QIODevice::ReadOnly));
    // What is sent inline is the picture the window wrote to its folder, byte for byte.
    EXPECT_EQ(sentPicture.readAll(), shownPicture.readAll());
}

// The message is compared whole with the only box shown. The log line may stand anywhere in the
// log unless lastLine asks for it at the end.
struct FailureCase {
    const char* name;
    QStringList serverArgs;
    bool tls;
    QString message;
    QString logLine;  // after the time stamp's " - "
    bool lastLine;    // the log ends with it
};
// The window puts words of its own before the client's error. Using the client's constant for the
// rest keeps this expectation in step with it.
const QString kNoStartTlsMessage = QStringLiteral("Deu Xabúúúú: ") + QString::fromUtf8(kTlsNotAvailableError);
class TFormSendMailFailureTest : public TFormSendMailTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(TFormSendMailFailureTest, LogsTheReasonThenShowsTheErrorBox)
{
    SKIP_WITHOUT_TEST_SERVERS();
    const FailureCase& param = GetParam();
    SmtpTestServer server(param.serverArgs);
    auto window = openWindow();
    // Only a send that ended can be judged; a timeout stops the test here.
    ASSERT_TRUE(send(*window, server.port(), param.tls));
    EXPECT_EQ(window->messages, QStringList{param.message});
    const QStringList lines = log(*window);
    ASSERT_FALSE(lines.isEmpty());
    QStringList texts;
    // Cuts off the time stamp, which changes with each run. section() returns all that follows the
    // first separator, so a reply that contains " - " itself stays whole.
    for (const QString& line : lines)
        texts << line.section(" - ", 1);
    if (param.lastLine)
        EXPECT_EQ(texts.last(), param.logLine);
    else
        EXPECT_TRUE(texts.contains(param.logLine)) << lines.join('\n').toStdString();
    // None of these failures may leave a message on the server, whatever stage the dialogue had
    // reached.
    EXPECT_TRUE(server.messages().isEmpty());
}

// DroppedAfterAnEhloRefusal finds the 502 in the log while the box names the lost connection: the
// log keeps replies that are not the cause. RefusedRecipient shows two forms of one refusal, with
// the code in the box and with the address in its place in the log.
INSTANTIATE_TEST_SUITE_P(
    Failures, TFormSendMailFailureTest,
    testing::Values(FailureCase{"NoStartTls", {}, true, kNoStartTlsMessage, "TSL não disponivel !", true},
                    FailureCase{"EhloRefusedWithTls", {"--refuse-ehlo"}, true, kNoStartTlsMessage,
                                "TSL não disponivel !", true},
                    FailureCase{"DroppedAfterAnEhloRefusal", {"--refuse-ehlo", "--at-data", "drop"}, false,
                                "Deu Xabúúúú: Conexão encerrada pelo servidor.", "502 5.5.1 EHLO not implemented", false},
                    FailureCase{"RefusedRecipient", {"--refuse", "cliente@example.net"}, false,
                                "Deu Xabúúúú: 550 5.1.1 Mailbox unavailable",
                                "cliente@example.net:5.1.1 Mailbox unavailable", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Blanks typed around the login are no part of it, neither for the login nor as sender.
TEST_F(TFormSendMailTest, LogsInWithTheLoginTrimmed)
{
    SKIP_WITHOUT_TEST_SERVERS();
    SmtpTestServer server({"--user", "loja@example.com", "--password", "s3nha"});
    auto window = openWindow();
    edit(*window, "edSenha")->setText("s3nha");
    // Blanks in front and a tab behind, so that both ends and both characters are covered.
    ASSERT_TRUE(send(*window, server.port(), false, "  loja@example.com\t"));
    EXPECT_EQ(window->messages, QStringList{"Qrcode Enviado !!!"});
    ASSERT_EQ(server.messages().size(), 1);
    // The first entry is the sender and the last the login the server accepted; both come from the
    // one login field here.
    EXPECT_EQ(server.envelope(server.messages().first()),
              (QStringList{"loja@example.com", "cliente@example.net", "loja@example.com"}));
}

// A login that is no address logs in as typed; the sender is the address named for it,
// which is kept for the next time.
TEST_F(TFormSendMailTest, SendsFromTheNamedAddressWhenTheLoginIsNotOne)
{
    SKIP_WITHOUT_TEST_SERVERS();
    SmtpTestServer server({"--user", "joao", "--password", "s3nha"});
    auto window = openWindow();
    QLineEdit* sender = edit(*window, "edRemetente");
    EXPECT_FALSE(sender->isEnabled()); // the initial login is an address
    edit(*window, "edLogin")->setText("joao");
    EXPECT_TRUE(sender->isEnabled());
    // The blanks are typed on purpose: the envelope must have the address without them, while the
    // settings file keeps them.
    sender->setText(" loja@example.com ");
    edit(*window, "edSenha")->setText("s3nha");
    // send() fills in the login again, so joao is passed here; its default address would replace
    // the one typed above.
    ASSERT_TRUE(send(*window, server.port(), false, "joao"));
    EXPECT_EQ(window->messages, QStringList{"Qrcode Enviado !!!"});
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_EQ(server.envelope(server.messages().first()), (QStringList{"loja@example.com", "cliente@example.net", "joao"}));
    window->done(QDialog::Accepted);
    // Two blanks follow the colon: the separator and the one that was typed. The value is stored
    // as entered, though the sender in the envelope was trimmed.
    EXPECT_TRUE(configText().contains("\nedRemetente:  loja@example.com \r\n")) << configText().toStdString();
    EXPECT_EQ(openWindow()->findChild<QLineEdit*>("edRemetente")->text(), " loja@example.com ");
}

TEST_F(TFormSendMailTest, AsksForTheSenderWhenTheLoginIsNotAnAddress)
{
    SKIP_WITHOUT_TEST_SERVERS();
    SmtpTestServer server;
    auto window = openWindow();
    // True means that the attempt ended, not that it succeeded; the refusal shows in the message.
    ASSERT_TRUE(send(*window, server.port(), false, "joao"));
    // The text repeats the login and asks for the sender, as no address was typed for one.
    EXPECT_EQ(window->messages, QStringList{"Deu Xabúúúú: O login joao não é um endereço de e-mail: informe o e-mail "
                                            "do remetente."});
    EXPECT_TRUE(server.messages().isEmpty());
}

// Without "Usar SSL" a server that offers AUTH only after STARTTLS gets no login: the log
// says so, and the error box says why the password went unused, before the server's words.
TEST_F(TFormSendMailTest, SaysWhyThePasswordWentUnusedWithoutSsl)
{
    SKIP_WITHOUT_TEST_SERVERS();
    // The fixture of this window has no certificates, so the test makes a set of its own and keeps
    // it for as long as the server runs.
    const TestCertificates certificates;
    SmtpTestServer server({"--cert", certificates.serverCert, "--key", certificates.serverKey, "--starttls-optional",
                           "--user", "loja@example.com", "--password", "s3nha"});
    auto window = openWindow();
    edit(*window, "edSenha")->setText("s3nha");
    ASSERT_TRUE(send(*window, server.port(), false));
    ASSERT_EQ(window->messages.size(), 1);
    EXPECT_TRUE(window->messages[0].startsWith("Deu Xabúúúú: O servidor não ofereceu login sem SSL, e a senha não foi "
                                               "usada: marque \"Usar SSL\""))
        << window->messages[0].toStdString();
    // With the check of the beginning, this fixes the order: the explanation first, the server's
    // reply in brackets at the end.
    EXPECT_TRUE(window->messages[0].endsWith("(530 5.7.0 Authentication required)")) << window->messages[0].toStdString();
    // filter() keeps the lines that hold the notice; a count of one shows that it was logged and
    // not repeated.
    EXPECT_TRUE(log(*window).filter(" - O servidor não ofereceu login: a senha não foi usada.").size() == 1)
        << log(*window).join('\n').toStdString();
    EXPECT_TRUE(server.messages().isEmpty());
}

struct HeardField {
    const char* field;
    QString name;
};

class HeardFieldTest : public TFormSendMailTest, public ::testing::WithParamInterface<HeardField> {};

// What a screen reader names each input (Qt's accessibility interfaces feed AT-SPI and UI Automation).
TEST_P(HeardFieldTest, EveryInputIsNamedByItsLabel)
{
    auto window = openWindow();
    auto* field = window->findChild<QWidget*>(GetParam().field);
    ASSERT_NE(field, nullptr);
    // Qt keeps the interface in a cache of its own, so it must not be deleted here.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), GetParam().name);
}

// The object name also serves as the test's name, so a field can be listed only once.
INSTANTIATE_TEST_SUITE_P(
    Fields, HeardFieldTest,
    ::testing::Values(HeardField{"edLogin", "Login"}, HeardField{"edSenha", "Senha"},
                      HeardField{"edRemetente", "E-mail do remetente (se o login não for um e-mail)"},
                      HeardField{"edSMTP", "Servidor SMTP *"}, HeardField{"edPorta", "Porta"},
                      HeardField{"chkSSL", "Usar SSL"}, HeardField{"cbShowSenha", "Exibir"},
                      HeardField{"edReceipt", "Destinatário"}, HeardField{"edAssunto", "Assunto"},
                      HeardField{"edImageQrCode", "Arquivo Imagem QrCode"}, HeardField{"edCodigoQrCode", "Código QrCode"},
                      HeardField{"mLogMemo", "Log"}, HeardField{"memEmailMSG", "Mensagem"},
                      HeardField{"btnSendMail", "Enviar"}),
    [](const auto& info) { return std::string(info.param.field); });

// Whether this run's screen is too small for the designed window.
bool screenIsSmall()
{
    // A variable that is unset or not a number gives 0, so the checks for a large screen apply
    // unless the run sets it to 1.
    return qEnvironmentVariableIntValue("DOVREL_SMALL_SCREEN") == 1;
}

// Whether each one-line caption of the window has the width to show on one line.
bool everyCaptionOnOneLine(const QWidget& window)
{
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // A caption with a line feed is meant to take several lines and is passed over. For the
        // others the text's width is compared with the contents rectangle, because the frame and
        // margins are not available to the letters.
        if (!label->text().contains(QLatin1Char('\n'))
            && label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            return false;
    }
    return true;
}

class FontSizeTest : public TFormSendMailTest, public ::testing::WithParamInterface<int> {};

// With the system's font (0) or a 12 pt one, and under display scaling (mail_window_scaled_*),
// every control is at least as large as its font needs: single-line fields at their full
// height, buttons and word-wrapped captions whole. The designed 451 × 549 holds where
// it is enough.
TEST_P(FontSizeTest, NothingIsCut)
{
    const QFont systemFont = QApplication::font();
    // The application's font is shared by the tests of this process, so it is put back even when
    // an assertion ends this one early.
    const auto restore = qScopeGuard([&] { QApplication::setFont(systemFont); });
    if (GetParam() > 0) {
        QFont font = systemFont;
        font.setPointSize(GetParam());
        QApplication::setFont(font);
    }
    // Opened after the font is set, so that the layout is worked out with it from the start.
    auto window = openWindow();
    // Sizes are measured once the window is really on the screen, when the layout has been
    // applied.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The window's content: all of the window, unless the screen is too small for it.
    auto* scroll = window->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    const QSize content = scroll->widget()->size();
    if (GetParam() == 0) {
        // Never wider with the system's font: a caption too wide for its column wraps, and
        // only then is the window taller.
        EXPECT_EQ(content.width(), 451);
        if (everyCaptionOnOneLine(*window)) {
            EXPECT_EQ(content.height(), 549);
        }
    }
    EXPECT_GE(content.width(), 451);
    EXPECT_GE(content.height(), 549);
    int fields = 0;
    for (QWidget* control : scroll->widget()->findChildren<QWidget*>()) {
        // What shows text: captions, buttons and fields (containers only hold them).
        const bool showsText = qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control)
                               || qobject_cast<QLineEdit*>(control);
        // Controls that are not visible, as on a page that is not current, have no settled size to
        // check. Names starting with qt_ belong to widgets that Qt creates inside its own.
        if (!showsText || !control->isVisible() || control->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // As layouts take it: a minimum set on the control, else the one its content needs.
        const QSize hint = control->minimumSizeHint();
        // Width and height are decided separately, with 0 meaning that no minimum was set. A
        // control with a minimum height of 30 and no minimum width gives the hint's width and 30.
        const QSize least(control->minimumWidth() > 0 ? control->minimumWidth() : hint.width(),
                          control->minimumHeight() > 0 ? control->minimumHeight() : hint.height());
        const QString name = control->objectName().isEmpty() ? control->metaObject()->className() : control->objectName();
        EXPECT_GE(control->width(), least.width()) << name.toStdString();
        // A wrapped caption's lines, all of them.
        const bool wrapped = qobject_cast<QLabel*>(control) && control->hasHeightForWidth();
        // The height a wrapped caption needs depends on the width it was given, so it is asked for
        // that width and not for its general minimum.
        if (qobject_cast<QLineEdit*>(control) == nullptr)
            EXPECT_GE(control->height(), wrapped ? control->heightForWidth(control->width()) : least.height())
                << name.toStdString();
        else {
            ++fields;
            // The letters' full height, tails included, inside the frame.
            EXPECT_GE(control->height(), control->fontMetrics().height() + 4) << name.toStdString();
        }
    }
    // These are the nine line edits that the table of HeardFieldTest also lists. The count keeps
    // the loop from passing by skipping them, and has to change when the form gains or loses one.
    EXPECT_EQ(fields, 9);
    // Whole without scrolling where the screen has room for it.
    if (!screenIsSmall()) {
        // With the window as large as its content there is nothing to scroll, so neither bar may
        // take up room.
        EXPECT_EQ(window->size(), content);
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    }
}

// On a screen too small for it (mail_window_scaled_laptop), the window shrinks into the
// screen's free area and scrolls to every control.
TEST_F(TFormSendMailTest, FitsItsScreenWithEveryControlReachable)
{
    auto window = openWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QRect area = window->screen()->availableGeometry();
    // The frame includes the title bar and borders, and the available area leaves out what the
    // desktop keeps for itself, such as a task bar. The whole window has to fit, not just its
    // inside.
    EXPECT_TRUE(area.contains(window->frameGeometry())) << window->frameGeometry().y() << " + " << window->height();
    auto* scroll = window->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    if (!screenIsSmall())
        EXPECT_EQ(window->size(), scroll->widget()->size());
    else
        EXPECT_LT(window->height(), scroll->widget()->height());
    for (const char* name : {"edLogin", "edPorta", "edCodigoQrCode", "btnSendMail", "mLogMemo", "btnFechar"}) {
        auto* control = window->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(control, nullptr) << name;
        // Each control is scrolled to before its place is taken, so a control outside the visible
        // part at first is fine as long as scrolling can bring it in completely.
        const QRect place = scrolledIntoView(*scroll, *control, *window);
        EXPECT_TRUE(scroll->viewport()->geometry().contains(place)) << name;
    }
}

// The value becomes the test's name: 0 gives System, 12 gives 12pt.
INSTANTIATE_TEST_SUITE_P(Fonts, FontSizeTest, ::testing::Values(0, 12),
                         [](const auto& info) { return info.param ? std::to_string(info.param) + "pt" : std::string("System"); });

TEST_F(TFormSendMailTest, ThePortTakesOnlyNumbersFrom1To65535)
{
    auto window = openWindow();
    auto* port = edit(*window, "edPorta");
    const struct {
        const char* typed;
        // What is left when each key is accepted or dropped on its own: 65536 keeps 6553, because
        // the last digit would pass 65535, and 5a8-7 keeps 587, losing just the letter and the
        // sign.
        const char* kept;
    } cases[] = {{"465", "465"}, {"65535", "65535"}, {"65536", "6553"}, {"99999", "9999"},
                 {"smtp.exemplo.com.br", ""}, {"5a8-7", "587"}, {" 25", "25"}};
    for (const auto& c : cases) {
        port->clear();
        port->setFocus();
        // Typed key by key, since the validator acts on keys; text put in with setText() is not
        // filtered.
        QTest::keyClicks(port, c.typed);
        EXPECT_EQ(port->text(), c.kept) << c.typed;
    }
    // setText() can put a 0 in place, but the field then reports its content as not acceptable.
    port->setText("0");
    EXPECT_FALSE(port->hasAcceptableInput());
}

TEST_F(TFormSendMailTest, ReportsAnUnreadablePortWithoutSending)
{
    auto window = openWindow();
    // Letters could not be typed here; setText() puts them in despite the validator, so that the
    // reading of the number itself is tested.
    edit(*window, "edPorta")->setText("abc");
    window->btnSendMailClick();
    // The message is there as soon as the click handler returns, so there is no sendFinished to
    // wait for.
    EXPECT_EQ(window->messages, QStringList{"'abc' is not a valid integer value"});
    EXPECT_TRUE(log(*window).isEmpty());
}

TEST_F(TFormSendMailTest, ReportsAnEmptyServerBeforeConnecting)
{
    auto window = openWindow();
    edit(*window, "edSMTP")->clear();
    QSignalSpy finished(window.get(), &TFormSendMail::sendFinished);
    window->btnSendMailClick();
    // Unlike an unreadable port, an empty server name is found after the send has started, so the
    // attempt ends through sendFinished and its error gets the window's usual opening words.
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(window->messages, QStringList{"Deu Xabúúúú: Servidor SMTP não informado."});
    EXPECT_TRUE(log(*window).isEmpty());
}

// A dark palette switched on while the window is open: every text of both pages reads;
// back on the default palette the warnings are red again and the filled fields silver.
TEST_F(TFormSendMailTest, StaysReadableWhenThePaletteTurnsDark)
{
    auto window = openWindow();
    {
        // Changes the palette of the whole application while it exists; leaving the block brings
        // the old one back, and the open window has to follow both changes.
        const ApplicationPalette dark(darkPalette());
        EXPECT_THAT(unreadableTexts(window.get()), testing::IsEmpty());
        // The window opens on the first page, so the second is made current for its texts to be
        // shown when they are checked.
        window->findChild<QTabWidget*>("pgEmail")->setCurrentIndex(1);
        EXPECT_THAT(unreadableTexts(window.get()), testing::IsEmpty());
    }
    // Checked after the way back as well: a colour set once for the dark palette and then kept
    // would show here.
    EXPECT_EQ(window->findChild<QLabel*>("Label5")->palette().color(QPalette::WindowText), QColor(Qt::red));
    for (const char* field : {"edImageQrCode", "edCodigoQrCode"})
        EXPECT_EQ(edit(*window, field)->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0)) << field;
}

} // namespace
