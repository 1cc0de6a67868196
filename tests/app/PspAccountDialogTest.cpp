// "Conta Pix (API)..." against a real PSP on 127.0.0.1 (the rig: nginx with mutual TLS, Prism,
// the stand-in), the account saved into and read from a real Config.cfg, and the main window
// telling at start a certificate that ends. No keyring runs here: secrets are sealed with a
// key in the test's own data folder.
#include "tests/app/FormMainFixture.h"

#include "account/StoredPspAccount.h"
#include "app/PspAccountDialog.h"
#include "secrets/PasswordProtection.h"
#include "tests/support/PspRig.h"
#include "tests/support/TextContrast.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>

#include <iostream>
#include <map>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using testing::HasSubstr;
using testing::IsEmpty;

// The main window's key, which charges go to unless the account names another.
const QString kWindowKey = QStringLiteral("12345678909");

// Config.cfg and the rig hold UTF-8 in std::string; fromStdString decodes it, so accented text
// reaches the widgets intact.
QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// A server on 127.0.0.1 that takes connections (the system completes them) and never says a
// word: a TLS handshake with it hangs until the client gives up.
class SilentServer {
public:
    // Finds its own free port, so runs in parallel do not collide. Nothing here calls accept: the
    // backlog alone lets a client's connection complete, after which the client waits for bytes
    // that do not come.
    SilentServer() : mSocket(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The order matters. The port is still 0 from the zeroed address, so bind lets the system
        // pick one, listen opens it to connections, and getsockname then writes the chosen port
        // back into the same address. The chain stops at the first call that fails.
        if (mSocket < 0 || bind(mSocket, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(mSocket, 8) != 0
            || getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("no silent server on 127.0.0.1");
        // The kernel gives the port in network byte order; port() must return it in the host's
        // order to be put into a URL.
        mPort = ntohs(address.sin_port);
    }
    ~SilentServer() { close(mSocket); }
    // A copy would close the same descriptor twice, so there are none.
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return mPort; }

private:
    int mSocket;
    int mPort = 0;
};

// Adds to the main window's fixture a rig shared by the suite and one dialog at a time. Tests call
// openDialog first, then fill, then click: in, choosePsp, fill and testConnection all work on the
// dialog that openDialog made last.
class PspAccountDialogTest : public FormMainTest {
protected:
    // The rig is built once for the whole suite, not for each test; SetUp resets it so that a test
    // does not depend on the ones run before it.
    static void SetUpTestSuite() { rig_ = std::make_unique<PspRig>(); }
    static void TearDownTestSuite() { rig_.reset(); }
    void SetUp() override
    {
        rig_->reset();
        // The old value is kept for TearDown. The variable then points into the test's own folder,
        // so the key that seals the secrets is created at data/Dovrel/password.key there and not
        // in the user's data folder.
        mDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toUtf8());
    }
    void TearDown() override
    {
        // The dialog goes first, while the variable still names the test's folder and before the
        // rig is asked what it saw.
        dialog.reset();
        qputenv("XDG_DATA_HOME", mDataHome);
        // Every test of this fixture also fails when the rig reports a violation, even if its own
        // expectations held. This stands before HasFailure so that such a failure prints the logs
        // too.
        EXPECT_THAT(rig_->prismViolations(), IsEmpty());
        if (HasFailure())
            std::cerr << rig_->logs();
    }

    std::filesystem::path configFile() const { return settingsPath().toStdString(); }

    // The rig's account, as the user fills it in.
    StoredPspAccount rigAccount() const
    {
        // Members not named here, such as the key file, the application key, the Pix key and the
        // sandbox flag, keep their defaults; tests set those they need on the copy they get.
        return {.pspId = "outro", .baseUrl = rig_->baseUrl(), .tokenUrl = rig_->tokenUrl(), .clientId = rig_->clientId(),
                .clientSecret = rig_->clientSecret(), .certificateFile = rig_->files().clientP12,
                .certificatePassword = rig_->files().p12Password, .caFile = rig_->files().ca};
    }

    // Calling it again replaces the dialog with a new one that reads Config.cfg afresh, which is
    // how a test sees what was saved. Pointers got from in() before that are then dangling.
    PspAccountDialog& openDialog()
    {
        dialog = std::make_unique<PspAccountDialog>(configFile(), kWindowKey);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        // Focus and Alt shortcuts work only in the active window, so the keyboard steps must not
        // start before this.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }

    // Finds a child of the open dialog by object name and type. A missing name or a wrong type
    // throws with the name in the message, so callers may use the result without testing for null.
    template <typename Control = QWidget>
    Control* in(const char* name) const
    {
        auto* control = dialog->findChild<Control*>(QLatin1String(name));
        if (!control)
            throw std::logic_error(std::string("no control ") + name);
        return control;
    }

    void choosePsp(const QString& name)
    {
        auto* psp = in<QComboBox>("cbPsp");
        // findText gives -1 for a text that is not in the list, and index -1 leaves nothing
        // chosen, so the name must be the entry's exact text.
        psp->setCurrentIndex(psp->findText(name));
    }

    // Fills the fields as a user would: the PSP chosen, each text typed in.
    void fill(const StoredPspAccount& account)
    {
        // The PSP comes first because it decides which fields are enabled. "outro" is named here
        // directly; another id is looked up in the profiles and dereferenced at once, so it must
        // be one that pspProfile knows.
        choosePsp(account.pspId == "outro" ? QStringLiteral("Outro") : q(std::string(pspProfile(account.pspId)->name)));
        // Index 1 is the sandbox, which is saved as "cbAmbiente: homologacao".
        in<QComboBox>("cbAmbiente")->setCurrentIndex(account.sandbox ? 1 : 0);
        // The order counts: edCertificado stands before edChaveCertificado because the key file's
        // field is enabled only once the certificate's name is that of a PEM file, and a disabled
        // field ignores typed keys.
        const std::pair<const char*, std::string> texts[] = {
            {"edPspApi", account.baseUrl},          {"edPspToken", account.tokenUrl},
            {"edClientId", account.clientId},       {"edClientSecret", account.clientSecret},
            {"edCertificado", account.certificateFile}, {"edChaveCertificado", account.certificateKeyFile},
            {"edSenhaCertificado", account.certificatePassword}, {"edCaPsp", account.caFile},
            {"edChaveAplicativo", account.appKey},  {"edChaveRecebedora", account.pixKey},
        };
        for (const auto& [name, text] : texts) {
            auto* field = in<QLineEdit>(name);
            // clear works on a disabled field too, so a key file typed for a PEM case does not
            // stay behind when a .p12 case follows in the same dialog.
            field->clear();
            QTest::keyClicks(field, q(text));
        }
    }

    // Clicks "Testar conexão" and waits for its end; what it said and whether it worked.
    std::pair<QString, bool> testConnection()
    {
        // The spy must exist before the click, since an answer that needs no network may come
        // during the click itself.
        QSignalSpy finished(dialog.get(), &PspAccountDialog::TestFinished);
        QTest::mouseClick(in("btnTestar"), Qt::LeftButton);
        // wait looks for a further signal and does not count one already caught. Calling it after
        // an answer that came during the click would sit out the whole 60 seconds and fail.
        if (finished.isEmpty()) {
            EXPECT_TRUE(finished.wait(60000));
        }
        // After a timeout there is no first signal to read; the caller gets an empty text and
        // false, and its own expectations fail as well.
        if (finished.isEmpty())
            return {};
        // The signal carries the text and then the success flag; the label must show the very same
        // text.
        EXPECT_EQ(in<QLabel>("lbResultado")->text(), finished.first().at(0).toString());
        return {finished.first().at(0).toString(), finished.first().at(1).toBool()};
    }

    // A file that is missing or cannot be opened reads as empty, which lets a test state that
    // nothing was saved.
    QByteArray configText() const
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static inline std::unique_ptr<PspRig> rig_;
    std::unique_ptr<PspAccountDialog> dialog;
    QByteArray mDataHome;
};

TEST_F(PspAccountDialogTest, TestarConexaoSaysWhatWorkedOrWhatToCheck)
{
    // Takes a fresh copy of the working account and applies one case's change to it, so the cases
    // do not influence each other.
    const auto with = [this](auto change) {
        StoredPspAccount account = rigAccount();
        change(account);
        return account;
    };
    // The list holds the account typed in, whether the test must succeed, and the pieces of text
    // that must all occur in the answer. A certificate close to its end still counts as success:
    // the warning is added on a new line after "Conexão OK".
    const struct {
        const char* name;
        StoredPspAccount account;
        bool works;
        std::vector<std::string> says;
    } cases[] = {
        {"p12", rigAccount(), true, {"Conexão OK: token obtido e 2 Pix recebidos na última hora."}},
        {"PEM with its key", with([this](StoredPspAccount& a) {
             // A PEM certificate comes in two files, so the key file is named as well; the .p12
             // password is cleared with it.
             a.certificateFile = rig_->files().clientCert;
             a.certificateKeyFile = rig_->files().clientKey;
             a.certificatePassword.clear();
         }),
         true, {"Conexão OK"}},
        {"wrong secret", with([](StoredPspAccount& a) { a.clientSecret = "errado"; }), false,
         {"client ID ou o client secret"}},
        {"untrusted server without CA file", with([](StoredPspAccount& a) { a.caFile.clear(); }), false,
         {"autoridade confiável"}},
        {"certificate ending in 10 days", with([this](StoredPspAccount& a) { a.certificateFile = rig_->files().expiringClientP12; }),
         true, {"Conexão OK", "\nO certificado do cliente vence em ", "(em 10 dias)"}},
        {"no client ID", with([](StoredPspAccount& a) { a.clientId.clear(); }), false, {"informe o client ID"}},
    };
    // One dialog serves all the cases, so each also shows that nothing from the case before it
    // disturbs the next.
    openDialog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig_->reset();
        // Dated two minutes ago in UTC, the payments fall within the last hour that the connection
        // test asks about; the first case expects exactly these 2 in the message.
        rig_->addPayments(2, "3.00", QDateTime::currentDateTimeUtc().addSecs(-120).toString(Qt::ISODate).toStdString());
        fill(c.account);
        const auto [text, worked] = testConnection();
        EXPECT_EQ(worked, c.works) << text.toStdString();
        for (const std::string& part : c.says)
            EXPECT_THAT(text.toStdString(), HasSubstr(part));
        // The button is disabled while a test runs, so it must be usable again after success and
        // failure alike.
        EXPECT_TRUE(in("btnTestar")->isEnabled());
    }
    EXPECT_TRUE(dialog->isVisible()) << "testing neither saves nor closes";
    EXPECT_TRUE(configText().isEmpty());
}

// The test runs beside the dialog, which stays responsive, and closing it ends a request that
// hangs well before the request's own timeouts would.
TEST_F(PspAccountDialogTest, TheTestRunsBesideTheDialogAndEndsWhenItCloses)
{
    const SilentServer silent;
    const QString address = QStringLiteral("https://127.0.0.1:%1").arg(silent.port());
    // Only the two addresses change. The rest stays complete, so the dialog finds nothing missing
    // and does go out to the silent server.
    StoredPspAccount account = rigAccount();
    account.baseUrl = (address + QStringLiteral("/v2")).toStdString();
    account.tokenUrl = (address + QStringLiteral("/oauth/token")).toStdString();
    openDialog();
    fill(account);
    QSignalSpy finished(dialog.get(), &PspAccountDialog::TestFinished);
    QTest::mouseClick(in("btnTestar"), Qt::LeftButton);
    // Read without running the event loop in between: the click itself must set the text and
    // disable the button.
    EXPECT_EQ(in<QLabel>("lbResultado")->text(), "Testando a conexão com o PSP...");
    EXPECT_FALSE(in("btnTestar")->isEnabled());
    // Runs the event loop for 300 ms, so the request is under way and hanging when the key is
    // typed and the dialog closed.
    QTest::qWait(300);
    QTest::keyClicks(in("edClientId"), QStringLiteral("x")); // the dialog takes keys meanwhile
    // fill leaves the cursor at the end of the field, so the x lands after the client ID.
    EXPECT_EQ(in<QLineEdit>("edClientId")->text(), q(rig_->clientId()) + "x");

    QElapsedTimer closing;
    closing.start();
    // The click returns only when the dialog's handler has finished, so the time measured includes
    // any wait for the running request to stop.
    QTest::mouseClick(in("btnCancelar"), Qt::LeftButton);
    EXPECT_LT(closing.elapsed(), 10'000) << "closed by its 15 s connection timeout, not by the dialog";
    EXPECT_FALSE(dialog->isVisible());
    // A signal queued from another thread is delivered only by the event loop. Without this the
    // check below could pass merely because the signal was still waiting.
    QApplication::processEvents();
    EXPECT_TRUE(finished.isEmpty()) << "a stopped test tells nothing";
}

TEST_F(PspAccountDialogTest, SavesIntoConfigCfgWithTheSecretsProtectedAndLoadsThemBack)
{
    // The first two entries belong to the main window and must survive the save; the old cbPsp
    // entry must give way to the new one.
    writeSettings({"edChavePix: 12345678909", "edSMTP: smtp.exemplo.com.br", "cbPsp: efi"});
    StoredPspAccount account = rigAccount();
    // Sandbox and Pix key are set away from what the rig's account carries, so that the comparison
    // after loading covers them too.
    account.sandbox = true;
    account.pixKey = "loja@exemplo.com.br";
    openDialog();
    fill(account);
    QTest::mouseClick(in("btnSalvar"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_THAT(dialog->Notices(), IsEmpty());

    const QByteArray text = configText();
    for (const char* line : {"edChavePix: 12345678909\r\n", "edSMTP: smtp.exemplo.com.br\r\n", "cbPsp: outro\r\n",
                             "cbAmbiente: homologacao\r\n", "edChaveRecebedora: loja@exemplo.com.br\r\n"})
        EXPECT_TRUE(text.contains(line)) << line << " in\n" << text.toStdString();
    EXPECT_EQ(text.count("cbPsp:"), 1) << "the entry replaced, not added";
    EXPECT_FALSE(text.contains(QByteArray::fromStdString(rig_->clientSecret()))) << "the secret in clear";
    EXPECT_FALSE(text.contains(QByteArray::fromStdString(rig_->files().p12Password))) << "the password in clear";
    // The marker in front of the value tells a sealed secret from one in clear text.
    EXPECT_TRUE(text.contains("edClientSecret: " + QByteArray(kProtectedPasswordMarker)));
    EXPECT_TRUE(std::filesystem::exists(folder.filePath("data/Dovrel/password.key").toStdString()));

    // A second dialog on the same file. Its account equals the one typed in only if the secrets
    // were unsealed again and no field was lost.
    openDialog();
    EXPECT_EQ(dialog->Account(), account);
    EXPECT_EQ(in<QLineEdit>("edClientSecret")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(in<QLineEdit>("edSenhaCertificado")->echoMode(), QLineEdit::Password);
    // The placeholder offers the window's key even though this account has one of its own: an
    // empty field means charges go to the window's key.
    EXPECT_EQ(in<QLineEdit>("edChaveRecebedora")->placeholderText(), kWindowKey);
    // What dovrel-cli and the window's checks take from it.
    const auto resolved = PspAccountStore(configFile()).account(StoredConfig::read(configFile()));
    // An assertion and not an expectation, because the lines below dereference the result.
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->clientSecret, rig_->clientSecret());
    EXPECT_EQ(resolved->tls.clientCertificate->password, rig_->files().p12Password);
    EXPECT_EQ(resolved->pixKey, "loja@exemplo.com.br");

    // Cancelled, nothing changes.
    in<QLineEdit>("edClientId")->setText(QStringLiteral("outro-cliente"));
    // The changed client ID exists only in the field. The file must afterwards equal, byte for
    // byte, what the save left.
    QTest::mouseClick(in("btnCancelar"), Qt::LeftButton);
    EXPECT_EQ(configText(), text);
}

TEST_F(PspAccountDialogTest, AFileThatCannotBeWrittenIsToldAndTheDialogStays)
{
    // A directory takes the file's name, so no file can be written there. Unlike a read-only
    // permission, this also holds when the tests run as root.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Config.cfg")));
    openDialog();
    fill(rigAccount());
    QTest::mouseClick(in("btnSalvar"), Qt::LeftButton);
    // The dialog must not close on a failed save, or what the user typed would be lost with it.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_THAT(in<QLabel>("lbResultado")->text().toStdString(), HasSubstr("Não foi possível gravar "));
}

// Each PSP asks for what it needs: "Outro" its addresses, Banco do Brasil its application key,
// a PEM certificate its key file; the addresses of a PSP of the table show in their place.
TEST_F(PspAccountDialogTest, FieldsFollowThePspAndTheCertificateKind)
{
    openDialog();
    // The PSP alone decides on the addresses and the application key, the certificate's extension
    // alone on the key file. "cliente.PFX" shows that capitals make no difference, and an empty
    // certificate asks for no key.
    const struct {
        const char* psp;
        const char* certificate;
        bool addresses, appKey, keyFile;
    } cases[] = {
        {"Nenhum", "", false, false, false},
        {"Outro", "cliente.p12", true, false, false},
        {"Banco do Brasil", "cliente.PFX", false, true, false},
        {"Efí", "cliente.pem", false, false, true},
        {"Sicoob", "cliente.crt", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.psp);
        choosePsp(QString::fromUtf8(c.psp));
        in<QLineEdit>("edCertificado")->setText(QString::fromLatin1(c.certificate));
        EXPECT_EQ(in("edPspApi")->isEnabled(), c.addresses);
        EXPECT_EQ(in("edPspToken")->isEnabled(), c.addresses);
        EXPECT_EQ(in("edChaveAplicativo")->isEnabled(), c.appKey);
        EXPECT_EQ(in("edChaveCertificado")->isEnabled(), c.keyFile);
        EXPECT_EQ(in("btnChaveCertificado")->isEnabled(), c.keyFile);
    }
    // A PSP of the table shows its address as a placeholder and not as text, so it follows the
    // environment: the second entry switches from the pix host to the pix-h one.
    choosePsp(QStringLiteral("Efí"));
    EXPECT_EQ(in<QLineEdit>("edPspApi")->placeholderText(), "https://pix.api.efipay.com.br/v2");
    in<QComboBox>("cbAmbiente")->setCurrentIndex(1);
    EXPECT_EQ(in<QLineEdit>("edPspApi")->placeholderText(), "https://pix-h.api.efipay.com.br/v2");

    // The chooser's file goes into its field.
    dialog->SetFileChooser([](QWidget*, const QString& caption, const QStringList& filters) {
        // Stands in for the file dialog and returns at once. The path need not exist, since only
        // the field's text and its extension matter here.
        EXPECT_EQ(caption, "Certificado do cliente");
        EXPECT_EQ(filters.value(0), "Certificado (*.p12 *.pfx *.pem *.crt)");
        return QStringLiteral("/home/loja/banco.pem");
    });
    QTest::mouseClick(in("btnCertificado"), Qt::LeftButton);
    EXPECT_EQ(in<QLineEdit>("edCertificado")->text(), "/home/loja/banco.pem");
    EXPECT_TRUE(in("edChaveCertificado")->isEnabled());
}

TEST_F(PspAccountDialogTest, IsUsedFromTheKeyboardNamedForScreenReadersAndReadableInEveryTheme)
{
    openDialog();
    int named = 0;
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
        // Left out are nameless widgets, Qt's own inner parts (names starting with qt_), hidden
        // ones, and the scroll area, which only holds the others.
        if (control->objectName().isEmpty() || control->objectName().startsWith("qt_") || !control->isVisible()
            || control->objectName() == "scrollCampos")
            continue;
        ++named;
        EXPECT_FALSE(heardName(control).isEmpty()) << control->objectName().toStdString();
    }
    // Without a lower bound the loop would also pass if it found no control at all.
    EXPECT_GE(named, 17);
    EXPECT_EQ(heardName(in("edClientSecret")), "Client secret");
    EXPECT_EQ(heardName(in("btnCertificado")), "Escolher: Certificado do cliente");

    // No two captions share an Alt letter.
    std::map<QChar, QString> letters;
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
        QString caption;
        if (auto* label = qobject_cast<QLabel*>(control))
            caption = label->text();
        else if (auto* button = qobject_cast<QPushButton*>(control))
            caption = button->text();
        // The character after the first & is the Alt letter. Captions without an &, or with one as
        // their last character, have none and are skipped.
        const int mark = caption.indexOf(QLatin1Char('&'));
        if (mark < 0 || mark + 1 >= caption.size())
            continue;
        // Alt+T and Alt+t are the same shortcut, so letters are compared in lower case.
        const QChar letter = caption.at(mark + 1).toLower();
        // The streamed part is evaluated only when the expectation fails, so letters[letter] names
        // the earlier caption and adds no entry of its own.
        EXPECT_FALSE(letters.count(letter)) << caption.toStdString() << " and " << letters[letter].toStdString();
        letters[letter] = caption;
    }
    EXPECT_GE(letters.size(), 13u);

    // Tab walks the fields in their order down to the buttons (disabled ones passed by).
    choosePsp(QStringLiteral("Outro"));
    QStringList order{"cbPsp"};
    in("cbPsp")->setFocus(Qt::TabFocusReason);
    // Ends when the focus is back on cbPsp. The size test lets the loop start, since the list
    // already begins with that name, and 30 steps bound it if the focus never returns.
    for (int step = 0; step < 30 && (order.size() == 1 || order.last() != "cbPsp"); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    // With "Outro" and no certificate, the application key and the key file with its button are
    // disabled and so missing from the list. The closing cbPsp shows that the walk wraps round.
    EXPECT_EQ(order, (QStringList{"cbPsp", "cbAmbiente", "edPspApi", "edPspToken", "edClientId", "edClientSecret",
                                  "edCertificado", "btnCertificado", "edSenhaCertificado", "edCaPsp", "btnCaPsp",
                                  "edChaveRecebedora", "btnTestar", "btnSalvar", "btnCancelar", "cbPsp"}));

    // Alt+T tests; what it says reads on every theme, problems included.
    QSignalSpy finished(dialog.get(), &PspAccountDialog::TestFinished);
    QTest::keyClick(dialog.get(), Qt::Key_T, Qt::AltModifier);
    ASSERT_TRUE(finished.wait(5000)); // a mnemonic clicks as an animated click does
    // "Outro" was chosen above and no address typed, so the answer is a problem, found without the
    // rig. Its text is what the themes below are checked with.
    EXPECT_THAT(finished.first().at(0).toString().toStdString(), HasSubstr("informe o endereço da API"));
    // The list is built before the first theme is applied, so its last entry is the palette the
    // application had at the start.
    for (const auto& palette : {darkPalette(), highContrastPalette(), QApplication::palette()}) {
        const ApplicationPalette theme(palette);
        EXPECT_THAT(unreadableTexts(dialog.get()), IsEmpty());
    }
    // Sent to the control that has the focus, not to the dialog: Escape must get through from
    // wherever the user is.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

// Alt+P opens the dialog on the window's Config.cfg and key; at start, a certificate that
// ends within 30 days is told once.
TEST_F(PspAccountDialogTest, TheWindowOpensTheDialogAndTellsACertificateThatEnds)
{
    StoredPspAccount account = rigAccount();
    account.certificateFile = rig_->files().expiringClientP12;
    // Saving through the store writes the entries as the dialog would, secrets sealed, without
    // opening a dialog.
    PspAccountStore(configFile()).save(account);
    // writeSettings is given all the lines, so those just saved are read back and handed over
    // again with the window's key added.
    writeSettings(QString::fromUtf8(configText()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                  << QStringLiteral("edChavePix: 12345678909"));
    open();
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_THAT(messages[0].toStdString(), HasSubstr("O certificado do cliente vence em "));
    // Showing the window a second time must not repeat the start's message; the count stays at 1.
    form->hide();
    form->show();
    EXPECT_EQ(messages.size(), 1) << "told once a run";

    StoredPspAccount shown;
    // Called with the dialog that the window opens. The account is copied while that dialog still
    // exists, and Rejected closes it as a cancel would, so nothing is saved.
    dialogs = [&shown](QDialog& opened) {
        auto* account = dynamic_cast<PspAccountDialog*>(&opened);
        EXPECT_NE(account, nullptr);
        if (account)
            shown = account->Account();
        return int(QDialog::Rejected);
    };
    QTest::keyClick(form.get(), Qt::Key_P, Qt::AltModifier);
    // The shortcut works through an animated click, so the dialog opens a little later; the wait
    // ends as soon as one dialog has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogsRun == 1; }, 2000));
    EXPECT_EQ(shown, account);
    // The window goes before the file changes, so that the next open() is a new start which reads
    // the new account.
    form.reset();

    // A certificate valid for a year says nothing.
    account.certificateFile = rig_->files().clientP12;
    // Only the certificate differs from the first start, so the silence below comes from its later
    // end.
    PspAccountStore(configFile()).save(account);
    messages.clear();
    open();
    EXPECT_THAT(messages, IsEmpty());
}

// The window works with the account it keeps: taken at start, and again when the dialog closes;
// an account that is not complete is told and none is used.
TEST_F(PspAccountDialogTest, TheWindowTakesTheStoredAccountAtStartAndAfterTheDialog)
{
    // The window has a key but no account, so the charge box must start disabled.
    writeSettings({QStringLiteral("edChavePix: 12345678909")});
    open();
    auto* charge = form->findChild<QWidget*>(QStringLiteral("chkCobranca"));
    ASSERT_NE(charge, nullptr);
    EXPECT_FALSE(charge->isEnabled()) << "no account yet";

    // Does what a user's save in the dialog does to the file, then reports Accepted. The window
    // can learn of the account only by reading Config.cfg again.
    dialogs = [this](QDialog&) {
        PspAccountStore(configFile()).save(rigAccount());
        return int(QDialog::Accepted);
    };
    QTest::keyClick(form.get(), Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogsRun == 1; }, 2000));
    EXPECT_TRUE(charge->isEnabled()) << "the account saved is taken";
    form.reset();

    open();
    // Looked up anew because the old pointer died with the first window.
    charge = form->findChild<QWidget*>(QStringLiteral("chkCobranca"));
    EXPECT_TRUE(charge->isEnabled()) << "and taken at start";
    form.reset();

    // The store saves this account although it lacks its client ID; the gap is found when the
    // window takes the account at start.
    StoredPspAccount incomplete = rigAccount();
    incomplete.clientId.clear();
    PspAccountStore(configFile()).save(incomplete);
    messages.clear();
    open();
    EXPECT_FALSE(form->findChild<QWidget*>(QStringLiteral("chkCobranca"))->isEnabled());
    // Asserted so that messages[0] exists when it is read.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_THAT(messages[0].toStdString(), HasSubstr("informe o client ID"));
}

} // namespace
