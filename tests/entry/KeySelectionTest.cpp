/*
 * Checks the rules behind filling in a charge: cleaning a phone key, the length budget that key
 * and description share, and the amount field where digits shift in from the right.
 * CurrencyEntryKey takes the field's text, the key and the decimal separator, and returns two
 * separate answers: the new text, if there is one, and whether the key passes on. The tests check
 * them together where both matter, because Backspace reformats the text and still passes.
 */
#include "entry/CurrencyEntry.h"
#include "entry/KeySelection.h"
#include "pix/PixPayload.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct FoneCase {
    std::string typed;
    std::string key;
};

void PrintTo(const FoneCase& c, std::ostream* out)
{
    *out << '"' << c.typed << '"';
}

class CleanFoneNumberTest : public ::testing::TestWithParam<FoneCase> {};

TEST_P(CleanFoneNumberTest, GivesTheKeyWithOneCountryPrefix)
{
    EXPECT_EQ(CleanFoneNumber(GetParam().typed), GetParam().key);
}

// The prefix is not added when "+55" already stands inside the text: "(41)+55-9" loses its
// parentheses and hyphen and becomes "41+559". An empty number gives the bare prefix.
INSTANTIATE_TEST_SUITE_P(Numbers, CleanFoneNumberTest,
                         ::testing::Values(FoneCase{"11912345678", "+5511912345678"},
                                           FoneCase{"(11)91234-5678", "+5511912345678"},
                                           FoneCase{"+5511912345678", "+5511912345678"},
                                           FoneCase{"(41)+55-9", "41+559"},
                                           FoneCase{"", "+55"}));

// Where char is signed, the bytes \xc3 and \xa9 are negative, so a plain comparison with the blank
// would cut them off too.
TEST(TrimBlanksAndControlsTest, CutsEverythingUpToBlankAtBothEndsOnly)
{
    EXPECT_EQ(TrimBlanksAndControls(" \t\r\n a b \x01\x1f "), "a b");
    EXPECT_EQ(TrimBlanksAndControls("   "), "");
    // Multi-byte UTF-8 at the edges is text, not control.
    EXPECT_EQ(TrimBlanksAndControls(" chave\xc3\xa9 "), "chave\xc3\xa9");
}

// The key's template takes 22 characters besides the key, so 77 - 22 - 14 - 14 leaves 27 for the
// phone key. The result is not held at zero: a key of 50 gives 77 - 22 - 50 - 14 = -9, which tells
// the caller by how much the text overruns.
TEST(FreeTextBudgetTest, SharesSeventySevenCharactersWithTheKeyTemplate)
{
    const int description = 14; // "MECANICA DO ZE"
    EXPECT_EQ(FreeTextRemaining(14, description), 27); // +5511912345678
    EXPECT_EQ(FreeTextRemaining(11, description), 30); // CPF
    EXPECT_EQ(FreeTextRemaining(23, description), 18); // random key
    EXPECT_EQ(FreeTextRemaining(50, description), -9);
    EXPECT_EQ(KeyTemplateLength(11), 33);
}

struct CurrencyCase {
    std::string text;
    char16_t key;
    // No value means the field is left alone, which is not the same as an empty text.
    std::optional<std::string> newText;
    bool passes;
};

void PrintTo(const CurrencyCase& c, std::ostream* out)
{
    *out << '"' << c.text << "\" key " << int(c.key);
}

class CurrencyEntryKeyTest : public ::testing::TestWithParam<CurrencyCase> {};

TEST_P(CurrencyEntryKeyTest, ShiftsDigitsInFromTheRight)
{
    const CurrencyCase& c = GetParam();
    const CurrencyEntryStep step = CurrencyEntryKey(c.text, c.key, RegionalSettings::brazilian());
    EXPECT_EQ(step.text, c.newText);
    EXPECT_EQ(step.keyPasses, c.passes);
}

// The digits are read as cents wherever the comma stands: "0,12" and 3 give 123 cents, "1,23",
// while Tab turns "1,2" into "0,12". Digits don't pass, since the new text already holds them.
// Backspace and Tab pass after the text is put in order, which also drops outer blanks and
// thousands points. A comma, a sign or a letter changes nothing and doesn't pass.
INSTANTIATE_TEST_SUITE_P(
    Keys, CurrencyEntryKeyTest,
    ::testing::Values(CurrencyCase{"", u'7', "0,07", false}, CurrencyCase{"0,00", u'1', "0,01", false},
                      CurrencyCase{"0,12", u'3', "1,23", false}, CurrencyCase{"1,2", u'4', "1,24", false},
                      CurrencyCase{"1,23", kKeyBackspace, "1,23", true}, CurrencyCase{"", kKeyBackspace, "0,00", true},
                      CurrencyCase{"1,2", kKeyTab, "0,12", true}, CurrencyCase{" 1.234,56 ", kKeyBackspace, "1234,56", true},
                      CurrencyCase{"1234567,89", u'0', "12345678,90", false}, CurrencyCase{"1,23", u',', {}, false},
                      CurrencyCase{"1,23", u'-', {}, false}, CurrencyCase{"1,23", u'a', {}, false},
                      CurrencyCase{"1,23", 22, {}, false}));

TEST(CurrencyEntryKeyTest, WritesTheRegionalSeparator)
{
    const CurrencyEntryStep step = CurrencyEntryKey("1.2", u'3', RegionalSettings{"."});
    EXPECT_EQ(step.text, "1.23");
}

TEST(CurrencyEntryKeyTest, RefusesATextThatIsNoNumber)
{
    using testing::ThrowsMessage;
    // Blanks are forgiven at the ends only; one between digits makes the text invalid. A lone
    // comma fails as well, for want of a digit.
    EXPECT_THAT([] { CurrencyEntryKey("1 2", u'3', RegionalSettings::brazilian()); },
                ThrowsMessage<std::runtime_error>("Valor inválido: \"1 2\" não é um número"));
    EXPECT_THAT([] { CurrencyEntryKey("abc", kKeyBackspace, RegionalSettings::brazilian()); },
                ThrowsMessage<std::runtime_error>("Valor inválido: \"abc\" não é um número"));
    EXPECT_THAT([] { CurrencyEntryKey(",", kKeyBackspace, RegionalSettings::brazilian()); },
                ThrowsMessage<std::runtime_error>("Valor inválido: \",\" não é um número"));
    // A key that reformats nothing reads nothing.
    EXPECT_FALSE(CurrencyEntryKey("abc", u'x', RegionalSettings::brazilian()).text);
}

// With the whole text selected the key replaces it; Delete otherwise edits as usual.
TEST(CurrencyEntryKeyTest, AKeyOverTheWholeAmountReplacesIt)
{
    // The replaced amount is never read, so neither the upper limit nor an invalid text such as "1
    // 2" stands in the way. Backspace and Delete give "0,00" and don't pass, or the key would go
    // on to edit the fresh text. Tab replaces nothing even with all selected.
    const struct {
        const char* text;
        char16_t key;
        bool wholeSelected;
        std::optional<std::string> result; // nothing: the field is left alone
        bool passes;
    } cases[] = {
        {"1,90", u'1', true, "0,01", false},
        {"9999999999,99", u'9', true, "0,09", false},
        {"1 2", u'5', true, "0,05", false},
        {"1,90", kKeyBackspace, true, "0,00", false},
        {"1,90", kKeyDelete, true, "0,00", false},
        {"1,90", kKeyDelete, false, std::nullopt, true},
        {"1,90", kKeyTab, true, "1,90", true},
        {"1,90", u',', true, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " key " + std::to_string(int(c.key)));
        const CurrencyEntryStep step = CurrencyEntryKey(c.text, c.key, RegionalSettings::brazilian(), c.wholeSelected);
        EXPECT_EQ(step.text, c.result);
        EXPECT_EQ(step.keyPasses, c.passes);
    }
}

// As written, and as read with a decimal comma: unchanged where the meaning is not plain.
TEST(DecimalCommaAmount, ReadsAPointOnlyWhereItsMeaningIsPlain)
{
    // A single point becomes the comma unless exactly three digits follow, as in "1.999". Points
    // are dropped as grouping when they part the digits in threes and either a comma follows or
    // there are several of them. Signs, exponents and repeated commas leave the text as written.
    const std::pair<const char*, const char*> cases[] = {
        {"1234.5", "1234,5"}, {"0.05", "0,05"}, {"5.", "5,"}, {"1.234,56", "1234,56"},
        {"1.234.567", "1234567"}, {"12.345.678,9", "12345678,9"}, {"1234,5", "1234,5"}, {"", ""},
        {"1.999", "1.999"},       // thousands or decimals
        {"12.34,5", "12.34,5"},   // points that group nothing
        {".5.", ".5."}, {".", "."}, {"-5.5", "-5.5"}, {"1e3", "1e3"}, {"5,0,0", "5,0,0"}, {"1.2.3", "1.2.3"},
    };
    for (const auto& [written, read] : cases)
        EXPECT_EQ(DecimalCommaAmount(written), read) << written;
}

TEST(PixAmountLimit, TypedDigitsStopAtTheLargestAmount)
{
    // The largest amount is 9999999999,99. Another digit moves all the others one place left, so
    // even a 0 after "1000000000,00" would exceed it and is refused. An amount already over the
    // limit still accepts Backspace, so it can be shortened.
    const struct {
        const char* text;
        char16_t key;
        std::optional<std::string> result; // nothing: the field is left alone
    } cases[] = {
        {"999999999,99", u'9', "9999999999,99"},
        {"9999999999,99", u'9', std::nullopt},
        {"1000000000,00", u'0', std::nullopt},
        {"12345678901234567,89", u'1', std::nullopt},
        {"12345678901234567,89", kKeyBackspace, "12345678901234567,89"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CurrencyEntryKey(c.text, c.key, RegionalSettings::brazilian()).text, c.result);
    }
}

} // namespace
