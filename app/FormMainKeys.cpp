// Key selection, the free-text budget and the entry rules of the typed fields.
#include "app/TFormMain.h"

#include "app/CurrencyEntryField.h"
#include "app/EditField.h"
#include "app/MaskedEdit.h"
#include "app/RemainingPanel.h"
#include "app/rules/CurrencyEntry.h"
#include "app/rules/KeySelection.h"
#include "brcode/PixKey.h"

#include <QTabWidget>

#include <algorithm>
#include <iterator>

namespace {

const QColor kWarningColor(255, 0, 0);
const QColor kNormalColor(0, 0, 0);

bool isBackspace(QChar key)
{
    return key.unicode() == kKeyBackspace;
}

bool isAsciiLetterOrDigit(QChar key)
{
    const char16_t ch = key.unicode();
    return (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}

QString trimmedKey(const QString& key)
{
    return QString::fromStdString(TrimBlanksAndControls(key.toStdString()));
}

// The kind of key each page gives, by page index, and what is wrong with a key of
// that page that has no valid form (%1: the key).
struct PageKey {
    PixKeyKind kind;
    const char* problem;
};

constexpr PageKey kPageKeys[] = {
    {PixKeyKind::Email, "O e-mail \"%1\" não é um endereço válido (nome@provedor.com.br)"},
    {PixKeyKind::Phone, "O telefone %1 não tem DDD e número (10 ou 11 dígitos depois do +55)"},
    {PixKeyKind::Cpf, "O CPF %1 tem dígitos verificadores errados"},
    {PixKeyKind::Cnpj, "O CNPJ %1 tem dígitos verificadores errados"},
    {PixKeyKind::Random, "A chave aleatória \"%1\" não tem a forma das chaves que os bancos criam "
                         "(32 dígitos hexadecimais minúsculos, em grupos 8-4-4-4-12)"},
};

} // namespace

int TFormMain::PageOfKey() const
{
    if (mChavePix.isEmpty())
        return -1;
    for (int index = 0; index < PagePix->count(); ++index)
        if (KeyOfPage(index) == mChavePix)
            return index;
    const PixKeyKind kind = classifyPixKey(trimmedKey(mChavePix).toStdString());
    const auto page = std::find_if(std::begin(kPageKeys), std::end(kPageKeys),
                                   [kind](const PageKey& each) { return each.kind == kind; });
    return page == std::end(kPageKeys) ? -1 : int(page - std::begin(kPageKeys));
}

bool TFormMain::KeyAccepted()
{
    const QString key = edChavePixMonitor->text();
    const int page = PagePix->currentIndex();
    // An empty key is the payload builder's to report.
    if (key.isEmpty() || page < 0 || page >= int(std::size(kPageKeys))
        || classifyPixKey(key.toStdString()) != PixKeyKind::Unknown)
        return true;
    return mMessages.ask(QString::fromUtf8(kPageKeys[page].problem).arg(key)
                         + QStringLiteral(": quem pagar não vai encontrar esta chave.\nQuer gerar assim mesmo?"));
}

// A masked field with required digits missing gives no key at all.
QString TFormMain::KeyOfPage(int index) const
{
    switch (index) {
    case 0:
        return edEmail->text();
    case 1: {
        const QString digits = edTelefone->CompleteDigits();
        return digits.isEmpty() ? QString() : QString::fromStdString(CleanFoneNumber(digits.toStdString()));
    }
    case 2:
        return edCPF->CompleteDigits();
    case 3:
        return edCnpj->CompleteDigits();
    case 4:
        return edChaveAleatoria->text();
    }
    return {};
}

void TFormMain::PagePixChange()
{
    edChavePixMonitor->setText(KeyOfPage(PagePix->currentIndex()));
    mChavePix = edChavePixMonitor->text();
}

void TFormMain::TakeKey(const QString& key)
{
    mChavePix = key;
    CalcChaveLivre(trimmedKey(mChavePix), edDescritivo->text());
}

void TFormMain::edEmailExit()
{
    TakeKey(KeyOfPage(0));
}

void TFormMain::edTelefoneExit()
{
    TakeKey(KeyOfPage(1));
}

void TFormMain::edCPFExit()
{
    TakeKey(KeyOfPage(2));
}

void TFormMain::edCnpjExit()
{
    TakeKey(KeyOfPage(3));
}

void TFormMain::edChaveAleatoriaExit()
{
    TakeKey(KeyOfPage(4));
}

void TFormMain::edDescritivoExit()
{
    TakeKey(edChavePixMonitor->text());
}

void TFormMain::CalcChaveLivre(const QString& Chave, const QString& Livre)
{
    edChavePixMonitor->setText(Chave);
    mTamChave = KeyTemplateLength(int(Chave.size()));
    mTextoLivre = FreeTextRemaining(int(Chave.size()), int(Livre.size()));
    plTextoLivre->SetRemaining(mTextoLivre);
}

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
    if (!isBackspace(Key) && !isAsciiLetterOrDigit(Key))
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
    CalcChaveLivre(trimmedKey(mChavePix), edDescritivo->text());
    return Key;
}

QChar TFormMain::edValorPixKeyPress(QChar Key)
{
    return FormatarComoMoeda(edValorPix, Key, mRegional);
}
