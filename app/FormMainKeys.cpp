// Key selection, the free-text budget and the entry rules of the typed fields.
#include "app/TFormMain.h"

#include "app/CurrencyEntryField.h"
#include "app/EditField.h"
#include "app/MaskedEdit.h"
#include "app/RemainingPanel.h"
#include "brcode/PixKey.h"
#include "entry/CurrencyEntry.h"
#include "entry/FieldLimits.h"
#include "entry/KeyKinds.h"
#include "entry/KeySelection.h"

#include <QTabWidget>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

bool isBackspace(QChar key)
{
    return key.unicode() == kKeyBackspace;
}

QString trimmedKey(const QString& key)
{
    return QString::fromStdString(TrimBlanksAndControls(key.toStdString()));
}

// A key field's mask in Qt's mask language, where "9" is a required digit and "0" an
// optional one, blanks shown as "_".
QString qtInputMask(std::string_view mask)
{
    // The masks of kKeyKinds use the two digits the other way round, so each is exchanged for the
    // other. Every character is changed at most once, so a swapped digit is never swapped back:
    // "000-99" becomes "999-00;_", three required digits and two optional ones.
    QString qtMask = QString::fromUtf8(mask.data(), qsizetype(mask.size()));
    for (QChar& ch : qtMask)
        if (ch == u'0' || ch == u'9')
            ch = ch == u'0' ? u'9' : u'0';
    return qtMask + QStringLiteral(";_");
}

QString asTyped(const QString& entry)
{
    return entry;
}

QString phoneKey(const QString& digits)
{
    return QString::fromStdString(CleanFoneNumber(digits.toStdString()));
}

} // namespace

// The key pages in tab order, one row a key kind, whose tab caption and field mask are the
// entry rules' (kKeyKinds): the field on it (its name, its place and first text, the member
// that holds it and the handler its Exit calls); and the key an entry gives.
struct TFormMain::KeyPage {
    PixKeyKind kind;
    const char* fieldName;
    QRect place;
    const char* firstText;
    // Plain function pointers, so the lambdas in the table capture nothing and get the form as an
    // argument. Those that cast to MaskedEdit rely on the kind having a mask in kKeyKinds, since
    // CreateKeyPages builds a MaskedEdit only then.
    void (*hold)(TFormMain& form, EditField* field);
    void (TFormMain::*exit)();
    QString (*keyOf)(const QString& entry); // an empty entry gives no key
};

std::span<const TFormMain::KeyPage> TFormMain::KeyPages()
{
    // The row's position is the page's index everywhere: in PagePix, in mKeyFields and in this
    // table. A row added or moved here moves its tab and its field with it, but nothing else may
    // put a tab between or before them.
    static const KeyPage pages[] = {
        {PixKeyKind::Email, "edEmail", {15, 10, 210, 21}, kPlaceholderEmail,
         [](TFormMain& form, EditField* field) { form.edEmail = field; }, &TFormMain::edEmailExit, asTyped},
        {PixKeyKind::Phone, "edTelefone", {15, 10, 98, 21}, "",
         [](TFormMain& form, EditField* field) { form.edTelefone = static_cast<MaskedEdit*>(field); },
         &TFormMain::edTelefoneExit, phoneKey},
        {PixKeyKind::Cpf, "edCPF", {15, 10, 95, 21}, "",
         [](TFormMain& form, EditField* field) { form.edCPF = static_cast<MaskedEdit*>(field); },
         &TFormMain::edCPFExit, asTyped},
        {PixKeyKind::Cnpj, "edCnpj", {15, 11, 114, 21}, "",
         [](TFormMain& form, EditField* field) { form.edCnpj = static_cast<MaskedEdit*>(field); },
         &TFormMain::edCnpjExit, asTyped},
        {PixKeyKind::Random, "edChaveAleatoria", {12, 11, 257, 21}, "",
         [](TFormMain& form, EditField* field) { form.edChaveAleatoria = field; }, &TFormMain::edChaveAleatoriaExit,
         asTyped},
    };
    return pages;
}

// Pages are named TabSheet1, TabSheet2 ... in tab order.
void TFormMain::CreateKeyPages()
{
    for (const KeyPage& row : KeyPages()) {
        // Dereferenced unchecked, so each kind listed in KeyPages must have its row among the key
        // kinds.
        const KeyKind& kind = *keyKindRow(row.kind);
        auto* page = new QWidget;
        PagePix->addTab(page, QString::fromUtf8(kind.tabCaption));
        // Named after the page is added, when the count already includes it: the first page finds
        // a count of 1 and becomes TabSheet1.
        page->setObjectName(QStringLiteral("TabSheet%1").arg(PagePix->count()));
        EditField* field = kind.mask.empty() ? new EditField(page) : new MaskedEdit(qtInputMask(kind.mask), page);
        field->setGeometry(row.place);
        if (*row.firstText)
            field->setText(QString::fromUtf8(row.firstText));
        field->setObjectName(QLatin1String(row.fieldName));
        // Labelled by its page alone, for screen readers.
        field->setAccessibleName(PagePix->tabText(PagePix->count() - 1).remove(QLatin1Char('&')));
        row.hold(*this, field);
        mKeyFields.push_back(field);
    }
    // edEmail and edTelefone are set by the hold functions, so these two rules can only follow the
    // loop.
    edEmail->SetLetterCase(EditField::LetterCase::Lower);
    edTelefone->SetPasteRule([](const QString& text) -> std::optional<QString> {
        if (const auto digits = PhoneDigitsOf(text.toStdString()))
            return QString::fromStdString(*digits);
        return std::nullopt;
    });
}

// Walks mKeyFields, so it connects nothing unless CreateKeyPages has run before.
void TFormMain::ConnectKeyPages()
{
    for (std::size_t index = 0; index < mKeyFields.size(); ++index) {
        // Copied into the lambda by value, as the signal arrives long after this loop has ended.
        const auto exit = KeyPages()[index].exit;
        connect(mKeyFields[index], &EditField::Exit, this, [this, exit] { Reported([this, exit] { (this->*exit)(); }); });
        if (auto* masked = qobject_cast<MaskedEdit*>(mKeyFields[index]))
            connect(masked, &MaskedEdit::InvalidInput, this, [this] {
                ShowMessage(QStringLiteral("Valor incompleto: preencha todos os dígitos ou tecle Esc para desfazer."));
            });
    }
}

// Finds the page a stored key belongs to, or -1 for none. A page whose field gives exactly this
// key wins over the key's form, so an entry that is no valid key still leads back to the page it
// was typed on.
int TFormMain::PageOfKey() const
{
    if (mChavePix.isEmpty())
        return -1;
    for (int index = 0; index < PagePix->count(); ++index)
        if (KeyOfPage(index) == mChavePix)
            return index;
    // No field holds the key, so its form decides. An unrecognised key has the kind Unknown, which
    // no row carries, and ends in -1.
    const PixKeyKind kind = classifyPixKey(trimmedKey(mChavePix).toStdString());
    const auto pages = KeyPages();
    const auto page = std::find_if(pages.begin(), pages.end(), [kind](const KeyPage& each) { return each.kind == kind; });
    return page == pages.end() ? -1 : int(page - pages.begin());
}

// True lets the code be made. The user is asked only about a key of no known kind; one recognised
// as a kind other than that of the open page passes without a question.
bool TFormMain::KeyAccepted()
{
    const QString key = edChavePixMonitor->text();
    const int page = PagePix->currentIndex();
    // An empty key is the payload builder's to report.
    if (key.isEmpty() || page < 0 || page >= int(KeyPages().size())
        || classifyPixKey(key.toStdString()) != PixKeyKind::Unknown)
        return true;
    return mMessages.ask(QString::fromStdString(pixKeyProblem(KeyPages()[page].kind, key.toStdString()))
                         + QStringLiteral(": quem pagar não vai encontrar esta chave.\nQuer gerar assim mesmo?"));
}

// A masked field with required digits missing gives no key at all.
QString TFormMain::KeyOfPage(int index) const
{
    // Covers the -1 of a tab widget without a current page, and the past-the-end index
    // KeyFieldExit computes for a field that is not in the list.
    if (index < 0 || index >= int(mKeyFields.size()))
        return {};
    const EditField* field = mKeyFields[index];
    const auto* masked = qobject_cast<const MaskedEdit*>(field);
    const QString entry = masked ? masked->CompleteDigits() : field->text();
    // An empty entry skips keyOf, so no conversion can make a key out of nothing.
    return entry.isEmpty() ? entry : KeyPages()[index].keyOf(entry);
}

void TFormMain::KeyFieldExit(const EditField* field)
{
    const auto page = std::find(mKeyFields.begin(), mKeyFields.end(), field);
    TakeKey(KeyOfPage(int(page - mKeyFields.begin())));
}

void TFormMain::PagePixChange()
{
    // An incomplete masked field on the new page empties the key too: the key of the page left
    // behind is not kept.
    edChavePixMonitor->setText(KeyOfPage(PagePix->currentIndex()));
    mChavePix = edChavePixMonitor->text();
}

// mChavePix keeps the entry untrimmed, which lets PageOfKey match it with the field's own text.
// Only the copy shown in the monitor and counted for the budget is trimmed.
void TFormMain::TakeKey(const QString& key)
{
    mChavePix = key;
    CalcChaveLivre(trimmedKey(mChavePix), edDescritivo->text());
}

void TFormMain::edEmailExit()
{
    KeyFieldExit(edEmail);
}

void TFormMain::edTelefoneExit()
{
    KeyFieldExit(edTelefone);
}

void TFormMain::edCPFExit()
{
    KeyFieldExit(edCPF);
}

void TFormMain::edCnpjExit()
{
    KeyFieldExit(edCnpj);
}

void TFormMain::edChaveAleatoriaExit()
{
    KeyFieldExit(edChaveAleatoria);
}

void TFormMain::edDescritivoExit()
{
    // The key is taken again from the monitor only to recount the budget with the finished
    // description.
    TakeKey(edChavePixMonitor->text());
}

// Sets the key shown and the budget that goes with it. mTextoLivre outlives the call:
// edDescritivoKeyPress reads it at the next key, so whatever changes the key or the description
// has to come through here.
void TFormMain::CalcChaveLivre(const QString& Chave, const QString& Livre)
{
    edChavePixMonitor->setText(Chave);
    mTamChave = KeyTemplateLength(int(Chave.size()));
    mTextoLivre = FreeTextRemaining(int(Chave.size()), int(Livre.size()));
    plTextoLivre->SetRemaining(mTextoLivre);
}

// Gives back the key to enter, or a null one to refuse it. Colour and panel are judged on the text
// as it stands, without Key. With a limit of 25 and red from 20, a key at 19 characters leaves the
// normal colour, one at 20 brings the warning colour, and at 25 only Backspace gets through.
QChar TFormMain::LimitLength(EditField* field, RemainingPanel* panel, LengthRule rule, QChar Key)
{
    const int length = int(field->text().size());
    if (length < rule.limit)
        field->SetFontColor(length >= rule.redFrom ? kWarningColor : kNormalColor);
    else if (!isBackspace(Key))
        Key = QChar();
    ShowRemaining(panel, rule, field);
    return Key;
}

void TFormMain::ShowRemaining(RemainingPanel* panel, LengthRule rule, const QLineEdit* field)
{
    panel->SetRemaining(rule.limit - field->text().size());
}

QChar TFormMain::edCidadeKeyPress(QChar Key)
{
    return LimitLength(edCidade, plCidade, kCidadeRule, Key);
}

QChar TFormMain::edPagadorKeyPress(QChar Key)
{
    return LimitLength(edPagador, plMarchant, kPagadorRule, Key);
}

QChar TFormMain::EdTEXIDKeyPress(QChar Key)
{
    // A character not allowed in the identifier is refused before LimitLength, so it changes
    // neither the colour nor the count.
    if (!isBackspace(Key) && !isTxidCharacter(Key.unicode()))
        return QChar();
    return LimitLength(EdTEXID, plTXID, kTxidRule, Key);
}

QChar TFormMain::edDescritivoKeyPress(QChar Key)
{
    const int budget = mTextoLivre;
    if (budget < 2)
        Key = QChar();
    else
        edDescritivo->SetFontColor(edDescritivo->text().size() > budget - kDescriptionRedMargin ? kWarningColor : kNormalColor);
    // Renews mTextoLivre for the next key; this one was judged by the budget read above.
    CalcChaveLivre(trimmedKey(mChavePix), edDescritivo->text());
    return Key;
}

QChar TFormMain::edValorPixKeyPress(QChar Key)
{
    return FormatarComoMoeda(edValorPix, Key, mRegional);
}
