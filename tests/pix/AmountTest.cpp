/*
 * Checks the path of an amount from typed text to whole centavos and back, and then the limit a
 * payment code sets on it. parseAmount and formatAmount follow the regional separator, while the
 * centavo digit functions take bare digits whose last two are the decimals. Amounts are held as
 * 64-bit integers, so several cases sit right at the edge of that range. The limit tests go
 * through MontaPixRapido, which reports a refused amount as a PixError.
 */
#include "pix/Amount.h"

#include "pix/PixPayload.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const RegionalSettings kComma = RegionalSettings::brazilian();
const RegionalSettings kPoint{"."};

// Digits past the second decimal round half up: "1,894" gives 189, "1,895" gives 190 and "0,999"
// carries over to 100. Either side of the separator may be empty, as in ",5" and "7,", but not
// both.
TEST(ParseAmount, ReadsRegionalDecimalText)
{
    const struct {
        const char* text;
        // A reference, which is sound here because the rows bind it to the constants above, and
        // these outlive the table.
        const RegionalSettings& settings;
        std::optional<std::int64_t> centavos;
    } cases[] = {
        {"1,89", kComma, 189},
        {"0", kComma, 0},
        {"1234,5", kComma, 123450},
        {",5", kComma, 50},
        {"7,", kComma, 700},
        {"  12,34 ", kComma, 1234},
        {"1,894", kComma, 189},
        {"1,895", kComma, 190},
        {"0,999", kComma, 100},
        {"1.89", kPoint, 189},
        {"12345678,90", kComma, 1234567890},
        {"92233720368547758,07", kComma, 9223372036854775807},
        {"92233720368547758,08", kComma, std::nullopt},   // past the largest amount
        {"1.89", kComma, std::nullopt},
        {"1,89", kPoint, std::nullopt},
        {"1.234,56", kComma, std::nullopt},               // no digit grouping
        {"", kComma, std::nullopt},
        {" ", kComma, std::nullopt},
        {",", kComma, std::nullopt},
        {"abc", kComma, std::nullopt},
        {"1,2,3", kComma, std::nullopt},
        {"-1,00", kComma, std::nullopt},
        {"+1,00", kComma, std::nullopt},
        {"1e3", kComma, std::nullopt},
        {"1 000", kComma, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto amount = parseAmount(c.text, c.settings);
        EXPECT_EQ(amount ? std::optional(amount->centavos) : std::nullopt, c.centavos)
            << '"' << c.text << "\" with " << c.settings.decimalSeparator;
    }
}

TEST(FormatAmount, TwoDecimalsRegionalSeparatorNoGrouping)
{
    EXPECT_EQ(formatAmount(Amount{0}, kComma), "0,00");
    EXPECT_EQ(formatAmount(Amount{5}, kComma), "0,05");
    EXPECT_EQ(formatAmount(Amount{123456789012}, kPoint), "1234567890.12");
    // formatAmount handles a negative amount although parseAmount refuses a typed sign, so such a
    // value can only come from elsewhere than typed text.
    EXPECT_EQ(formatAmount(Amount{-150}, kComma), "-1,50");
}

// The last text is the largest 64-bit value in centavos. A double could not hold it exactly, so a
// detour through floating point would change its final digits.
TEST(Amount, LongDigitStringsRoundTripExactly)
{
    for (const char* text : {"12345678,90", "0,01", "99999999999999,99", "92233720368547758,07"}) {
        const auto amount = parseAmount(text, kComma);
        ASSERT_TRUE(amount) << text;
        EXPECT_EQ(formatAmount(*amount, kComma), text);
    }
}

// Leading zeros are harmless. Twenty nines do not fit in 64 bits and give no amount instead of a
// wrapped one.
TEST(AmountFromCentavoDigits, TypedDigitsAreHundredths)
{
    EXPECT_EQ(amountFromCentavoDigits("1234567890"), Amount{1234567890});
    EXPECT_EQ(amountFromCentavoDigits("007"), Amount{7});
    EXPECT_EQ(amountFromCentavoDigits(""), std::nullopt);
    EXPECT_EQ(amountFromCentavoDigits("12,3"), std::nullopt);
    EXPECT_EQ(amountFromCentavoDigits("99999999999999999999"), std::nullopt);
}

// Unlike amountFromCentavoDigits, an empty text is accepted here and shown as zero. Short input is
// padded on the left ("7" gives "0,07") and surplus leading zeros are dropped.
TEST(FormatCentavoDigits, AnyNumberOfDigitsTwoDecimals)
{
    EXPECT_EQ(formatCentavoDigits("", kComma), "0,00");
    EXPECT_EQ(formatCentavoDigits("7", kComma), "0,07");
    EXPECT_EQ(formatCentavoDigits("00123", kPoint), "1.23");
    EXPECT_EQ(formatCentavoDigits("1234567890123456789", kComma), "12345678901234567,89");
}

// Object 54 holds at most 13 characters: anything above 9999999999.99 is too large,
// however many digits it has, and says so.
TEST(PixAmountLimit, AmountsAboveTheLargestAreRefusedAsTooLarge)
{
    // The limit applies after rounding: "9999999999,994" rounds down to the maximum and passes,
    // while "9999999999,995" rounds up to 10000000000,00 and is refused. The twenty-digit amount
    // must get the same message, not the one for unreadable text.
    const struct {
        const char* amount;
        const char* error; // nullptr: a code
    } cases[] = {
        {"9999999999,99", nullptr},
        {"0009999999999,99", nullptr},
        {"9999999999,994", nullptr},
        {"9999999999,995", "Valor muito alto: \"9999999999,995\" (o máximo é 9999999999,99)"},
        {"10000000000", "Valor muito alto: \"10000000000\" (o máximo é 9999999999,99)"},
        {"12345678901234567890,00", "Valor muito alto: \"12345678901234567890,00\" (o máximo é 9999999999,99)"},
        {"1 000", "Valor inválido: \"1 000\" (use apenas dígitos e \",\" como separador decimal)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        try {
            const std::string payload = MontaPixRapido("k", "", c.amount, "", "", "", kComma);
            EXPECT_EQ(c.error, nullptr) << payload;
        } catch (const PixError& error) {
            // A fatal check, because the comparison below needs a text and a null error marks a
            // case that should have given a code.
            ASSERT_NE(c.error, nullptr) << error.what();
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

TEST(RegionalSettings, NeutralOrUnknownLocalesUseBrazilianConventions)
{
    for (const char* name : {"", "C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"})
        EXPECT_EQ(RegionalSettings::fromLocaleName(name), RegionalSettings::brazilian()) << name;
}

} // namespace
