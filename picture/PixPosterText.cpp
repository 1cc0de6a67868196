#include "picture/PixPosterText.h"

#include "pix/PixCodeFields.h"

#include <algorithm>

namespace {

bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// digits put into pattern, one per '#'; the other characters are literals.
QString masked(std::string_view digits, std::string_view pattern)
{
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
    return QString::fromLatin1(number.data(), static_cast<qsizetype>(number.size()));
}

} // namespace

std::optional<PixPosterText> PosterTextOf(std::string_view code)
{
    const std::optional<PixCodeFields> fields = ReadPixCode(code);
    if (!fields)
        return std::nullopt;
    // The code's values are ASCII.
    const auto text = [](const std::string& value) { return QString::fromLatin1(value); };
    return PixPosterText{QStringLiteral("Pague com PIX"), text(fields->merchant),
                         text(fields->city),              BrazilianAmount(fields->amount),
                         text(fields->description),       KeyLine(fields->key),
                         QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size()))};
}

QString BrazilianAmount(std::string_view codeAmount)
{
    if (codeAmount.empty())
        return {};
    const std::size_t point = std::min(codeAmount.find('.'), codeAmount.size());
    const std::string_view whole = codeAmount.substr(0, point);
    QString grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += QLatin1Char('.');
        grouped += QLatin1Char(whole[i]);
    }
    QString cents = QString::fromLatin1(codeAmount.substr(std::min(point + 1, codeAmount.size())));
    return QStringLiteral("R$ ") + grouped + QLatin1Char(',') + cents.leftJustified(2, QLatin1Char('0'));
}

QString KeyLine(std::string_view key)
{
    const QString raw = QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
    if (key.find('@') != std::string_view::npos)
        return QStringLiteral("Chave E-Mail: ") + raw;
    if (key.starts_with("+55") && allDigits(key.substr(3)))
        return QStringLiteral("Chave Telefone: ") + telephone(key.substr(3));
    if (allDigits(key) && key.size() == 11)
        return QStringLiteral("Chave CPF: ") + masked(key, "###.###.###-##");
    if (allDigits(key) && key.size() == 14)
        return QStringLiteral("Chave CNPJ: ") + masked(key, "##.###.###/####-##");
    return QStringLiteral("Chave Aleatória: ") + raw;
}
