/*
 * Builds the text of a static payment code as a chain of objects, each a two-digit id, a two-digit
 * length and a value. MontaPixRapido turns its texts into ASCII before measuring them, writes the
 * objects in a fixed order and stops after "6304". CompletaPix must follow, since the CRC covers
 * everything up to there. Input that cannot be written is reported as a PixError that names the
 * field.
 */
#include "pix/PixPayload.h"

#include "pix/Amount.h"
#include "pix/AsciiText.h"
#include "pix/Crc16.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Lengths are written with two digits, so no value may exceed this.
constexpr std::size_t kMaxValueLength = 99;

// "ii" + "ll" + value, refusing a value the two-digit length cannot carry.
std::string dataObject(std::string_view id, std::string_view asciiValue,
                       std::string_view tooLongMessage, PixField field)
{
    if (asciiValue.size() > kMaxValueLength)
        throw PixError(std::string(tooLongMessage), field);
    // Id "60" with "CURITIBA" gives "6008CURITIBA".
    std::string object(id);
    object += StrZero(static_cast<double>(asciiValue.size()), 2);
    object += asciiValue;
    return object;
}

std::string orDefault(const std::string& value, std::string_view fallback)
{
    return value.empty() ? std::string(fallback) : value;
}

} // namespace

Amount pixAmount(const std::string& pmValorPix, const RegionalSettings& settings)
{
    const auto amount = parseAmount(pmValorPix, settings);
    // Too large has two forms: a value above the limit, or no value for a text that is well
    // written and so must have overflowed. Both get the same message.
    if (amount ? *amount > kMaxPixAmount : isAmountText(pmValorPix, settings))
        throw PixError(amountTooLargeMessage(pmValorPix, settings), PixField::Amount);
    // Empty text ends here too, so a code without amount needs a written zero such as "0".
    if (!amount)
        throw PixError("Valor inválido: \"" + pmValorPix + "\" (use apenas dígitos e \""
                       + settings.decimalSeparator + "\" como separador decimal)",
                       PixField::Amount);
    return *amount;
}

std::string MontaPixRapido(const std::string& pmChave, const std::string& pmDescritivo,
                           const std::string& pmValorPix, const std::string& pmTXID,
                           const std::string& pmMerchant, const std::string& pmCidade,
                           const RegionalSettings& settings)
{
    // An empty key is no error but gives an empty result, which callers must test for before
    // CompletaPix, as that would add a CRC even to nothing.
    if (pmChave.empty())
        return {};

    // The fixed part takes 18 characters and the key's id and length 4, so of the 99 allowed 77
    // remain for the key. A description costs 4 more for its own id and length, leaving 73 for
    // both.
    std::string account = "0014br.gov.bcb.pix01" + ReturnLengthAndString(pmChave);
    if (!pmDescritivo.empty())
        account += "02" + ReturnLengthAndString(pmDescritivo);
    // ReturnLengthAndString sets no limit itself; a value of 100 would get a three-digit length,
    // but the enclosing dataObject then exceeds 99 and throws. Id and length take 4 characters,
    // hence the 95 in the message for the txid.
    const std::string additionalData = "05" + ReturnLengthAndString(orDefault(pmTXID, "***"));

    std::string payload = "000201";
    // Key and description share one object; only a longer key can overrun it where the
    // description is held to the budget as it is typed.
    payload += dataObject("26", account,
                          pmDescritivo.empty()
                              ? "Chave PIX muito longa (máximo 77 caracteres)"
                              : "Chave PIX e descrição muito longas (máximo 73 caracteres somadas)",
                          PixField::Key);
    payload += "52040000";
    payload += "5303986";
    // An amount of zero leaves object 54 out: the payer's app then asks for the amount.
    // The code always carries a decimal point, whatever the regional separator.
    if (const Amount amount = pixAmount(pmValorPix, settings); amount != Amount{})
        payload += dataObject("54", formatAmount(amount, RegionalSettings{"."}), "Valor muito longo", PixField::Amount);
    payload += "5802BR";
    payload += dataObject("59", toAscii(orDefault(pmMerchant, "ANONIMO")),
                          "Nome do recebedor muito longo (máximo 99 caracteres)", PixField::Merchant);
    payload += dataObject("60", toAscii(orDefault(pmCidade, "CIDADE")),
                          "Cidade muito longa (máximo 99 caracteres)", PixField::City);
    payload += dataObject("62", additionalData,
                          "Identificador da transação muito longo (máximo 95 caracteres)", PixField::Txid);
    payload += "6304";
    return payload;
}

std::string CompletaPix(std::string_view payload)
{
    return std::string(payload) + PixCrcText(payload);
}

std::string ReturnLengthAndString(std::string_view strData)
{
    // Measured after conversion, because "São" is four bytes in UTF-8 but must be written as
    // "03Sao".
    const std::string ascii = toAscii(strData);
    return StrZero(static_cast<double>(ascii.size()), 2) + ascii;
}

std::string StrZero(double Num, int Tam)
{
    const int width = std::max(Tam, 0);
    // The first call only measures. The width is a minimum, so 100 with Tam 2 still gives "100".
    const int length = std::snprintf(nullptr, 0, "%*.0f", width, std::round(Num));
    // One character more for the terminating zero that snprintf writes, removed again below.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%*.0f", width, std::round(Num));
    text.pop_back();
    // Padding blanks become zeros: 5 with Tam 2 is first " 5" and then "05".
    for (std::size_t i = 0; i < text.size() && i < static_cast<std::size_t>(width); ++i)
        if (text[i] == ' ')
            text[i] = '0';
    return text;
}
