#include "entry/CodeText.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
