/*
 * Builds the account form, fills it from the stored account, and tests or saves what the fields
 * hold. The constructor creates the controls, loads the values, then runs the two slots that
 * enable fields by PSP, environment and certificate file. TestConnection and Save both start from
 * Account(), so a test uses the fields as they stand, saved or not. The test works on its own copy
 * of the account away from the widgets, and its outcome comes back through FinishTest. Messages
 * reach the label through ShowResult, and closing goes through done(), which stops a running test
 * first.
 */
#include "app/PspAccountDialog.h"

#include "account/StoredPspAccount.h"
#include "net/CertificateExpiry.h"
#include "psp/PaymentReading.h"
#include "psp/PspClient.h"
#include "ui/PaletteRules.h"
#include "ui/ThemeColors.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

// The PSP's API is not reachable without a PSP: the first item chooses none.
constexpr const char* kNoPsp = "Nenhum";
// Room left around the dialog for its frame and title bar.
constexpr QSize kFrameAllowance(16, 40);
// Wide enough for an API's address and a certificate's path.
constexpr int kPreferredFieldWidth = 360;
// 60 × 60 × 1000, in milliseconds because it is subtracted from utcMillisecondsNow().
constexpr std::int64_t kLastHourMs = 3'600'000;

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Blanks at both ends go, so a pasted " abc " becomes "abc". Account() goes around this for the
// two secrets.
std::string utf8(const QString& text)
{
    return text.trimmed().toUtf8().toStdString();
}

// The chooser used until SetFileChooser sets another. It returns an empty string when cancelled,
// which AddFileField takes as "leave the field alone".
QString openFile(QWidget* parent, const QString& caption, const QStringList& filters)
{
    return QFileDialog::getOpenFileName(parent, caption, {}, filters.join(QStringLiteral(";;")));
}

// Plain values, so that the outcome can be copied into the function that the worker hands back.
struct TestOutcome {
    QString text;
    bool worked = false;
};

// What "Testar conexão" finds, on the worker thread: a token and the last hour's Pix, then
// the certificate's end when it is near.
TestOutcome testConnection(const PspAccount& account, const std::atomic<bool>* stop)
{
    TestOutcome outcome;
    try {
        // Built inside the try, so a failure to set up the client is told in the same way as a
        // failed request.
        PspClient client(account, stop);
        // Read once, so that both ends of the period come from the same instant and it is exactly
        // one hour long.
        const std::int64_t now = utcMillisecondsNow();
        const std::size_t received = client.receivedPix(now - kLastHourMs, now).size();
        // The singular is for exactly 1; an hour with no payment takes the plural, "0 Pix
        // recebidos", and still counts as a working connection.
        outcome.text = received == 1 ? QStringLiteral("Conexão OK: token obtido e 1 Pix recebido na última hora.")
                                     : QStringLiteral("Conexão OK: token obtido e %1 Pix recebidos na última hora.").arg(received);
        // Set last: an exception from the client or from the reading leaves it false.
        outcome.worked = true;
    } catch (const std::exception& error) {
        outcome.text = QString::fromUtf8(error.what());
    }
    // Looked at after a failed connection too, so the error text can be followed by the warning
    // about the certificate's end.
    if (account.tls.clientCertificate) {
        try {
            const auto end = certificateValidUntil(*account.tls.clientCertificate);
            if (const auto warning = certificateExpiryWarning(end, std::chrono::system_clock::now()))
                outcome.text += QLatin1Char('\n') + fromUtf8(*warning);
        } catch (const std::runtime_error& error) {
            // After a failed connection the text already holds an error, so a certificate that
            // cannot be read is told only when the rest worked.
            if (outcome.worked)
                outcome.text += QLatin1Char('\n') + QString::fromUtf8(error.what());
        }
    }
    return outcome;
}

} // namespace

PspAccountDialog::PspAccountDialog(std::filesystem::path configFile, const QString& windowKey, QWidget* parent)
    : QDialog(parent), mConfigFile(std::move(configFile)), mWindowKey(windowKey), mFileChooser(openFile)
{
    setWindowTitle(QStringLiteral("Conta Pix (API)"));
    CreateControls(windowKey);
    // Needs the controls to exist, since it writes straight into them.
    Load();
    // Called directly because the widgets signal only changes: an account with the first PSP and
    // no certificate file changes nothing in a new form, and the enabled states would stay unset.
    ShowPsp();
    ShowCertificateKind();
}

// Covers a dialog destroyed without done(). The test's functions hold this dialog's pointer, so
// the test must stop while the members and buttons still exist.
PspAccountDialog::~PspAccountDialog()
{
    StopTest();
}

void PspAccountDialog::CreateControls(const QString& windowKey)
{
    auto* fields = new QWidget;
    auto* form = new QFormLayout(fields);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);

    cbPsp = new QComboBox(fields);
    // The empty data is the id of "no PSP": Load() finds this item for an empty pspId, and
    // Account() gives the empty id back.
    cbPsp->addItem(QString::fromLatin1(kNoPsp), QString());
    for (const PspProfile& profile : kPspProfiles)
        cbPsp->addItem(fromUtf8(std::string(profile.name)), fromUtf8(std::string(profile.id)));
    cbPsp->setAccessibleName(QStringLiteral("PSP"));
    auto* caption = new QLabel(QStringLiteral("&PSP"), fields);
    caption->setBuddy(cbPsp);
    form->addRow(caption, cbPsp);

    cbAmbiente = new QComboBox(fields);
    // The order counts: index 1 means sandbox in Load(), Account() and ShowPsp().
    cbAmbiente->addItems({QStringLiteral("Produção"), QStringLiteral("Homologação")});
    cbAmbiente->setAccessibleName(QStringLiteral("Ambiente"));
    caption = new QLabel(QStringLiteral("A&mbiente"), fields);
    caption->setBuddy(cbAmbiente);
    form->addRow(caption, cbAmbiente);

    edPspApi = AddField(form, QStringLiteral("Endereço da &API"), "edPspApi");
    edPspToken = AddField(form, QStringLiteral("Endereço do t&oken"), "edPspToken");
    edClientId = AddField(form, QStringLiteral("Client &ID"), "edClientId");
    edClientSecret = AddField(form, QStringLiteral("Client &secret"), "edClientSecret");
    edClientSecret->setEchoMode(QLineEdit::Password);
    edCertificado = AddFileField(form, QStringLiteral("Certificado do c&liente"), "edCertificado",
                                 QStringLiteral("Certificado do cliente"),
                                 {QStringLiteral("Certificado (*.p12 *.pfx *.pem *.crt)"), QStringLiteral("Todos os arquivos (*)")});
    edChaveCertificado = AddFileField(form, QStringLiteral("Chave do certi&ficado"), "edChaveCertificado",
                                      QStringLiteral("Chave do certificado"),
                                      {QStringLiteral("Chave PEM (*.key *.pem)"), QStringLiteral("Todos os arquivos (*)")});
    edSenhaCertificado = AddField(form, QStringLiteral("Se&nha do certificado"), "edSenhaCertificado");
    edSenhaCertificado->setEchoMode(QLineEdit::Password);
    edCaPsp = AddFileField(form, QStringLiteral("Arquivo de &CA (opcional)"), "edCaPsp", QStringLiteral("Arquivo de CA"),
                           {QStringLiteral("Certificados PEM (*.pem *.crt)"), QStringLiteral("Todos os arquivos (*)")});
    edChaveAplicativo = AddField(form, QStringLiteral("C&have de aplicativo"), "edChaveAplicativo");
    edChaveRecebedora = AddField(form, QStringLiteral("Chave Pix &recebedora"), "edChaveRecebedora");
    edChaveRecebedora->setPlaceholderText(windowKey);
    edChaveRecebedora->setToolTip(QStringLiteral("Vazia: a chave da janela principal"));
    // Half the preferred width, 180 pixels, keeps the address field usable when the dialog is
    // narrowed, as there is no horizontal scroll bar.
    edPspApi->setMinimumWidth(kPreferredFieldWidth / 2);

    // The fields scroll where the screen is too small for them all.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollCampos"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of fields, which was created without a parent.
    scroll->setWidget(fields);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes from field to field, scrolling each into view

    lbResultado = new QLabel(this);
    lbResultado->setObjectName(QStringLiteral("lbResultado"));
    lbResultado->setWordWrap(true);
    // Messages can carry text from exceptions; plain text shows a "<" in them as it is instead of
    // reading it as markup.
    lbResultado->setTextFormat(Qt::PlainText);
    lbResultado->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbResultado->setAccessibleName(QStringLiteral("Resultado"));
    addPaletteRule(lbResultado, [this](QPalette& shown) {
        if (mResultIsProblem)
            setThemedTextColor(shown, QPalette::WindowText, QPalette::Window, kProblemTextColor);
    });
    lbResultado->hide();

    btnTestar = new QPushButton(QStringLiteral("&Testar conexão"), this);
    btnTestar->setObjectName(QStringLiteral("btnTestar"));
    btnTestar->setToolTip(QStringLiteral("Obtém um token e lê os Pix recebidos na última hora"));
    btnSalvar = new QPushButton(QStringLiteral("Sal&var"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    // Enter pressed in a text field saves.
    btnSalvar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnTestar);
    buttons->addStretch();
    buttons->addWidget(btnSalvar);
    buttons->addWidget(btnCancelar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(lbResultado);
    layout->addLayout(buttons);

    // Opens showing every field where the screen has room, else as much as fits.
    const QSize wanted(fields->sizeHint().width() + kPreferredFieldWidth / 2, fields->sizeHint().height());
    const QSize room = screen()->availableGeometry().size() - kFrameAllowance;
    // What the height needs besides the fields. A single spacing is enough because lbResultado is
    // hidden here, leaving two rows: the scroll area and the buttons.
    const int chrome = layout->contentsMargins().top() + layout->contentsMargins().bottom() + layout->spacing()
                       + buttons->sizeHint().height();
    // The screen limits the wish, and the minimum is applied last, so it wins over both. With 1024
    // × 600 available, room is 1008 × 560, and a wish of 600 × 700 opens at 600 × 560.
    resize(QSize(wanted.width(), wanted.height() + chrome).boundedTo(room).expandedTo(minimumSizeHint()));

    cbPsp->setObjectName(QStringLiteral("cbPsp"));
    cbAmbiente->setObjectName(QStringLiteral("cbAmbiente"));
    // Connected after everything is built: the first addItem moves cbPsp from index -1 to 0, and
    // ShowPsp would then use fields not yet created.
    connect(cbPsp, &QComboBox::currentIndexChanged, this, &PspAccountDialog::ShowPsp);
    connect(cbAmbiente, &QComboBox::currentIndexChanged, this, &PspAccountDialog::ShowPsp);
    connect(edCertificado, &QLineEdit::textChanged, this, &PspAccountDialog::ShowCertificateKind);
    connect(btnTestar, &QPushButton::clicked, this, &PspAccountDialog::TestConnection);
    connect(btnSalvar, &QPushButton::clicked, this, &PspAccountDialog::Save);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* PspAccountDialog::AddField(QFormLayout* form, const QString& caption, const char* name)
{
    auto* field = new QLineEdit(form->parentWidget());
    field->setObjectName(QLatin1String(name));
    auto* label = new QLabel(caption, form->parentWidget());
    // The buddy makes the "&" letter in the caption move the focus to the field.
    label->setBuddy(field);
    form->addRow(label, field);
    return field;
}

QLineEdit* PspAccountDialog::AddFileField(QFormLayout* form, const QString& caption, const char* name,
                                          const QString& chooserCaption, const QStringList& filters)
{
    QWidget* parent = form->parentWidget();
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    auto* choose = new QPushButton(QStringLiteral("..."), parent);
    // The "ed" prefix gives way to "btn": "edCertificado" gets "btnCertificado".
    // ShowCertificateKind finds a button by a name made here.
    choose->setObjectName(QStringLiteral("btn") + QLatin1String(name).mid(2));
    choose->setAccessibleName(QStringLiteral("Escolher: ") + chooserCaption);
    choose->setToolTip(choose->accessibleName());
    choose->setFixedWidth(choose->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 3);
    // mFileChooser is read at the click, so one set after construction is used. The caption and
    // filters are captured by copy because the connection outlives this call.
    connect(choose, &QPushButton::clicked, this, [this, field, chooserCaption, filters] {
        const QString file = mFileChooser(this, chooserCaption, filters);
        if (!file.isEmpty())
            field->setText(QDir::toNativeSeparators(file));
    });
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(choose);
    auto* label = new QLabel(caption, parent);
    label->setBuddy(field);
    form->addRow(label, row);
    return field;
}

void PspAccountDialog::SetFileChooser(FileChooser chooser)
{
    mFileChooser = std::move(chooser);
}

// When the store cannot be read, account keeps its default values: the fields are filled from
// those and the reason is shown below them.
void PspAccountDialog::Load()
{
    StoredPspAccount account;
    try {
        PspAccountStore store(mConfigFile);
        account = store.load();
        QStringList notices;
        for (const std::string& notice : store.takeNotices())
            notices << fromUtf8(notice);
        // Without notices the joined text is empty, and ShowResult hides the label.
        ShowResult(notices.join(QLatin1Char('\n')), true);
    } catch (const std::runtime_error& error) {
        ShowResult(QString::fromUtf8(error.what()), true);
    }
    const int psp = cbPsp->findData(fromUtf8(account.pspId));
    // findData gives -1 for an id that is not in the list, which becomes 0, "Nenhum".
    cbPsp->setCurrentIndex(std::max(psp, 0));
    cbAmbiente->setCurrentIndex(account.sandbox ? 1 : 0);
    edPspApi->setText(fromUtf8(account.baseUrl));
    edPspToken->setText(fromUtf8(account.tokenUrl));
    edClientId->setText(fromUtf8(account.clientId));
    edClientSecret->setText(fromUtf8(account.clientSecret));
    edCertificado->setText(fromUtf8(account.certificateFile));
    edChaveCertificado->setText(fromUtf8(account.certificateKeyFile));
    edSenhaCertificado->setText(fromUtf8(account.certificatePassword));
    edCaPsp->setText(fromUtf8(account.caFile));
    edChaveAplicativo->setText(fromUtf8(account.appKey));
    edChaveRecebedora->setText(fromUtf8(account.pixKey));
}

// Disabled fields are read as well, so text typed for one PSP stays in the account while another
// is chosen.
StoredPspAccount PspAccountDialog::Account() const
{
    StoredPspAccount account;
    account.pspId = utf8(cbPsp->currentData().toString());
    account.sandbox = cbAmbiente->currentIndex() == 1;
    account.baseUrl = utf8(edPspApi->text());
    account.tokenUrl = utf8(edPspToken->text());
    account.clientId = utf8(edClientId->text());
    // Secrets as typed: a blank may be part of one.
    account.clientSecret = edClientSecret->text().toUtf8().toStdString();
    account.certificateFile = utf8(edCertificado->text());
    account.certificateKeyFile = utf8(edChaveCertificado->text());
    account.certificatePassword = edSenhaCertificado->text().toUtf8().toStdString();
    account.caFile = utf8(edCaPsp->text());
    account.appKey = utf8(edChaveAplicativo->text());
    account.pixKey = utf8(edChaveRecebedora->text());
    return account;
}

// Goes by the id kept as the item's data, not by the name shown. ShowPsp allows for a null result.
const PspProfile* PspAccountDialog::ChosenProfile() const
{
    return pspProfile(utf8(cbPsp->currentData().toString()));
}

// Changes enabled states and placeholders but clears no text, so switching the PSP back and forth
// loses nothing typed.
void PspAccountDialog::ShowPsp()
{
    const PspProfile* profile = ChosenProfile();
    // A PSP of the table has its addresses; "Outro" has them typed in.
    const bool typed = profile && profile->baseUrl.empty();
    const bool sandbox = cbAmbiente->currentIndex() == 1;
    for (QLineEdit* field : {edPspApi, edPspToken})
        field->setEnabled(typed);
    edPspApi->setPlaceholderText(typed || !profile ? QStringLiteral("https://...")
                                                   : fromUtf8(std::string(sandbox ? profile->sandboxBaseUrl : profile->baseUrl)));
    edPspToken->setPlaceholderText(typed || !profile ? QStringLiteral("https://...")
                                                     : fromUtf8(std::string(sandbox ? profile->sandboxTokenUrl : profile->tokenUrl)));
    edChaveAplicativo->setEnabled(profile && profile->extraFrom == ExtraFrom::AppKey);
    edChaveAplicativo->setPlaceholderText(profile && profile->extraFrom == ExtraFrom::AppKey
                                              ? fromUtf8(std::string(profile->extraName))
                                              : QString());
}

void PspAccountDialog::ShowCertificateKind()
{
    // A bundle holds its key; a PEM certificate may have it in a file of its own.
    const QString file = edCertificado->text().trimmed();
    // The empty field is ruled out first, so the format is asked only of an actual file name.
    const bool pem = !file.isEmpty() && clientCertificateFormatOf(utf8(file)) == ClientCertificateFormat::Pem;
    edChaveCertificado->setEnabled(pem);
    // The name is the one AddFileField makes from "edChaveCertificado". Change both together: the
    // pointer is used without a null check.
    findChild<QPushButton*>(QStringLiteral("btnChaveCertificado"))->setEnabled(pem);
}

void PspAccountDialog::ShowResult(const QString& text, bool problem)
{
    // Set before applyPaletteRules, because the label's rule reads this flag to decide on the
    // problem colour.
    mResultIsProblem = problem;
    applyPaletteRules(lbResultado);
    lbResultado->setText(text);
    lbResultado->setAccessibleDescription(text);
    // An empty text takes the label away, so it leaves no blank row.
    lbResultado->setVisible(!text.isEmpty());
}

void PspAccountDialog::TestConnection()
{
    // A second call during a test is ignored, without a TestFinished of its own. The other early
    // exits below do emit it.
    if (mTest.Running())
        return;
    std::optional<PspAccount> account;
    try {
        // The window's key goes along for an account whose receiving key is empty.
        account = storedPspAccount(Account(), utf8(mWindowKey));
    } catch (const std::runtime_error& error) {
        ShowResult(QString::fromUtf8(error.what()), true);
        emit TestFinished(lbResultado->text(), false);
        return;
    }
    if (!account) {
        ShowResult(QStringLiteral("Escolha o PSP da conta."), true);
        emit TestFinished(lbResultado->text(), false);
        return;
    }
    ShowResult(QStringLiteral("Testando a conexão com o PSP..."), false);
    btnTestar->setEnabled(false);
    // The job owns its account and touches no widget, so editing the fields meanwhile does not
    // affect it. What concerns the dialog is left to the function it returns.
    mTest.Start([this, account = std::move(*account)](const std::atomic<bool>* stop) {
        const TestOutcome outcome = testConnection(account, stop);
        return std::function<void()>([this, outcome] { FinishTest(outcome.text, outcome.worked); });
    });
}

void PspAccountDialog::FinishTest(const QString& text, bool worked)
{
    btnTestar->setEnabled(true);
    ShowResult(text, !worked);
    emit TestFinished(text, worked);
}

// Shows no result and emits no TestFinished itself; it only gives back the button that
// TestConnection disabled.
void PspAccountDialog::StopTest()
{
    if (!mTest.Running())
        return;
    mTest.Stop();
    btnTestar->setEnabled(true);
}

void PspAccountDialog::Save()
{
    // Declared outside the try so that its notices can still be taken after save() throws.
    PspAccountStore store(mConfigFile);
    try {
        store.save(Account());
    } catch (const std::runtime_error& error) {
        // Kept even though the save failed: the dialog stays open, and the window can still read
        // these notices if the user then cancels.
        for (const std::string& notice : store.takeNotices())
            mNotices << fromUtf8(notice);
        ShowResult(QString::fromUtf8(error.what()), true);
        return;
    }
    for (const std::string& notice : store.takeNotices())
        mNotices << fromUtf8(notice);
    // Leads to done(), so a test still running is stopped here too.
    accept();
}

void PspAccountDialog::done(int result)
{
    // Before the base class, whose done() hides the dialog and emits finished, after which the
    // owner may delete it.
    StopTest();
    QDialog::done(result);
}
