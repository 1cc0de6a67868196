/*
 * Tells which kind of PIX key a text is and whether it is valid as one. A look at the text's shape
 * picks a single candidate kind, and that kind's full check then confirms it or yields Unknown; no
 * other kind is tried afterwards. The problem texts rest on the same classification, so a key
 * found to be of the kind asked for has no problem to report.
 */
#include "brcode/PixKey.h"

#include "pix/Digits.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace {

// Modulus-11 check digit over digits with the given weights, as CPF and CNPJ use it.
int checkDigit(std::string_view digits, std::span<const int> weights)
{
    int sum = 0;
    // The weights decide how many digits are read, so digits must be at least as long as weights
    // and hold only '0' to '9'.
    for (std::size_t i = 0; i < weights.size(); ++i)
        sum += (digits[i] - '0') * weights[i];
    const int rest = sum % 11;
    // A rest of 0 or 1 would give 11 or 10, neither a single digit, so both become 0.
    return rest < 2 ? 0 : 11 - rest;
}

// The last two digits are the check digits of the ones before them.
template <std::size_t N>
bool checkDigitsMatch(std::string_view digits, const std::array<int, N>& weights)
{
    if (digits.size() != N || !allDigits(digits))
        return false;
    // Dropping the first weight shifts the row so that the first check digit meets the final 0 and
    // stays out of its own sum. For 12345678909 the sums are 210 and 255, the rests 1 and 2, and
    // the check digits 0 and 9.
    const auto first = std::span(weights).subspan(1);
    return checkDigit(digits, first) == digits[N - 2] - '0' && checkDigit(digits, weights) == digits[N - 1] - '0';
}

// The closing 0 keeps the last check digit out of the sum while giving the row one weight per
// digit.
constexpr std::array<int, 11> kCpfWeights = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 0};
constexpr std::array<int, 14> kCnpjWeights = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 0};

bool isLowerHex(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f');
}

// 8-4-4-4-12 lower-case hexadecimal digits.
bool isLowerUuid(std::string_view key)
{
    if (key.size() != 36)
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? key[i] != '-' : !isLowerHex(key[i]))
            return false;
    }
    return true;
}

bool isDomainLabel(std::string_view label)
{
    return !label.empty() && label.size() <= 63 && label.front() != '-' && label.back() != '-' &&
           std::all_of(label.begin(), label.end(), [](char c) { return isAsciiAlnum(c) || c == '-'; });
}

bool isEmail(std::string_view key)
{
    constexpr std::string_view kLocalSymbols = ".!#$%&'*+/=?^_`{|}~-";
    const auto at = key.find('@');
    if (key.size() > 77 || at == std::string_view::npos || at == 0)
        return false;
    const std::string_view local = key.substr(0, at);
    if (!std::all_of(local.begin(), local.end(),
                     [&](char c) { return isAsciiAlnum(c) || kLocalSymbols.find(c) != std::string_view::npos; }))
        return false;
    std::string_view domain = key.substr(at + 1);
    int labels = 0;
    for (;;) {
        const auto dot = domain.find('.');
        if (!isDomainLabel(domain.substr(0, dot)))
            return false;
        ++labels;
        // No dot left means that was the last label; a single one, as in nome@localhost, is
        // refused. A trailing dot leaves an empty label, which fails above.
        if (dot == std::string_view::npos)
            return labels >= 2;
        domain.remove_prefix(dot + 1);
    }
}

} // namespace

PixKeyKind pixKeyForm(std::string_view key)
{
    if (key.find('@') != std::string_view::npos)
        return PixKeyKind::Email;
    if (key.starts_with("+55") && allDigits(key.substr(3)))
        return PixKeyKind::Phone;
    // A telephone typed without +55, such as 11987654321, has 11 digits and so reads as a CPF
    // here.
    if (allDigits(key) && key.size() == 11)
        return PixKeyKind::Cpf;
    if (allDigits(key) && key.size() == 14)
        return PixKeyKind::Cnpj;
    return PixKeyKind::Random;
}

PixKeyKind classifyPixKey(std::string_view key)
{
    const PixKeyKind form = pixKeyForm(key);
    bool valid = false;
    switch (form) {
    case PixKeyKind::Email: valid = isEmail(key); break;
    // pixKeyForm has already matched "+55" and the digits, so only the length remains: 3 + 10 or 3
    // + 11.
    case PixKeyKind::Phone: valid = key.size() == 13 || key.size() == 14; break;
    case PixKeyKind::Cpf: valid = checkDigitsMatch(key, kCpfWeights); break;
    case PixKeyKind::Cnpj: valid = checkDigitsMatch(key, kCnpjWeights); break;
    case PixKeyKind::Random: valid = isLowerUuid(key); break;
    case PixKeyKind::Unknown: break;
    }
    return valid ? form : PixKeyKind::Unknown;
}

std::string_view pixKeyKindName(PixKeyKind kind)
{
    switch (kind) {
    case PixKeyKind::Cpf: return "CPF";
    case PixKeyKind::Cnpj: return "CNPJ";
    case PixKeyKind::Phone: return "telefone";
    case PixKeyKind::Email: return "e-mail";
    case PixKeyKind::Random: return "chave aleatória";
    case PixKeyKind::Unknown: break;
    }
    return "";
}

std::string pixKeyProblem(PixKeyKind kind, std::string_view key)
{
    // Each kind's problem, the key written where "%1" stands.
    constexpr std::pair<PixKeyKind, std::string_view> kProblems[] = {
        {PixKeyKind::Email, "O e-mail \"%1\" não é um endereço válido (nome@provedor.com.br)"},
        {PixKeyKind::Phone, "O telefone %1 não tem DDD e número (10 ou 11 dígitos depois do +55)"},
        {PixKeyKind::Cpf, "O CPF %1 tem dígitos verificadores errados"},
        {PixKeyKind::Cnpj, "O CNPJ %1 tem dígitos verificadores errados"},
        {PixKeyKind::Random, "A chave aleatória \"%1\" não tem a forma das chaves que os bancos criam "
                             "(32 dígitos hexadecimais minúsculos, em grupos 8-4-4-4-12)"},
    };
    if (classifyPixKey(key) == kind)
        return {};
    for (const auto& [each, problem] : kProblems)
        if (each == kind) {
            // The message is joined from the pieces around the mark, so a "%1" inside key itself
            // stays as typed.
            const std::size_t at = problem.find("%1");
            return std::string(problem.substr(0, at)).append(key).append(problem.substr(at + 2));
        }
    return {};
}
