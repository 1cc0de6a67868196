// Payment code builder and amount reading with random fields and decimal separators.
// Oracle: the code is 7-bit ASCII made of the expected objects in order, each with its
// true two-digit length; the amount object is what decimal string arithmetic makes of
// the typed amount; the CRC matches a bitwise implementation of CRC-16/CCITT-FALSE.
// A refusal must be a PixError with a message, and only when a value cannot fit.
#include "pix/Amount.h"
#include "pix/AsciiText.h"
#include "pix/PixPayload.h"

#include "fuzz/FuzzOracle.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool allDigits(std::string_view text)
{
    for (const char ch : text)
        if (ch < '0' || ch > '9')
            return false;
    return true;
}

// Decimal digits as written, without leading zeros ("" for zero).
std::string withoutLeadingZeros(std::string_view digits)
{
    const auto first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string() : std::string(digits.substr(first));
}

// Adds one to a string of decimal digits.
std::string incremented(std::string digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return digits;
        }
        *it = '0';
    }
    return '1' + digits;
}

// The amount as the code must carry it ("12.30"), computed on decimal strings alone;
// nothing when the text is no amount or its centavos do not fit a signed 64-bit count.
std::optional<std::string> expectedAmount(std::string_view text, std::string_view separator)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    std::string_view whole = text, fraction;
    if (!separator.empty()) {
        if (const auto at = text.find(separator); at != std::string_view::npos) {
            whole = text.substr(0, at);
            fraction = text.substr(at + separator.size());
        }
    }
    if ((whole.empty() && fraction.empty()) || !allDigits(whole) || !allDigits(fraction))
        return std::nullopt;
    std::string centavos(whole);
    centavos += std::string(fraction.substr(0, 2)) + std::string(2 - std::min<std::size_t>(fraction.size(), 2), '0');
    centavos = withoutLeadingZeros(centavos);
    if (fraction.size() > 2 && fraction[2] >= '5')
        centavos = incremented(centavos);
    const std::string limit = "9223372036854775807";
    if (centavos.size() > limit.size() || (centavos.size() == limit.size() && centavos > limit))
        return std::nullopt;
    centavos = std::string(3 - std::min<std::size_t>(centavos.size(), 3), '0') + centavos;
    return centavos.substr(0, centavos.size() - 2) + "." + centavos.substr(centavos.size() - 2);
}

std::uint16_t bitwiseCrc(std::string_view text)
{
    std::uint32_t crc = 0xFFFF;
    for (const unsigned char byte : text)
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = ((crc >> 15) & 1) != (((byte >> bit) & 1) != 0);
            crc = (crc << 1) & 0xFFFF;
            if (top)
                crc ^= 0x1021;
        }
    return static_cast<std::uint16_t>(crc);
}

struct DataObject {
    std::string id;
    std::string value;
};

// Splits text into id/length/value objects; fails the run unless every length is two
// digits and the objects cover the text exactly.
std::vector<DataObject> objectsOf(std::string_view text, const std::string& where)
{
    std::vector<DataObject> objects;
    while (!text.empty()) {
        fuzzCheck(text.size() >= 4 && allDigits(text.substr(0, 4)), "malformed object header in " + where);
        const std::size_t length = std::stoul(std::string(text.substr(2, 2)));
        fuzzCheck(text.size() >= 4 + length, "object length past the end of " + where);
        objects.push_back({std::string(text.substr(0, 2)), std::string(text.substr(4, length))});
        text.remove_prefix(4 + length);
    }
    return objects;
}

void expectObjects(const std::vector<DataObject>& objects, const std::vector<DataObject>& expected,
                   const std::string& where)
{
    fuzzCheck(objects.size() == expected.size(), "wrong number of objects in " + where);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        fuzzCheck(objects[i].id == expected[i].id, "object " + expected[i].id + " out of order in " + where);
        fuzzCheck(objects[i].value == expected[i].value, "object " + expected[i].id + " holds the wrong value in " + where);
    }
}

bool isAscii(std::string_view text)
{
    for (const char ch : text)
        if (static_cast<unsigned char>(ch) > 0x7F)
            return false;
    return true;
}

// The separators regional settings hand over: the usual two, none, and longer ones.
constexpr std::array<std::string_view, 5> kSeparators = {",", ".", "", "٫", ", "};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const RegionalSettings settings{std::string(kSeparators[input.ConsumeIntegralInRange<std::size_t>(0, kSeparators.size() - 1)])};
    const std::string key = input.ConsumeRandomLengthString(120);
    const std::string description = input.ConsumeRandomLengthString(120);
    const std::string amount = input.ConsumeRandomLengthString(40);
    const std::string txid = input.ConsumeRandomLengthString(120);
    const std::string merchant = input.ConsumeRandomLengthString(120);
    const std::string city = input.ConsumeRandomLengthString(120);

    // Amount reading against the string arithmetic, and formatting back.
    const std::optional<std::string> expected = expectedAmount(amount, settings.decimalSeparator);
    const std::optional<Amount> parsed = parseAmount(amount, settings);
    fuzzCheck(parsed.has_value() == expected.has_value(), "amount \"" + amount + "\" read when it should not be, or refused");
    if (parsed) {
        fuzzCheck(formatAmount(*parsed, RegionalSettings{"."}) == *expected, "amount \"" + amount + "\" read as a different value");
        // Without a separator the decimals cannot be told apart from the whole part.
        if (!settings.decimalSeparator.empty())
            fuzzCheck(parseAmount(formatAmount(*parsed, settings), settings) == parsed, "formatted amount does not read back");
    }

    std::string payload;
    try {
        payload = MontaPixRapido(key, description, amount, txid, merchant, city, settings);
    } catch (const PixError& error) {
        fuzzCheck(std::string_view(error.what()).size() > 0, "refusal without a message");
        const std::size_t accountLength = 4 + 14 + 4 + toAscii(key).size()
                                          + (description.empty() ? 0 : 4 + toAscii(description).size());
        const bool tooLong = accountLength > 99 || toAscii(merchant.empty() ? "ANONIMO" : merchant).size() > 99
                             || toAscii(city.empty() ? "CIDADE" : city).size() > 99
                             || 4 + toAscii(txid.empty() ? "***" : txid).size() > 99;
        // Object 54 holds at most 13 characters: 9999999999.99.
        const bool tooLarge = expected && expected->size() > 13;
        fuzzCheck(!key.empty() && (!expected || tooLong || tooLarge), std::string("refused a code that fits: ") + error.what());
        return 0;
    }
    if (key.empty()) {
        fuzzCheck(payload.empty(), "a code without a key");
        return 0;
    }
    fuzzCheck(isAscii(payload), "code is not 7-bit ASCII");
    fuzzCheck(expected.has_value(), "code built from an amount that cannot be read");
    fuzzCheck(payload.ends_with("6304"), "payload does not end with the CRC object's header");

    const std::string code = CompletaPix(payload);
    fuzzCheck(code.size() == payload.size() + 4 && code.starts_with(payload), "CRC digits not appended");
    char crc[5];
    std::snprintf(crc, sizeof crc, "%04X", bitwiseCrc(payload));
    fuzzCheck(code.substr(payload.size()) == crc, "wrong CRC " + code.substr(payload.size()) + ", expected " + crc);

    const auto objects = objectsOf(code, "the code");
    const auto fieldOrDefault = [](const std::string& field, const char* fallback) {
        return toAscii(field.empty() ? fallback : field);
    };
    // An amount of zero leaves object 54 out.
    const bool freeAmount = *expected == "0.00";
    const std::size_t additionalData = freeAmount ? 7 : 8;
    std::vector<DataObject> top = {{"00", "01"}, {"26", objects.size() > 1 ? objects[1].value : ""}, {"52", "0000"}, {"53", "986"}};
    if (!freeAmount)
        top.push_back({"54", *expected});
    top.insert(top.end(), {{"58", "BR"}, {"59", fieldOrDefault(merchant, "ANONIMO")}, {"60", fieldOrDefault(city, "CIDADE")},
                           {"62", objects.size() > additionalData ? objects[additionalData].value : ""}, {"63", crc}});
    expectObjects(objects, top, "the code");

    std::vector<DataObject> account = {{"00", "br.gov.bcb.pix"}, {"01", toAscii(key)}};
    if (!description.empty())
        account.push_back({"02", toAscii(description)});
    expectObjects(objectsOf(objects[1].value, "the account object"), account, "the account object");
    expectObjects(objectsOf(objects[additionalData].value, "the additional data"), {{"05", fieldOrDefault(txid, "***")}},
                  "the additional data");

    // ASCII text passes through unchanged.
    if (isAscii(key))
        fuzzCheck(toAscii(key) == key, "ASCII key changed");
    return 0;
}
