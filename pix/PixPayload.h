#pragma once

#include "pix/Amount.h"
#include "pix/RegionalSettings.h"

#include <stdexcept>
#include <string>
#include <string_view>

// Texts here are UTF-8 std::string; the payment code itself is pure ASCII.

// The value of a payment code that a refusal is about, so a form can show it by its field.
enum class PixField { Key, Description, Amount, Txid, Merchant, City };

// A value that cannot go into a payment code; what() is a Portuguese message for the user.
// Its own type because dovrel-cli answers it as bad input (exit code 2), apart from other
// failures.
class PixError : public std::runtime_error {
public:
    PixError(const std::string& message, PixField field) : std::runtime_error(message), mField(field) {}

    PixField field() const { return mField; }

private:
    PixField mField;
};

// The amount pmValorPix holds, read as the payment code reads it. Throws PixError with the
// user's message when it is not written as an amount or is too large for a code.
Amount pixAmount(const std::string& pmValorPix, const RegionalSettings& settings);

// Shown by the caller when MontaPixRapido returns an empty payload.
inline constexpr std::string_view kMensagemChaveEmBranco = "Chave Pix não pode ser em branco";

// Builds the static PIX payload (BR Code) from "000201" up to and including "6304".
// An amount of zero leaves the amount object out (the payer types it).
// Returns "" when pmChave is empty. Throws PixError when pmValorPix cannot be read
// with the given settings or when a value is too long for its two-digit length.
std::string MontaPixRapido(const std::string& pmChave, const std::string& pmDescritivo,
                           const std::string& pmValorPix, const std::string& pmTXID,
                           const std::string& pmMerchant, const std::string& pmCidade,
                           const RegionalSettings& settings);

// Appends the four upper-case hexadecimal CRC digits to a payload ending in "6304".
std::string CompletaPix(std::string_view payload);

// The two-digit length of the ASCII form of strData followed by that ASCII form.
std::string ReturnLengthAndString(std::string_view strData);

// Num rounded to a whole number, zero-padded on the left to at least Tam characters.
std::string StrZero(double Num, int Tam);
