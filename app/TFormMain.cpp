/*
 * Builds and wires the main window: the controls are created at fixed pixel places on one client
 * widget, then connected, and then the code's greyed or normal look is set. Most user actions run
 * through Reported, so an exception in a handler becomes a message instead of leaving a Qt slot.
 * Edits to the fields behind the payment code lead to ShowCodeState. The payment panel and the
 * history line share the strip below the buttons, where PlaceLowerLines stacks them and resizes
 * the client. Closing stops the charge and the payment wait before FormClose runs.
 */
#include "app/TFormMain.h"

#include "app/ColorPicker.h"
#include "app/CurrencyEntryField.h"
#include "app/EditField.h"
#include "app/MaskedEdit.h"
#include "app/PaymentWatchPanel.h"
#include "app/PictureBox.h"
#include "app/RemainingPanel.h"
#include "entry/KeySelection.h"
#include "history/HandOutLog.h"
#include "pix/Amount.h"
#include "ui/PaletteRules.h"
#include "ui/ReadOnlyField.h"
#include "ui/ScreenFit.h"
#include "ui/ThemeColors.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>

#include <algorithm>
#include <utility>

namespace {

// Also the smallest client: PlaceLowerLines starts from this size and only adds height.
constexpr QSize kDesignedClientSize(478, 601);
// The payment's panel and the history's status line, below the buttons, as wide as the code.
constexpr QRect kStatusLine(19, 590, 451, 0);
// Left free below each line, the last one included, so the client never ends flush with the text.
constexpr int kStatusLineMargin = 6;

// The button pictures, by picture number.
constexpr const char* kButtonPictures[] = {
    ":/icons/info.png", ":/icons/generate.png", ":/icons/save.png", ":/icons/exit.png", ":/icons/mail.png",
};

// Tahoma where installed; otherwise a sans font of similar width, so the captions
// fit the places they were laid out for.
QFont windowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

QLabel* label(QWidget* parent, int left, int top, const QString& caption, bool italic = false)
{
    auto* widget = new QLabel(caption, parent);
    if (italic) {
        QFont font = widget->font();
        font.setItalic(true);
        widget->setFont(font);
    }
    widget->move(left, top);
    // No layout sizes the caption, so it takes its own size here, after the italic font is set;
    // measured earlier, it could cut slanted text.
    widget->adjustSize();
    return widget;
}

// Returns the pointer with its own type, so that creating, placing and storing a control fit in
// one expression.
template <typename Field>
Field* placed(Field* field, int left, int top, int width, int height)
{
    field->setGeometry(left, top, width, height);
    return field;
}

EditField* editField(QWidget* parent, QRect place, const QString& text)
{
    auto* field = placed(new EditField(parent), place.x(), place.y(), place.width(), place.height());
    field->setText(text);
    return field;
}

RemainingPanel* remainingPanel(QWidget* parent, int left, int top, const QString& whatIsLeft)
{
    return placed(new RemainingPanel(whatIsLeft, parent), left, top, 21, 23);
}

// An Alt shortcut for the buttons whose caption has no letter to underline: their hint shows it.
void setAltShortcut(QPushButton* button, Qt::Key key)
{
    button->setShortcut(QKeySequence(Qt::ALT | key));
    // The hint is trimmed before the key is added: "Abre site de validação PIX " with Alt+V
    // becomes "Abre site de validação PIX (Alt+V)". The shortcut is read back from the button, so
    // it must be set first.
    button->setToolTip(button->toolTip().trimmed() + QStringLiteral(" (")
                       + button->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')'));
}

QPushButton* button(QWidget* parent, QRect place, const QString& caption, const QString& hint, int picture)
{
    auto* widget = placed(new QPushButton(caption, parent), place.x(), place.y(), place.width(), place.height());
    widget->setToolTip(hint);
    // Signs alone (">>", "?") say nothing read aloud: the hint names the button.
    if (!std::any_of(caption.begin(), caption.end(), [](QChar ch) { return ch.isLetter(); }))
        widget->setAccessibleName(hint.trimmed());
    // picture indexes the table unchecked, so it must be 0 to 4, and the table's order must stay
    // in step with the calls below.
    widget->setIcon(QIcon(QString::fromLatin1(kButtonPictures[picture])));
    widget->setIconSize(QSize(32, 32));
    return widget;
}

} // namespace

// One folder serves as both config and data folder; everything else is left to the main
// constructor.
TFormMain::TFormMain(const std::filesystem::path& settingsFolder, RegionalSettings regional, QWidget* parent)
    : TFormMain(SettingsFolders{settingsFolder, settingsFolder}, std::move(regional), parent)
{
}

// The log's path is built from the member, not from the parameter, which has been moved from by
// then. This relies on mSettingsFolders being declared before mHandOutLog, since members are
// initialised in order of declaration.
TFormMain::TFormMain(SettingsFolders folders, RegionalSettings regional, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      mSettingsFolders(std::move(folders)),
      mRegional(std::move(regional)),
      mHandOutLog(std::make_unique<HandOutLog>(mSettingsFolders.config / kHistoryFileName))
{
    // Registers the compiled-in resources, which a linker may otherwise drop from a static
    // library. It has to come before the buttons load their ":/icons" pictures.
    Q_INIT_RESOURCE(dovrel);
    setWindowTitle(QStringLiteral("Gerador PIX - Dovrel"));
    // Set before the controls exist, because label() sizes each caption by the font in force at
    // that moment.
    setFont(windowFont());
    // The controls keep their designed places; a small screen scrolls them.
    mClient = new QWidget;
    mClient->setFixedSize(kDesignedClientSize);
    scrollingClient(*this, mClient);
    CreateControls();
    // Connected only after the controls have their starting texts, so filling them runs no
    // handler. ShowCodeState is therefore called once by hand below.
    ConnectHandlers();
    CreatePosterMenu();
    ShowCodeState();
    fitToScreen(*this, kDesignedClientSize, true);
}

TFormMain::~TFormMain()
{
    // A window can be destroyed without ever being closed, so the charge is stopped here too;
    // after a close this is a second call. The members are still alive in the destructor's body.
    StopCharge();
}

void TFormMain::CreateControls()
{
    PagePix = new QTabWidget(mClient);
    PagePix->setGeometry(0, 0, mClient->width(), 69);
    CreateKeyPages();

    // Each caption is its field's buddy, which names the field for screen readers.
    QLabel* caption = label(mClient, 27, 88, QStringLiteral("Chave PIX"));
    edChavePixMonitor = editField(mClient, {83, 85, 292, 21}, {});
    caption->setBuddy(edChavePixMonitor);
    makeReadOnlyField(edChavePixMonitor);
    // Tab skips the field, while a click still focuses it so that the key can be selected and
    // copied.
    edChavePixMonitor->setFocusPolicy(Qt::ClickFocus);

    caption = label(mClient, 34, 120, QStringLiteral("Valor PIX"));
    // The design amount 1,89, written with the user's decimal separator.
    edValorPix = placed(new CurrencyEntryField(mClient), 83, 117, 73, 21);
    caption->setBuddy(edValorPix);
    // Amount counts cents, so 189 is one whole unit and 89 cents.
    edValorPix->setText(QString::fromStdString(formatAmount(Amount{189}, mRegional)));
    edValorPix->setAlignment(Qt::AlignRight);
    btnRecebedor = placed(new QPushButton(QStringLiteral("&Dados do recebedor..."), mClient), 302, 112, 145, 27);
    btnRecebedor->setToolTip(QStringLiteral("Nome, cidade e descrição que vão no código Pix"));

    const QString expired = QStringLiteral("(Caducaram - Evite usar !)");
    caption = label(mClient, 11, 146, QStringLiteral("Descritivo PIX"));
    edDescritivo = editField(mClient, {83, 144, 166, 21}, QStringLiteral("***"));
    caption->setBuddy(edDescritivo);
    // Shows the constructor's 99, whatever the field holds, until SetRemaining is first called.
    plTextoLivre = remainingPanel(mClient, 255, 140, QStringLiteral("caracteres restantes da descrição"));
    label(mClient, 288, 147, expired, true);

    caption = label(mClient, 30, 171, QStringLiteral("Merchant"));
    edPagador = editField(mClient, {83, 171, 166, 21}, QStringLiteral("***"));
    caption->setBuddy(edPagador);
    plMarchant = remainingPanel(mClient, 255, 169, QStringLiteral("caracteres restantes do nome"));
    label(mClient, 290, 176, expired, true);

    caption = label(mClient, 16, 201, QStringLiteral("Identificador"));
    EdTEXID = editField(mClient, {83, 198, 166, 21}, QStringLiteral("PED0001 "));
    caption->setBuddy(EdTEXID);
    EdTEXID->setToolTip(QStringLiteral("Opcional - Cod. Prod/SKU"));
    // Read-only, and looking so, while "Automático" fills it.
    makeReadOnlyField(EdTEXID);
    // The read-only look is prepared once and then switched off, matching the check box, which
    // starts unchecked.
    setFieldReadOnly(EdTEXID, false);
    plTXID = remainingPanel(mClient, 255, 198, QStringLiteral("caracteres restantes do identificador"));
    chkTxidAutomatico = placed(new QCheckBox(QStringLiteral("A&utomático"), mClient), 288, 200, 84, 17);
    chkTxidAutomatico->setToolTip(QStringLiteral("Um identificador novo a cada código gerado"));
    label(mClient, 374, 201, QStringLiteral("(Opcional)"), true);

    caption = label(mClient, 50, 228, QStringLiteral("Praça"));
    edCidade = editField(mClient, {83, 225, 166, 21}, QStringLiteral("***"));
    caption->setBuddy(edCidade);
    plCidade = remainingPanel(mClient, 255, 225, QStringLiteral("caracteres restantes da cidade"));
    label(mClient, 289, 229, expired, true);

    // These three are kept as loaded: their entry rules only report. Tab passes them by.
    for (EditField* field : {edDescritivo, edPagador, edCidade}) {
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::ClickFocus);
        field->SetLetterCase(EditField::LetterCase::Upper);
    }
    // Set apart from the loop because this field stays editable and keeps its place in the Tab
    // order.
    EdTEXID->SetLetterCase(EditField::LetterCase::Upper);

    auto* bevel = placed(new QFrame(mClient), 8, 259, 432, 9);
    bevel->setFrameStyle(QFrame::HLine | QFrame::Raised);

    Panel1 = placed(new QFrame(mClient), 83, 286, 210, 199);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // A child of the frame, placed relative to it: one pixel in on each side, so 210 x 199 leaves
    // 208 x 197 and the picture does not cover the frame's line.
    QrCodeImg = placed(new PictureBox(Panel1), 1, 1, 208, 197);
    QrCodeImg->setAccessibleName(QStringLiteral("QrCode do PIX"));
    btnHistorico = placed(new QPushButton(QStringLiteral("&Histórico..."), mClient), 302, 286, 145, 27);
    btnHistorico->setToolTip(QStringLiteral("Os códigos entregues em cada dia"));
    btnContaPix = placed(new QPushButton(QStringLiteral("Conta &Pix (API)..."), mClient), 302, 317, 145, 27);
    btnContaPix->setToolTip(QStringLiteral("A conta no banco (PSP) que confirma os pagamentos"));

    Button1 = button(mClient, {13, 355, 64, 49}, QStringLiteral(">>"), QStringLiteral("Cria Código PIX"), 1);
    // The accessible name was taken from the hint inside button(), so it stays "Cria Código PIX"
    // while the hint gains the key.
    setAltShortcut(Button1, Qt::Key_G);

    caption = label(mClient, 302, 350, QStringLiteral("Símbolo"), true);
    qrsymbolColor = placed(new ColorPicker(mClient), 302, 367, 145, 22);
    caption->setBuddy(qrsymbolColor);
    caption = label(mClient, 302, 398, QStringLiteral("Background"), true);
    qrBGColor = placed(new ColorPicker(mClient), 301, 417, 145, 22);
    caption->setBuddy(qrBGColor);
    cbCheckBox = placed(new QCheckBox(QStringLiteral("Esticar QrCode"), mClient), 302, 459, 97, 17);
    chkCobranca = placed(new QCheckBox(QStringLiteral("Cobrança pelo banco (QR dinâmico)"), mClient), 230, 492, 240, 17);
    chkCobranca->setToolTip(QStringLiteral("O banco cria uma cobrança do valor a cada código gerado (requer a conta Pix)"));
    chkCobranca->setEnabled(false); // until an account is set

    caption = label(mClient, 19, 494, QStringLiteral("QrCode Com CRC"));
    EditResultPix = editField(mClient, {19, 513, 451, 21}, QStringLiteral("Faz um pix"));
    caption->setBuddy(EditResultPix);
    makeReadOnlyField(EditResultPix);
    // Greyed while it is not the code of the fields, yet legible on its background.
    addPaletteRule(EditResultPix, [](QPalette& shown) {
        shown.setColor(QPalette::Disabled, QPalette::Text,
                       themedTextColor(shown, QPalette::Disabled, QPalette::Text, QPalette::Base, Qt::darkGray));
    });

    btnSalvarQrCode = button(mClient, {19, 540, 114, 45}, QStringLiteral("Salvar QrCode"),
                             QStringLiteral("Salva imagem do QrCode como PNG na pasta de dados do Dovrel"), 2);
    // There is no picture to save when the window is created.
    btnSalvarQrCode->setEnabled(false);
    btrnCopyQrCodeCode = button(mClient, {135, 540, 59, 45}, QStringLiteral("&TXT"),
                                QStringLiteral("Copia código do PIX para Àrea de Transferência"), 0);
    btrnCopyQrCodeImg = button(mClient, {197, 540, 56, 45}, QStringLiteral("&QR"),
                               QStringLiteral("Copia Imagem do QrCode PIX para Área de Transferência"), 0);
    btnValidar = button(mClient, {262, 540, 51, 45}, QStringLiteral("?"), QStringLiteral("Abre site de validação PIX "), 0);
    setAltShortcut(btnValidar, Qt::Key_V);
    Button4 = button(mClient, {319, 540, 70, 45}, QStringLiteral("&E-mail"),
                     QStringLiteral("Envia e-mail com imagem in-line "), 4);
    // The hint can be empty because the caption has letters and so names the button itself.
    Button3 = button(mClient, {394, 540, 73, 45}, QStringLiteral("&Sair"), {}, 3);

    // Gets no place here; PlaceLowerLines gives it one when it is not hidden.
    pnPagamento = new PaymentWatchPanel(mClient);

    lbSituacaoHistorico = new QLabel(mClient);
    // With wrapping, heightForWidth in PlaceLowerLines returns as many lines as the text needs at
    // the strip's 451 pixels.
    lbSituacaoHistorico->setWordWrap(true);
    // Keeps a "<" in a message from being taken for markup, which QLabel would otherwise detect by
    // itself.
    lbSituacaoHistorico->setTextFormat(Qt::PlainText);
    lbSituacaoHistorico->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbSituacaoHistorico->setAccessibleName(QStringLiteral("Situação do histórico"));
    addPaletteRule(lbSituacaoHistorico, [](QPalette& shown) {
        setThemedTextColor(shown, QPalette::WindowText, QPalette::Window, kProblemTextColor);
    });
    // Without an explicit hide the label would appear together with the window, and
    // PlaceLowerLines would reserve room for it.
    lbSituacaoHistorico->hide();

    // Enter in a field the user types in leaves it, as Tab would, and presses ">>".
    std::vector<EditField*> typed = mKeyFields;
    // typed is a copy, so mKeyFields goes on holding the key pages' fields alone. The key pages
    // and Button1 must exist by now. The two display fields, edChavePixMonitor and EditResultPix,
    // are left out.
    typed.insert(typed.end(), {edValorPix, edDescritivo, edPagador, EdTEXID, edCidade});
    for (EditField* field : typed)
        field->SetEnterButton(Button1);

    // Controls are found by their names, as the e-mail window's are.
    const std::pair<QObject*, const char*> names[] = {
        {PagePix, "PagePix"},
        {edChavePixMonitor, "edChavePixMonitor"},
        {edValorPix, "edValorPix"},
        {edDescritivo, "edDescritivo"},
        {plTextoLivre, "plTextoLivre"},
        {edPagador, "edPagador"},
        {plMarchant, "plMarchant"},
        {EdTEXID, "EdTEXID"},
        {plTXID, "plTXID"},
        {chkTxidAutomatico, "chkTxidAutomatico"},
        {edCidade, "edCidade"},
        {plCidade, "plCidade"},
        {bevel, "Bevel1"},
        {Panel1, "Panel1"},
        {QrCodeImg, "QrCodeImg"},
        {Button1, "Button1"},
        {btnRecebedor, "btnRecebedor"},
        {btnHistorico, "btnHistorico"},
        {btnContaPix, "btnContaPix"},
        {qrsymbolColor, "qrsymbolColor"},
        {qrBGColor, "qrBGColor"},
        {cbCheckBox, "cbCheckBox"},
        {chkCobranca, "chkCobranca"},
        {EditResultPix, "EditResultPix"},
        {btnSalvarQrCode, "btnSalvarQrCode"},
        {btrnCopyQrCodeCode, "btrnCopyQrCodeCode"},
        {btrnCopyQrCodeImg, "btrnCopyQrCodeImg"},
        {btnValidar, "btnValidar"},
        {Button4, "Button4"},
        {Button3, "Button3"},
        {pnPagamento, "pnPagamento"},
        {lbSituacaoHistorico, "lbSituacaoHistorico"},
    };
    for (const auto& [control, name] : names)
        control->setObjectName(QLatin1String(name));
}

void TFormMain::ConnectHandlers()
{
    // Turns a handler without parameters into a slot that reports its exceptions. The handler is
    // captured by value, as the slot outlives this call. Qt drops signal arguments the slot does
    // not take, such as the bool of clicked or the index of currentChanged.
    const auto reported = [this](void (TFormMain::*handler)()) {
        return [this, handler] { Reported([this, handler] { (this->*handler)(); }); };
    };
    // A key whose rule fails has no further effect.
    const auto reportedKey = [this](QChar (TFormMain::*rule)(QChar)) {
        return [this, rule](QChar key) {
            QChar kept;
            // Reported calls the rule at once, so capturing kept by reference is sound. If the
            // rule throws, Reported tells the error and returns false, and the null character
            // drops the key.
            return Reported([&] { kept = (this->*rule)(key); }) ? kept : QChar();
        };
    };

    // Connected after the pages are made, since QTabWidget already emits currentChanged when its
    // first tab is added.
    connect(PagePix, &QTabWidget::currentChanged, this, reported(&TFormMain::PagePixChange));
    ConnectKeyPages();
    connect(edDescritivo, &EditField::Exit, this, reported(&TFormMain::edDescritivoExit));

    // A filter sees each typed character before the field does and may replace it or, with a null
    // character, drop it.
    edCidade->SetKeyFilter(reportedKey(&TFormMain::edCidadeKeyPress));
    edPagador->SetKeyFilter(reportedKey(&TFormMain::edPagadorKeyPress));
    EdTEXID->SetKeyFilter(reportedKey(&TFormMain::EdTEXIDKeyPress));
    edDescritivo->SetKeyFilter(reportedKey(&TFormMain::edDescritivoKeyPress));
    edValorPix->SetKeyFilter(reportedKey(&TFormMain::edValorPixKeyPress));

    QLineEdit* const codeFields[] = {edChavePixMonitor, edDescritivo, edValorPix, EdTEXID, edPagador, edCidade};
    // textChanged also fires when the program sets a text, unlike textEdited, so a loaded value or
    // a fresh identifier is compared with the code on screen just as typing is.
    for (QLineEdit* field : codeFields)
        connect(field, &QLineEdit::textChanged, this, &TFormMain::ShowCodeState);
    // A disabled widget ignores mouse presses in its own event handling, but a filter still sees
    // them; eventFilter needs that to catch a click on the greyed code.
    EditResultPix->installEventFilter(this);

    connect(Button1, &QPushButton::clicked, this, reported(&TFormMain::Button1Click));
    connect(btnRecebedor, &QPushButton::clicked, this, reported(&TFormMain::EditRecipient));
    connect(btnHistorico, &QPushButton::clicked, this, reported(&TFormMain::btnHistoricoClick));
    connect(btnContaPix, &QPushButton::clicked, this, reported(&TFormMain::btnContaPixClick));
    // Connected without reported(), which accepts only handlers without parameters; this one needs
    // the checked state.
    connect(chkTxidAutomatico, &QCheckBox::toggled, this, &TFormMain::chkTxidAutomaticoClick);
    connect(btnSalvarQrCode, &QPushButton::clicked, this, reported(&TFormMain::btnSalvarQrCodeClick));
    connect(btrnCopyQrCodeCode, &QPushButton::clicked, this, reported(&TFormMain::btrnCopyQrCodeCodeClick));
    connect(btrnCopyQrCodeImg, &QPushButton::clicked, this, reported(&TFormMain::btrnCopyQrCodeImgClick));
    connect(btnValidar, &QPushButton::clicked, this, reported(&TFormMain::btnValidarClick));
    connect(Button4, &QPushButton::clicked, this, reported(&TFormMain::Button4Click));
    connect(Button3, &QPushButton::clicked, this, reported(&TFormMain::Button3Click));
    // The panel's height may differ after a change, so the history line below it and the client
    // are placed anew.
    connect(pnPagamento, &PaymentWatchPanel::Changed, this, &TFormMain::PlaceLowerLines);
    connect(pnPagamento, &PaymentWatchPanel::ChargeExpired, this, &TFormMain::WithdrawCode);
}

void TFormMain::ShowHistoryStatus(const QString& text)
{
    // An unchanged text needs no new layout. This also covers an empty text at the start, when the
    // label is already empty and hidden.
    if (text == lbSituacaoHistorico->text())
        return;
    lbSituacaoHistorico->setText(text);
    lbSituacaoHistorico->setAccessibleDescription(text);
    // Has to precede PlaceLowerLines, which skips hidden lines: shown later, a new text would get
    // no room; hidden later, an old one would keep its own.
    lbSituacaoHistorico->setVisible(!text.isEmpty());
    PlaceLowerLines();
}

void TFormMain::PlaceLowerLines()
{
    // The client grows below the buttons to hold what shows there, one below the other, and
    // is back at its designed size when nothing does.
    QSize client = kDesignedClientSize;
    int top = kStatusLine.top();
    // The order of this list is the order on screen, the payment above the history.
    for (QWidget* line : {static_cast<QWidget*>(pnPagamento), static_cast<QWidget*>(lbSituacaoHistorico)}) {
        // isHidden rather than !isVisible: before the window is first shown no child is visible,
        // yet a line meant to appear with it already needs its place.
        if (line->isHidden())
            continue;
        // Both widgets must be able to answer this; a plain QWidget without a layout returns -1.
        const int height = line->heightForWidth(kStatusLine.width());
        line->setGeometry(kStatusLine.left(), top, kStatusLine.width(), height);
        top += height + kStatusLineMargin;
        client.setHeight(std::max(client.height(), top));
    }
    // A fixed size is replaced on each call, so the client shrinks back as readily as it grows.
    mClient->setFixedSize(client);
    fitToScreen(*this, client, false);
}

void TFormMain::ShowMessage(const QString& text)
{
    mMessages.show(text);
}

// The sink also receives the errors caught by Reported, since those go through ShowMessage.
void TFormMain::SetMessageSink(UserMessageBox::Sink sink)
{
    mMessages.setSink(std::move(sink));
}

void TFormMain::SetQuestionSink(UserMessageBox::QuestionSink sink)
{
    mMessages.setQuestionSink(std::move(sink));
}

void TFormMain::SetDialogRunner(DialogRunner runner)
{
    mDialogRunner = std::move(runner);
}

void TFormMain::SetUrlOpener(UrlOpener opener)
{
    mUrlOpener = std::move(opener);
}

std::filesystem::path TFormMain::ConfigPath() const
{
    return mSettingsFolders.config / kConfigFileName;
}

// Runs FormShow each time the program shows the window, not just the first time. Spontaneous
// events come from the window system and are left out.
void TFormMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window is not showing it.
    if (!event->spontaneous())
        Reported([this] { FormShow(); });
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    // The wait's request under way is aborted; its thread ends meanwhile.
    StopCharge();
    pnPagamento->Stop();
    // The result is not used: an error in FormClose is told, and the window closes all the same.
    Reported([this] { FormClose(); });
    QWidget::closeEvent(event);
}

// Takes the press only while the code field is disabled; on an enabled field it passes through, so
// the text can be selected as usual.
bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the greyed code asks for the code of the fields.
    if (watched == EditResultPix && event->type() == QEvent::MouseButtonPress && !EditResultPix->isEnabled()) {
        // The answer of CodeOfFields is not needed, as no command follows that would hand the code
        // out.
        Reported([this] { CodeOfFields(); });
        // Ends the press here, even if the field has just been enabled by a new code, so the same
        // click does not also move its cursor.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
