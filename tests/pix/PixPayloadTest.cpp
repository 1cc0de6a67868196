/*
 * Checks the payment code from its smallest parts up to the whole text. buildCode chains
 * MontaPixRapido, which lays out the objects and ends with "6304", and CompletaPix, which appends
 * the CRC of all that precedes it. Whole codes are compared literally or searched for one piece,
 * with isWellFormedChain confirming that every length matches its value. The helpers for CRC, zero
 * padding, length prefixes and ASCII conversion have their own tests further down.
 */
#include "pix/AsciiText.h"
#include "pix/Crc16.h"
#include "pix/PixPayload.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const RegionalSettings kComma = RegionalSettings::brazilian();

struct PixInput {
    std::string chave, descritivo, valor, txid, merchant, cidade;
};

std::string buildCode(const PixInput& in, const RegionalSettings& settings = kComma)
{
    return CompletaPix(
        MontaPixRapido(in.chave, in.descritivo, in.valor, in.txid, in.merchant, in.cidade, settings));
}

// Walks a chain of "iillvalue" objects; false if any length runs past the end or is
// not two digits, so a three-digit length or a miscounted value is caught.
bool isWellFormedChain(std::string_view text)
{
    while (!text.empty()) {
        if (text.size() < 4)
            return false;
        const std::string_view length = text.substr(2, 2);
        if (length.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        // The digit check above keeps std::stoul from throwing and from accepting a sign or a
        // space.
        const std::size_t n = std::stoul(std::string(length));
        if (text.size() < 4 + n)
            return false;
        const std::string_view id = text.substr(0, 2);
        // Objects 26 and 62 hold chains of their own, so their values are walked as well; a
        // miscounted inner length would go unseen if only the outer one were checked.
        if ((id == "26" || id == "62") && !isWellFormedChain(text.substr(4, n)))
            return false;
        // Each round removes at least the four characters of id and length, so the loop ends even
        // when a value is empty.
        text.remove_prefix(4 + n);
    }
    return true;
}

TEST(MontaPixRapido, WorkedExamplesGiveTheirExactCodes)
{
    // Object 26 is 51 characters long: 18 for the identifier with its id and length, 15 for the
    // key of 11, and 18 for the description of 14. Object 62 has 12, the 8 of "RUELA345" and 4 in
    // front of them.
    const std::string first = buildCode(
        {"12345678989", "MECANICA DO ZE", "1,90", "RUELA345", "ZEZINHO", "CURITIBA"});
    EXPECT_EQ(first, "00020126510014br.gov.bcb.pix0111123456789890214MECANICA DO ZE520400005303986"
                     "54041.905802BR5907ZEZINHO6008CURITIBA62120508RUELA3456304E52F");
    EXPECT_EQ(first.size(), 137u);

    const std::string second = buildCode({"12345678989", "", "1,90", "", "", ""});
    EXPECT_EQ(second, "00020126330014br.gov.bcb.pix01111234567898952040000530398654041.905802BR"
                      "5907ANONIMO6006CIDADE62070503***630412FC");
    EXPECT_EQ(second.size(), 112u);
}

struct PieceCase {
    const char* name;
    PixInput input;
    const char* expectedPiece;
};

class MontaPixRapidoPieces : public testing::TestWithParam<PieceCase> {};

TEST_P(MontaPixRapidoPieces, CodeHoldsPieceAndIsWellFormed)
{
    const std::string code = buildCode(GetParam().input);
    EXPECT_NE(code.find(GetParam().expectedPiece), std::string::npos) << code;
    EXPECT_TRUE(isWellFormedChain(code)) << code;
}

// Two-digit lengths cap each value at 99. The longest key is therefore 77, since the identifier
// takes 18 and the key's own id and length take 4. The longest txid is 95, because its prefix of 4
// counts towards object 62.
INSTANTIATE_TEST_SUITE_P(
    Cases, MontaPixRapidoPieces,
    testing::Values(
        PieceCase{"NoDescriptionTemplateIs22PlusKey", {"12345678989", "", "1", "", "", ""}, "00020126330014"},
        PieceCase{"IntegerAmountGetsDecimals", {"k", "", "7", "", "", ""}, "54047.00"},
        PieceCase{"SmallestAmount", {"k", "", "0,01", "", "", ""}, "54040.01"},
        PieceCase{"OneDecimalPadded", {"k", "", "1234,5", "", "", ""}, "54071234.50"},
        PieceCase{"KeyOfTenCharacters", {"abcdefghij", "", "1", "", "", ""}, "0110abcdefghij"},
        PieceCase{"KeyOfNineCharacters", {"abcdefghi", "", "1", "", "", ""}, "0109abcdefghi"},
        PieceCase{"AccentsCountAfterConversion", {"k", "", "1", "", "", "São Paulo"}, "6009Sao Paulo"},
        PieceCase{"AccentedDescription", {"k", "Ação", "1", "", "", ""}, "0204Acao"},
        PieceCase{"NothingTrimmed", {"k", "", "1", " id ", "", ""}, "62080504 id "},
        PieceCase{"LongestTxid", {"k", "", "1", std::string(95, 'T'), "", ""}, "62990595TTT"},
        PieceCase{"LongestKey", {std::string(77, 'K'), "", "1", "", "", ""}, "26990014br.gov.bcb.pix0177KKK"},
        PieceCase{"LongestMerchant", {"k", "", "1", "", std::string(99, 'M'), ""}, "5999MMM"}),
    [](const auto& info) { return std::string(info.param.name); });

// Zero is no amount at all: the payer types it. Everything else stays as with an amount.
TEST(MontaPixRapido, AmountZeroLeavesTheAmountObjectOut)
{
    // "0,001" belongs here because it rounds to zero centavos. In the expected text "5802BR"
    // follows "5303986" directly, where object 54 would otherwise stand.
    for (const char* zero : {"0", "0,00", "0,001", " 0 "}) {
        const std::string code = buildCode({"12345678989", "MECANICA DO ZE", zero, "RUELA345", "ZEZINHO", "CURITIBA"});
        EXPECT_EQ(code, CompletaPix("00020126510014br.gov.bcb.pix0111123456789890214MECANICA DO ZE52040000"
                                    "53039865802BR5907ZEZINHO6008CURITIBA62120508RUELA3456304"))
            << zero;
        EXPECT_TRUE(isWellFormedChain(code)) << code;
    }
}

// A missing key is no error: the result is an empty text and no PixError is thrown.
TEST(MontaPixRapido, EmptyKeyGivesEmptyPayload)
{
    EXPECT_EQ(MontaPixRapido("", "desc", "1,00", "id", "nome", "cidade", kComma), "");
    // Nothing else is read: not even an unreadable amount.
    EXPECT_EQ(MontaPixRapido("", "", "abc", "", "", "", kComma), "");
}

TEST(MontaPixRapido, AmountFollowsRegionalSeparator)
{
    const PixInput withPoint{"k", "", "1.90", "", "", ""};
    EXPECT_NE(buildCode(withPoint, RegionalSettings{"."}).find("54041.90"), std::string::npos);
    EXPECT_THROW(buildCode(withPoint, kComma), PixError);
}

struct RefusedCase {
    const char* name;
    PixInput input;
    const char* messagePart;
    PixField field;
};

class MontaPixRapidoRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(MontaPixRapidoRefuses, ThrowsNamingTheField)
{
    const PixInput& in = GetParam().input;
    try {
        MontaPixRapido(in.chave, in.descritivo, in.valor, in.txid, in.merchant, in.cidade, kComma);
        FAIL() << "no error";
    } catch (const PixError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().messagePart), std::string::npos)
            << error.what();
    }
}

// The long values sit just past the limits: a key of 78 and a txid of 96 each make 100 with what
// surrounds them. A key of 40 and a description of 34 fit separately, but together they take 18 +
// 44 + 38 = 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, MontaPixRapidoRefuses,
    testing::Values(
        RefusedCase{"EmptyAmount", {"k", "", "", "", "", ""}, "Valor inválido", PixField::Amount},
        RefusedCase{"Letters", {"k", "", "abc", "", "", ""}, "Valor inválido", PixField::Amount},
        RefusedCase{"ForeignSeparator", {"k", "", "1.90", "", "", ""}, "Valor inválido", PixField::Amount},
        RefusedCase{"Negative", {"k", "", "-1,00", "", "", ""}, "Valor inválido", PixField::Amount},
        RefusedCase{"KeyTooLong", {std::string(78, 'K'), "", "1", "", "", ""}, "Chave PIX muito longa", PixField::Key},
        RefusedCase{"KeyOver99", {std::string(120, 'K'), "", "1", "", "", ""}, "Chave PIX muito longa", PixField::Key},
        RefusedCase{"KeyAndDescriptionTooLong", {std::string(40, 'K'), std::string(34, 'D'), "1", "", "", ""},
                    "Chave PIX e descrição", PixField::Key},
        RefusedCase{"MerchantTooLong", {"k", "", "1", "", std::string(100, 'M'), ""}, "Nome do recebedor", PixField::Merchant},
        RefusedCase{"CityTooLong", {"k", "", "1", "", "", std::string(100, 'C')}, "Cidade", PixField::City},
        RefusedCase{"TxidTooLong", {"k", "", "1", std::string(96, 'T'), "", ""}, "Identificador da transação", PixField::Txid}),
    [](const auto& info) { return std::string(info.param.name); });

// 99 "ã" are 198 bytes but 99 characters, so they fit.
TEST(MontaPixRapido, CountsCharactersNotBytes)
{
    std::string city;
    for (int i = 0; i < 99; ++i)
        city += "ã";
    EXPECT_NE(buildCode({"k", "", "1", "", "", city}).find("6099aaa"), std::string::npos);
}

TEST(Crc16, CheckValue)
{
    EXPECT_EQ(Crc16("123456789", kPixCrcPolynom, kPixCrcSeed), 0x29B1);
    // With nothing to process the seed comes back unchanged, so no final step alters the result.
    EXPECT_EQ(Crc16("", kPixCrcPolynom, 0x1234), 0x1234);
}

TEST(CompletaPix, KeepsLeadingZerosOfSmallCrc)
{
    const std::string payload = MontaPixRapido("00000000381", "", "1,90", "", "", "", kComma);
    // This key was picked because its code has a CRC with two leading zeros. The fatal check
    // guards that premise: if the payload changed, the padding below would no longer be put to the
    // test.
    ASSERT_EQ(Crc16(payload, kPixCrcPolynom, kPixCrcSeed), 0x0050);
    EXPECT_EQ(CompletaPix(payload), payload + "0050");
}

// The width is a minimum, so 100 at width 2 keeps its three digits. A half rounds up: 6.5 gives
// "07", where rounding to even would give "06".
TEST(StrZero, PadsToMinimumWidth)
{
    const struct {
        double num;
        int width;
        const char* expected;
    } cases[] = {{0, 2, "00"}, {5, 2, "05"}, {51, 2, "51"}, {100, 2, "100"},
                 {7, 4, "0007"}, {6.5, 2, "07"}, {42, 0, "42"}};
    for (const auto& c : cases)
        EXPECT_EQ(StrZero(c.num, c.width), c.expected) << c.num << " width " << c.width;
}

// "São" is four bytes, but its ASCII form has three characters, and that is the number written. A
// text of 100 gets a three-digit length without complaint, so the limit of 99 has to be enforced
// by the caller.
TEST(ReturnLengthAndString, CountsAndWritesTheAsciiForm)
{
    EXPECT_EQ(ReturnLengthAndString("São"), "03Sao");
    EXPECT_EQ(ReturnLengthAndString(""), "00");
    EXPECT_EQ(ReturnLengthAndString(std::string(100, 'x')).substr(0, 3), "100");
}

// A valid character without an ASCII form becomes one "?", however many bytes it takes. In the
// malformed cases each bad byte gives its own: the overlong pair yields two and the surrogate
// three.
TEST(ToAscii, OneAsciiCharacterPerCodePoint)
{
    const struct {
        const char* in;
        const char* expected;
    } cases[] = {
        {"plain ASCII ~!", "plain ASCII ~!"},
        {"São João", "Sao Joao"},
        {"AÇÃO ação", "ACAO acao"},
        {"ñÑüÜéÈôÔ", "nNuUeEoO"},
        {"Łódź", "Lodz"},
        {"“aspas” – travessão", "\"aspas\" - travessao"},
        {"€5", "?5"},
        {"日本", "??"},
        {"a😀b", "a?b"},                // four-byte sequence
        {"x\xFFy", "x?y"},              // stray byte
        {"\xC3", "?"},                  // truncated sequence
        {"\xC0\xAF", "??"},             // overlong encoding
        {"\xED\xA0\x80", "???"},        // surrogate
    };
    for (const auto& c : cases)
        EXPECT_EQ(toAscii(c.in), c.expected) << c.in;
}

} // namespace
