#pragma once
// What a payment poster says, read from the payment code itself so that the poster
// always matches the symbol on it.
#include <QString>

#include <optional>
#include <string_view>

// What a poster says of a code without amount, whose payer types the amount.
inline constexpr const char* kFreeAmountText = "Valor livre";

struct PixPosterText {
    QString title;       // "Pague com PIX"
    QString merchant;
    QString city;
    QString amount;      // "R$ 1.234,56", or kFreeAmountText for a code without amount
    QString description; // empty when the code has none
    QString key;         // "Chave CPF: 123.456.789-89"
    QString code;        // the complete code, to copy by hand
};

// Nothing when code is not a complete static payment code.
std::optional<PixPosterText> PosterTextOf(std::string_view code);

// Whom code pays and how much, as a screen reader says its picture:
// "Pix para ZEZINHO (CURITIBA): R$ 1,90"; empty when code is not a complete payment code.
QString PaymentSummary(std::string_view code);

// An amount as the code writes it ("1234.56") in Brazilian form: "R$ 1.234,56".
QString BrazilianAmount(std::string_view codeAmount);

// The key with its kind, masked as the key pages show it: "Chave CPF: 123.456.789-89".
// The kind follows from the key's form, as the code does not carry it.
QString KeyLine(std::string_view key);
