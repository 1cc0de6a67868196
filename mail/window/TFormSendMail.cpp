/*
 * Shows a dialog that collects mail server settings, a recipient and an HTML template, then mails
 * a payment code together with its picture. The constructor builds the controls, the first show
 * event loads the stored fields and writes the picture to disk, and closing writes the fields
 * back. A send copies the fields into plain structures on the window's thread and runs
 * SmtpClient::send on a worker thread, whose log lines and end come back through queued signals.
 * While mSendThread is set, a second send and closing are both refused.
 */
#include "mail/window/TFormSendMail.h"

#include "config/ConfigFile.h"
#include "config/LostCharacters.h"
#include "mail/core/HtmlTemplate.h"
#include "mail/core/PaymentMailText.h"
#include "mail/core/TransmissionLog.h"
#include "picture/FileWriting.h"
#include "picture/PixPicture.h"
#include "secrets/PasswordProtection.h"
#include "secrets/PasswordStore.h"
#include "ui/FieldName.h"
#include "ui/PaletteRules.h"
#include "ui/ReadOnlyField.h"
#include "ui/ScreenFit.h"
#include "ui/ThemeColors.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QThread>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace {

// Least size of the content in pixels. buildControls() raises either value when the font needs
// more room, and growToFont() can add height later.
constexpr int kDesignedWidth = 451;
constexpr int kDesignedHeight = 549;

// Masked passwords show one "*" per character, whatever the platform style uses.
class AsteriskPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Answers this one hint itself; the others go on to the base style, so the field keeps the
        // platform's look.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A port: digits alone, up to the highest port; 0 and an empty field wait for more digits.
class PortValidator : public QValidator {
public:
    using QValidator::QValidator;

    // Runs on each edit of the field: Invalid refuses the keystroke, Intermediate lets it stand as
    // unfinished. So "" and "0" may stay while typing, "587" is Acceptable, and "70000" is refused
    // at its last digit.
    State validate(QString& input, int&) const override
    {
        if (input.isEmpty())
            return Intermediate;
        // Compares with '0' to '9' directly, so that signs, blanks and digits of other scripts are
        // refused; toInt() alone would let "+25" through.
        if (!std::all_of(input.begin(), input.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; }))
            return Invalid;
        // More than five characters count as too high without being converted, because toInt()
        // returns 0 on overflow and a huge number would then pass as Intermediate. Leading zeros
        // count too: "000587" is refused.
        const int port = input.size() > 5 ? kMaxSmtpPort + 1 : input.toInt();
        return port > kMaxSmtpPort ? Invalid : port < kMinSmtpPort ? Intermediate : Acceptable;
    }
};

QLineEdit* makeReadOnlyEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    makeReadOnlyField(edit);
    return edit;
}

// The buddy ties the caption to its field: a mnemonic in the caption would move the focus there,
// and assistive tools can name the field by it.
QLabel* makeLabel(const QString& caption, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    // One line at the usual font; a wider font wraps it rather than widen the window.
    label->setWordWrap(true);
    return label;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    // The colour is captured by value, since the caller's object may be a temporary that is gone
    // when the rule is applied again.
    addPaletteRule(widget, [color](QPalette& shown) {
        setThemedTextColor(shown, QPalette::WindowText, QPalette::Window, color);
    });
}

} // namespace

// Uses the one folder both for the settings file and for the picture.
TFormSendMail::TFormSendMail(const QString& code, const QImage& picture, const std::filesystem::path& folder,
                             QWidget* parent)
    : TFormSendMail(code, picture, SettingsFolders{folder, folder}, parent)
{
}

// Smtp gets the dialog as its parent, which deletes it in the QObject base destructor, after the
// dialog's own destructor body and members are done.
TFormSendMail::TFormSendMail(const QString& code, const QImage& picture, const SettingsFolders& folders,
                             QWidget* parent)
    : QDialog(parent), mCode(code), mPicture(picture), mFolders(folders),
      mPasswords(std::make_unique<PasswordStore>()), Smtp(new SmtpClient(this))
{
    // The controls come first because LogEmail() writes to mLogMemo, which has to exist before a
    // log line can arrive.
    buildControls();
    connectSmtpLog(*Smtp, this, [this](const QString& line) { LogEmail(line); });
}

TFormSendMail::~TFormSendMail()
{
    // The worker uses this dialog and its Smtp, so neither may go before it ends. Destroying a
    // QThread that still runs would also abort the program.
    if (mSendThread)
        mSendThread->wait(); // bounded by the connection and reply timeouts
}

void TFormSendMail::buildControls()
{
    setWindowTitle(QStringLiteral("Envio de QrCode via E-mail"));
    mClient = new QWidget;
    scrollingClient(*this, mClient);

    pgEmail = new QTabWidget(mClient);
    TabSheet1 = buildDetailsPage();
    pgEmail->addTab(TabSheet1, QStringLiteral("Detalhes"));

    TabSheet2 = new QWidget(pgEmail);
    memEmailMSG = new QPlainTextEdit(TabSheet2);
    memEmailMSG->setLineWrapMode(QPlainTextEdit::NoWrap);
    memEmailMSG->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memEmailMSG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The editor works with plain line feeds; HTMLEmailSend() turns them into CR LF when it builds
    // the message.
    memEmailMSG->setPlainText(defaultHtmlTemplateLines().join(QLatin1Char('\n')));
    auto* messageLayout = new QVBoxLayout(TabSheet2);
    messageLayout->addWidget(memEmailMSG);
    const QString messageCaption = QStringLiteral("Mensagem");
    pgEmail->addTab(TabSheet2, messageCaption);
    // The page's caption is the template's only label.
    memEmailMSG->setAccessibleName(messageCaption);

    Panel1 = new QFrame(mClient);
    Label5 = new QLabel(QStringLiteral("Leia com atenção: ative o envio por app \n"
                                       "de terceiros  em  seu servidor / \"menos seguras no GMail\" \n"
                                       "Informe-se !!!!!!!!!!"),
                        Panel1);
    Label5->setWordWrap(true);
    setTextColor(Label5, Qt::red);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), Panel1);
    // accept() leads to done(), so this button saves the fields and is held back by a running send
    // just like the other ways of closing.
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->addWidget(Label5, 1);
    panelLayout->addWidget(btnFechar, 0, Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(mClient);
    layout->addWidget(pgEmail, 1);
    layout->addWidget(Panel1);
    // 451 × 549 as designed; larger only where the font needs it, so that nothing is cut.
    mClient->ensurePolished();
    // The wider of the design and the layout's minimum wins: a minimum of 430 gives 451, one of
    // 480 gives 480.
    const int width = std::max(kDesignedWidth, layout->totalMinimumSize().width());
    // The pages at their least; below them the warning in as many lines as that width makes it.
    const QMargins margins = layout->contentsMargins();
    // Added up by hand because the height of Panel1 depends on the width: Label5 wraps, so its
    // line count is known only once the side margins are taken off the chosen width.
    const int height = margins.top() + pgEmail->minimumSizeHint().height() + layout->spacing()
                       + Panel1->heightForWidth(width - margins.left() - margins.right()) + margins.bottom();
    mClient->setFixedSize(width, std::max(kDesignedHeight, height));
    fitToScreen(*this, mClient->size(), false);

    Smtp->setObjectName(QStringLiteral("Smtp"));
    // Has to stay after both pages are built, since the list copies the pointers as they are now;
    // a control created later would be a null pointer here.
    for (const auto& [control, name] : {
        std::pair<QObject*, const char*>{pgEmail, "pgEmail"},
        std::pair<QObject*, const char*>{TabSheet1, "TabSheet1"},
        std::pair<QObject*, const char*>{TabSheet2, "TabSheet2"},
        std::pair<QObject*, const char*>{GroupBox1, "GroupBox1"},
        std::pair<QObject*, const char*>{GroupBox2, "GroupBox2"},
        std::pair<QObject*, const char*>{edLogin, "edLogin"},
        std::pair<QObject*, const char*>{edSenha, "edSenha"},
        std::pair<QObject*, const char*>{edRemetente, "edRemetente"},
        std::pair<QObject*, const char*>{edSMTP, "edSMTP"},
        std::pair<QObject*, const char*>{edPorta, "edPorta"},
        std::pair<QObject*, const char*>{chkSSL, "chkSSL"},
        std::pair<QObject*, const char*>{cbShowSenha, "cbShowSenha"},
        std::pair<QObject*, const char*>{edReceipt, "edReceipt"},
        std::pair<QObject*, const char*>{edAssunto, "edAssunto"},
        std::pair<QObject*, const char*>{edImageQrCode, "edImageQrCode"},
        std::pair<QObject*, const char*>{edCodigoQrCode, "edCodigoQrCode"},
        std::pair<QObject*, const char*>{btnSendMail, "btnSendMail"},
        std::pair<QObject*, const char*>{mLogMemo, "mLogMemo"},
        std::pair<QObject*, const char*>{memEmailMSG, "memEmailMSG"},
        std::pair<QObject*, const char*>{Panel1, "Panel1"},
        std::pair<QObject*, const char*>{Label5, "Label5"},
        std::pair<QObject*, const char*>{btnFechar, "btnFechar"}}) {
        control->setObjectName(QLatin1String(name));
    }
}

QWidget* TFormSendMail::buildDetailsPage()
{
    // Made without a parent; addTab() in buildControls() takes it over.
    auto* page = new QWidget;
    GroupBox1 = new QGroupBox(QStringLiteral("Configurações"), page);

    // The texts given to the stored fields here are also their defaults: FormShow() passes the
    // current text as the fallback for a key that the settings file lacks.
    edLogin = new QLineEdit(QStringLiteral("seu.email@exemplo.com.br"), GroupBox1);
    edSenha = new QLineEdit(QString(), GroupBox1);
    edSenha->setEchoMode(QLineEdit::Password);
    auto* asterisks = new AsteriskPasswordStyle;
    // setStyle() does not take ownership, so the style is made a child of the field and is deleted
    // with it.
    asterisks->setParent(edSenha);
    edSenha->setStyle(asterisks);
    cbShowSenha = new QCheckBox(QStringLiteral("Exibir"), GroupBox1);
    connect(cbShowSenha, &QCheckBox::toggled, this, &TFormSendMail::cbShowSenhaClick);
    // Only a login that is no address needs the sender named apart.
    edRemetente = new QLineEdit(QString(), GroupBox1);
    edRemetente->setPlaceholderText(QStringLiteral("seu.email@exemplo.com.br"));
    // Set by hand to match the default login, which is an address: that text was given before
    // textChanged was connected, so edLoginChange() has not run for it.
    edRemetente->setEnabled(false);
    connect(edLogin, &QLineEdit::textChanged, this, &TFormSendMail::edLoginChange);
    edSMTP = new QLineEdit(QStringLiteral("smtp.gmail.com"), GroupBox1);
    edPorta = new QLineEdit(QStringLiteral("587"), GroupBox1);
    edPorta->setValidator(new PortValidator(edPorta));
    chkSSL = new QCheckBox(QStringLiteral("Usar SSL"), GroupBox1);
    chkSSL->setChecked(true);
    edReceipt = new QLineEdit(QStringLiteral("destinatario@exemplo.com.br"), GroupBox1);
    edAssunto = new QLineEdit(QString::fromUtf8(kDefaultSubject), GroupBox1);
    edImageQrCode = makeReadOnlyEdit(GroupBox1);
    edCodigoQrCode = makeReadOnlyEdit(GroupBox1);
    btnSendMail = new QPushButton(QStringLiteral("&Enviar"), GroupBox1);
    connect(btnSendMail, &QPushButton::clicked, this, &TFormSendMail::btnSendMailClick);

    auto* smtpLabel = makeLabel(QStringLiteral("Servidor SMTP *"), edSMTP, GroupBox1);
    setTextColor(smtpLabel, Qt::red);

    // Three columns, with captions in even rows and their fields in the odd row below. The third
    // column holds the check boxes and the send button, and wider fields span into it.
    auto* grid = new QGridLayout(GroupBox1);
    // Each caption close above its field, so that the fields keep their height in 451 × 549.
    grid->setVerticalSpacing(2);
    grid->addWidget(makeLabel(QStringLiteral("Login"), edLogin, GroupBox1), 0, 0);
    grid->addWidget(makeLabel(QStringLiteral("Senha"), edSenha, GroupBox1), 0, 1);
    grid->addWidget(edLogin, 1, 0);
    grid->addWidget(edSenha, 1, 1);
    grid->addWidget(cbShowSenha, 1, 2);
    grid->addWidget(makeLabel(QStringLiteral("E-mail do remetente (se o login não for um e-mail)"), edRemetente,
                              GroupBox1),
                    2, 0, 1, 3);
    grid->addWidget(edRemetente, 3, 0, 1, 2);
    grid->addWidget(smtpLabel, 4, 0);
    grid->addWidget(makeLabel(QStringLiteral("Porta"), edPorta, GroupBox1), 4, 1);
    grid->addWidget(edSMTP, 5, 0);
    grid->addWidget(edPorta, 5, 1);
    grid->addWidget(chkSSL, 5, 2);
    grid->addWidget(makeLabel(QStringLiteral("Destinatário"), edReceipt, GroupBox1), 6, 0);
    grid->addWidget(makeLabel(QStringLiteral("Assunto"), edAssunto, GroupBox1), 6, 1);
    grid->addWidget(edReceipt, 7, 0);
    grid->addWidget(edAssunto, 7, 1, 1, 2);
    grid->addWidget(makeLabel(QStringLiteral("Arquivo Imagem QrCode"), edImageQrCode, GroupBox1), 8, 0, 1, 3);
    grid->addWidget(edImageQrCode, 9, 0, 1, 3);
    grid->addWidget(makeLabel(QStringLiteral("Código QrCode"), edCodigoQrCode, GroupBox1), 10, 0, 1, 3);
    grid->addWidget(edCodigoQrCode, 11, 0, 1, 3);
    grid->addWidget(btnSendMail, 12, 2);

    GroupBox2 = new QGroupBox(QStringLiteral("Log"), page);
    mLogMemo = new QPlainTextEdit(GroupBox2);
    mLogMemo->setReadOnly(true);
    // Two lines at least, more where the window has room.
    mLogMemo->setMinimumHeight(2 * mLogMemo->fontMetrics().lineSpacing() + 2 * mLogMemo->frameWidth()
                               + int(mLogMemo->document()->documentMargin() * 2));
    auto* logLayout = new QVBoxLayout(GroupBox2);
    logLayout->addWidget(mLogMemo);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2, 1);
    return page;
}

// In the order they are written, which a new file keeps.
std::vector<TFormSendMail::StoredField> TFormSendMail::storedFields() const
{
    // FormShow() and FormClose() both walk this list, so a field added here is loaded and saved
    // alike. The colon is part of the key; changing a key loses the value stored under the old
    // one.
    return {
        {"edLogin:", edLogin},
        {"edSenha:", edSenha},
        {"edSMTP:", edSMTP},
        {"edPorta:", edPorta},
        {"edReceipt:", edReceipt},
        {"edAssunto:", edAssunto},
        {"edRemetente:", edRemetente},
    };
}

// Show events come again whenever the dialog is shown anew. Without mShown, a later one would load
// the stored fields over what the user has typed since.
void TFormSendMail::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!mShown) {
        // Set before the two calls, so that a show event arriving while a message box is open does
        // not start them again.
        mShown = true;
        growToFont();
        FormShow();
    }
}

// Laid out, a caption that the font wraps to more lines than its minimum foresaw takes room
// from the controls around it: the content grows by what the most squeezed one lacks, until
// none lacks any.
void TFormSendMail::growToFont()
{
    // Each round measures afresh, because the layout may hand part of the added height to other
    // controls. A label 20 high that needs 34 lacks 14, so a content height of 549 becomes 563 and
    // the next round checks again. Ten rounds bound the loop should the layout never settle.
    bool grown = false;
    for (int round = 0; round < 10; ++round) {
        int lacking = 0;
        for (QWidget* control : mClient->findChildren<QWidget*>()) {
            const bool showsText = qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control)
                                   || qobject_cast<QLineEdit*>(control);
            // Hidden controls, such as those on the tab page not in front, have no reliable
            // laid-out size to compare.
            if (!showsText || !control->isVisible())
                continue;
            // A wrapping label is measured at its present width, since its minimum size hint may
            // assume another width and so fewer lines.
            const int needed = control->hasHeightForWidth() ? control->heightForWidth(control->width())
                                                            : control->minimumSizeHint().height();
            // The largest shortage counts, not the sum: controls side by side in a row gain from
            // the same added height.
            lacking = std::max(lacking, needed - control->height());
        }
        if (lacking <= 0)
            break;
        mClient->setFixedHeight(mClient->height() + lacking);
        grown = true;
    }
    if (grown)
        fitToScreen(*this, mClient->size(), true);
}

// Loads the fields first and then saves the picture; a problem in either is shown as a message and
// the window stays usable.
void TFormSendMail::FormShow()
{
    const StoredConfig stored = StoredConfig::read(mFolders.config / kConfigFileName);
    if (const auto& error = stored.readError())
        showMessage(QString::fromStdString(*error));
    for (const auto& [key, field] : storedFields()) {
        QString value = QString::fromStdString(stored.value(key, field->text().toStdString()));
        // The file holds the protected form of the password that FormClose() wrote, so it goes
        // through the store before it is shown in the field.
        if (field == edSenha)
            value = mPasswords->load(value);
        // For edLogin this emits textChanged, and edLoginChange() then enables or disables the
        // sender field to suit the loaded login.
        field->setText(value);
        field->home(false); // show the start of a long address, as typed
    }
    // Asked after the loop, so that a message left by load() is shown once the fields are filled.
    if (const auto message = mPasswords->takeMessage())
        showMessage(*message);

    const QString picturePath = ShownPath(mFolders.data / kPixPictureFileName);
    try {
        if (!prepareDataFolder(mFolders))
            throw WriteFailure(picturePath, QStringLiteral("a pasta não pôde ser criada"));
        SavePixPicture(mPicture, picturePath);
        // Filled in only after the picture has been written. On failure both fields stay empty,
        // and a send then stops in HTMLEmailSend() because a file without a name cannot be opened.
        edImageQrCode->setText(picturePath);
        edCodigoQrCode->setText(mCode);
    } catch (const std::runtime_error& error) {
        showMessage(QString::fromUtf8(error.what()));
    }
    pgEmail->setCurrentWidget(TabSheet1);
}

// accept(), reject(), Esc and the title bar's close button end up here. While a send runs the call
// does nothing, so the dialog stays open and its fields are not saved yet.
void TFormSendMail::done(int result)
{
    if (mSendThread)
        return; // a send is running; it ends within its timeouts
    // Saved before the base class hides the dialog, so that messages from saving still appear over
    // it.
    FormClose();
    QDialog::done(result);
}

// Gathers the fields into entries for the settings file and, in parallel, the same values under
// readable field names for the warning about lost characters.
void TFormSendMail::FormClose()
{
    std::vector<ConfigEntry> entries;
    std::vector<FieldText> texts;
    for (const auto& [key, field] : storedFields()) {
        QString value = field->text();
        if (field == edSenha) {
            // Never the clear text; without a key the earlier stored value stays.
            const auto protectedValue = mPasswords->save(value);
            // Taken whether or not save() gave a value, because the store may have something to
            // report in both cases.
            if (const auto message = mPasswords->takeMessage())
                showMessage(*message);
            if (!protectedValue) {
                showMessage(QStringLiteral("A senha não foi salva: não foi possível criar a chave que a protege (%1).")
                                .arg(passwordKeyFile()));
                // Leaves the password out of entries altogether; an empty entry would be written
                // over the stored value.
                continue;
            }
            value = *protectedValue;
        }
        entries.push_back({key, value.toStdString()});
        // Uses the value just put into entries, which for the password is the protected form, so
        // the clear text does not reach the warning either.
        texts.push_back({FieldName(field).toStdString(), entries.back().value});
    }
    writeConfigEntries(mFolders.config / kConfigFileName, entries); // before the box, as the main window
    if (const auto warning = lostCharactersWarning(texts))
        showMessage(QString::fromStdString(*warning));
}

void TFormSendMail::edLoginChange(const QString& login)
{
    // Trims as HTMLEmailSend() does, so the field is enabled exactly when its text would be used
    // as the sender. Disabling keeps the text, and it is still saved.
    edRemetente->setEnabled(!isMailAddress(login.trimmed()));
}

void TFormSendMail::cbShowSenhaClick(bool checked)
{
    // Changes only how the text is drawn; the text that is sent and saved stays the same.
    edSenha->setEchoMode(checked ? QLineEdit::Normal : QLineEdit::Password);
}

void TFormSendMail::btnSendMailClick()
{
    // This slot is public and can be called while the button is disabled; a second send would
    // replace the QThread that is still running.
    if (mSendThread)
        return;
    mLogMemo->clear();
    HTMLEmailSend();
}

// Reads the widgets here, on the window's thread, since Qt allows them to be used on no other; the
// worker gets finished copies.
void TFormSendMail::HTMLEmailSend()
{
    bool isNumber = false;
    const int port = edPorta->text().toInt(&isNumber);
    // The validator lets an empty field stand, and toInt() fails on it. A "0" does convert and
    // goes on with the settings.
    if (!isNumber) {
        showMessage(QStringLiteral("'%1' is not a valid integer value").arg(edPorta->text()));
        return;
    }
    SmtpSettings settings;
    settings.host = edSMTP->text();
    settings.port = port;
    settings.user = edLogin->text().trimmed();
    settings.password = edSenha->text();
    // With the box ticked, port 465 gives Implicit and 587 gives StartTls; without it the result
    // is None for either port.
    settings.tls = smtpTlsFor(chkSSL->isChecked(), port);

    MailMessage message;
    // A login that is an address is itself the sender, and edRemetente is then ignored even if it
    // still holds text.
    message.from = isMailAddress(settings.user) ? settings.user : edRemetente->text().trimmed();
    // Only a login that is no address is reported here. With no login either, the empty sender
    // goes on to send(), which checks its input before connecting.
    if (message.from.isEmpty() && !settings.user.isEmpty()) {
        sendDone(QStringLiteral("O login %1 não é um endereço de e-mail: informe o e-mail do remetente.")
                     .arg(settings.user));
        return;
    }
    message.to = edReceipt->text().trimmed();
    message.subject = edAssunto->text();
    QString templateText = memEmailMSG->toPlainText();
    // Lines in a mail end in CR LF, while toPlainText() gives line feeds alone. replace() changes
    // the local copy, not the editor.
    message.html = fillHtmlTemplate(templateText.replace(QLatin1Char('\n'), QLatin1String("\r\n")),
                                    edCodigoQrCode->text());
    message.text = paymentMailText(edCodigoQrCode->text());
    QFile pictureFile(edImageQrCode->text());
    // Reads the file that FormShow() wrote rather than mPicture, so the attachment is the picture
    // as saved, under the name shown in the window.
    if (!pictureFile.open(QIODevice::ReadOnly)) {
        sendDone(QStringLiteral("Não foi possível ler a imagem %1").arg(edImageQrCode->text()));
        return;
    }
    message.picture = pictureFile.readAll();
    message.pictureName = QFileInfo(pictureFile).fileName();

    // The exchange runs beside the event loop so the window keeps repainting its log.
    // The failure crosses back to this thread as its message.
    auto failure = std::make_shared<std::optional<QString>>();
    // settings and message are captured by value because this method returns while the exchange is
    // still running. The catch is needed because an exception leaving a thread's function would
    // terminate the program.
    mSendThread.reset(QThread::create([this, settings, message, failure] {
        try {
            Smtp->send(settings, message);
        } catch (const std::exception& error) {
            *failure = QString::fromUtf8(error.what());
        }
    }));
    // With the dialog as context, the handler runs on the window's thread, after the worker has
    // stored its failure. Log lines were queued earlier and so appear before the outcome.
    connect(mSendThread.get(), &QThread::finished, this, [this, failure] {
        // finished is emitted shortly before the thread has really ended, so wait() closes that
        // gap before reset() deletes it.
        mSendThread->wait();
        // Cleared before sendDone(), so that a receiver of sendFinished can close the dialog or
        // send again at once.
        mSendThread.reset();
        sendDone(*failure);
    });
    // Disabled before the start, so the buttons are already off when the first log line arrives.
    setSending(true);
    mSendThread->start();
}

void TFormSendMail::sendDone(const std::optional<QString>& failure)
{
    // The presence of a value decides, not its text: an empty failure message still counts as a
    // failure. HTMLEmailSend() also comes here when it stops before a thread is started.
    showMessage(failure ? QStringLiteral("Deu Xabúúúú: ") + *failure : QStringLiteral("Qrcode Enviado !!!"));
    setSending(false);
    // Emitted last, when the buttons work again, since a receiver may act on the dialog straight
    // away.
    emit sendFinished(!failure);
}

void TFormSendMail::setSending(bool sending)
{
    // Only shows the state. The tests of mSendThread in btnSendMailClick() and done() are what
    // hold back a second send and closing by Esc.
    btnSendMail->setEnabled(!sending);
    btnFechar->setEnabled(!sending);
}

void TFormSendMail::LogEmail(const QString& msg)
{
    // The time is that of the arrival on the window's thread, which can be slightly later than the
    // server's reply.
    mLogMemo->appendPlainText(transmissionLogLine(QDateTime::currentDateTime(), QLocale(), msg));
}

void TFormSendMail::showMessage(const QString& text)
{
    mMessages.show(text);
}

void TFormSendMail::setMessageSink(UserMessageBox::Sink sink)
{
    // Has to be called before the first show to catch the messages of FormShow() as well.
    mMessages.setSink(std::move(sink));
}
