/*
 * Turns the text of a payment code into the strings a poster prints and a screen reader speaks.
 * PosterTextOf parses the code and refuses it unless it is valid, static and has a key.
 * PaymentSummary builds on that result, so both accept exactly the same codes. Amount and key go
 * through BrazilianAmount and KeyLine, which only format them.
 */
#include "picture/PixPosterText.h"

#include "brcode/BrCode.h"
#include "brcode/PixKey.h"

namespace {

// digits put into pattern, one per '#'; the other characters are literals.
QString masked(std::string_view digits, std::string_view pattern)
{
    // The pattern may not hold more '#' than there are digits, as the iterator is not checked
    // against the end.
    QString text;
    auto digit = digits.begin();
    for (const char ch : pattern)
        text += QLatin1Char(ch == '#' ? *digit++ : ch);
    return text;
}

QString telephone(std::string_view number)
{
    if (number.size() == 11)
        return masked(number, "(##)#####-####");
    if (number.size() == 10)
        return masked(number, "(##)####-####");
    // Another length fits neither pattern, so the number is shown unmasked.
    return QString::fromLatin1(number.data(), static_cast<qsizetype>(number.size()));
}

} // namespace

std::optional<PixPosterText> PosterTextOf(std::string_view code)
{
    const BrCode read = readBrCode(code);
    // A poster is for a code that pays as it stands: a static one, with its key.
    if (!read.valid() || read.dynamic || read.key.empty())
        return std::nullopt;
    const auto text = [](const std::string& value) { return QString::fromStdString(value); };
    return PixPosterText{QStringLiteral("Pague com PIX"), text(read.name),
                         text(read.city),                 read.amount ? BrazilianAmount(*read.amount) : QString::fromUtf8(kFreeAmountText),
                         text(read.description),          KeyLine(read.key),
                         QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size()))};
}

QString PaymentSummary(std::string_view code)
{
    const auto text = PosterTextOf(code);
    if (!text)
        return {};
    // The arg overload with several arguments replaces all markers in one pass, so a "%2" inside a
    // merchant name stays as it is.
    return QStringLiteral("Pix para %1 (%2): %3").arg(text->merchant, text->city, text->amount);
}

QString BrazilianAmount(std::string_view codeAmount)
{
    return QString::fromStdString(formatReais(codeAmount).value_or(std::string()));
}

QString KeyLine(std::string_view key)
{
    const QString raw = QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
    switch (pixKeyForm(key)) {
    case PixKeyKind::Email: return QStringLiteral("Chave E-Mail: ") + raw;
    // Without its first three characters "+5541900000000" leaves eleven digits, shown as
    // "(41)90000-0000".
    case PixKeyKind::Phone: return QStringLiteral("Chave Telefone: ") + telephone(key.substr(3));
    case PixKeyKind::Cpf: return QStringLiteral("Chave CPF: ") + masked(key, "###.###.###-##");
    case PixKeyKind::Cnpj: return QStringLiteral("Chave CNPJ: ") + masked(key, "##.###.###/####-##");
    case PixKeyKind::Random:
    case PixKeyKind::Unknown: break;
    }
    return QStringLiteral("Chave Aleatória: ") + raw;
}
