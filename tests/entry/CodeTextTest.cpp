#include "entry/CodeText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct CarriedCase {
    std::string typed;
    std::string carried;
};

void PrintTo(const CarriedCase& c, std::ostream* out)
{
    *out << '"' << c.typed << '"';
}

class CarriedCityTest : public ::testing::TestWithParam<CarriedCase> {};

// The city as the code carries it; the name follows the same steps with its own limit.
TEST_P(CarriedCityTest, IsAsciiUpperCaseWithinTheLimit)
{
    EXPECT_EQ(CodeText(GetParam().typed, kCidadeRule), GetParam().carried);
}

INSTANTIATE_TEST_SUITE_P(Cities, CarriedCityTest,
                         ::testing::Values(CarriedCase{"CURITIBA", "CURITIBA"}, CarriedCase{"curitiba", "CURITIBA"},
                                           CarriedCase{"São José dos Campos", "SAO JOSE DOS CA"},
                                           CarriedCase{"Três\tCorações", "TRESCORACOES"},
                                           // Cut after the conversion: "Ç" is one character.
                                           CarriedCase{"ÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇÇ", "CCCCCCCCCCCCCCC"},
                                           CarriedCase{"東京", "??"}, CarriedCase{"", ""}));

TEST(CodeTextTest, TheNameKeepsTwentyFiveCharacters)
{
    EXPECT_EQ(CodeText("Padaria e Confeitaria São Jorge", kPagadorRule), "PADARIA E CONFEITARIA SAO");
}

TEST(CodeTextTest, WithoutALimitNothingIsCut)
{
    EXPECT_EQ(CodeText("conserto de bicicleta ção"), "CONSERTO DE BICICLETA CAO");
}

TEST(CarriedFreeTextRemainingTest, CountsWhatTheCodeCarries)
{
    EXPECT_EQ(carriedFreeTextRemaining("+5511912345678", "MECANICA DO ZE"), 27);
    // "é" is carried as one character, a tab not at all.
    EXPECT_EQ(carriedFreeTextRemaining("josé@x.br", "Zé\t"), 77 - 22 - 9 - 2);
}

std::string repeated(std::string_view text, int times)
{
    std::string all;
    for (int each = 0; each < times; ++each)
        all += text;
    return all;
}

struct DescriptionCase {
    std::string key;
    std::string typed;
    std::string kept;
    std::string held;
};

void PrintTo(const DescriptionCase& c, std::ostream* out)
{
    *out << '"' << c.typed << "\" beside \"" << c.key << '"';
}

class DescriptionTextTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(DescriptionTextTest, IsHeldToTheBudgetBesideTheKey)
{
    EXPECT_EQ(descriptionText(GetParam().key, GetParam().typed, GetParam().kept), GetParam().held);
}

// Beside a CPF (11 characters) the description has 44.
const std::string kCpf = "12345678909";
const std::string kLongKey = repeated("k", 60);

INSTANTIATE_TEST_SUITE_P(
    Descriptions, DescriptionTextTest,
    ::testing::Values(DescriptionCase{kCpf, "conserto", "", "conserto"},
                      DescriptionCase{kCpf, repeated("a", 50), "", repeated("a", 44)},
                      // Cut by whole characters, each counted as the code carries it.
                      DescriptionCase{kCpf, repeated("ç", 45), "", repeated("ç", 44)},
                      DescriptionCase{kCpf, repeated("a", 43) + "€€", "", repeated("a", 43) + "€"},
                      // A tab is not carried, so it takes nothing of the budget.
                      DescriptionCase{kCpf, repeated("a", 44) + "\t", "", repeated("a", 44) + "\t"},
                      // What was there before the typing stays, though a longer key overruns it.
                      DescriptionCase{kCpf, repeated("a", 50), repeated("a", 46), repeated("a", 46)},
                      DescriptionCase{kLongKey, "abc", "", ""}, DescriptionCase{kLongKey, "abc", "ab", "ab"}));

} // namespace
