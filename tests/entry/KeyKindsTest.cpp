/*
 * Pins how key kinds map to stored words, how typed text is shaped for a key field, and which hint
 * appears while digits are missing. The two parameterized suites share TypedCase, whose expected
 * text is the field content in one and the hint in the other. A failing case is printed with the
 * word of its kind, so a case of kind Unknown shows no word.
 */
#include "entry/KeyKinds.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Stored history and the page's links keep a kind by its word, so the words never change.
TEST(KeyKindWordTest, NamesEachKindByTheWordKeptForIt)
{
    const std::pair<PixKeyKind, std::string_view> words[] = {
        {PixKeyKind::Email, "email"}, {PixKeyKind::Phone, "telefone"},   {PixKeyKind::Cpf, "cpf"},
        {PixKeyKind::Cnpj, "cnpj"},   {PixKeyKind::Random, "aleatoria"},
    };
    for (const auto& [kind, word] : words) {
        EXPECT_EQ(keyKindWord(kind), word);
        EXPECT_EQ(keyKindOfWord(word), kind) << word;
    }
}

// Matching is exact: a capital, a trailing blank or an accent is enough to make a word unknown.
TEST(KeyKindWordTest, NoOtherTextNamesAKind)
{
    EXPECT_EQ(keyKindWord(PixKeyKind::Unknown), "");
    for (const std::string_view word : {"", "Email", "cpf ", "aleatória", "E-mail", "chave"})
        EXPECT_EQ(keyKindOfWord(word), PixKeyKind::Unknown) << '"' << word << '"';
}

// A text typed into the key field of a kind, and what comes of it.
struct TypedCase {
    PixKeyKind kind;
    std::string typed;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TypedCase.
void PrintTo(const TypedCase& c, std::ostream* out)
{
    *out << keyKindWord(c.kind) << " \"" << c.typed << '"';
}

class KeyFieldTextTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(KeyFieldTextTest, FollowsTheRuleOfTheKind)
{
    EXPECT_EQ(keyFieldText(GetParam().kind, GetParam().typed), GetParam().expected);
}

// Kinds with a mask keep digits only and drop the surplus: the 13 digits "1234567890912" are cut
// to 11 and become "123.456.789-09". Text that already has its punctuation comes out the same, so
// formatting can be repeated. Random and Unknown keep the text as typed, outer blanks included.
INSTANTIATE_TEST_SUITE_P(
    Fields, KeyFieldTextTest,
    ::testing::Values(TypedCase{PixKeyKind::Email, "Fulano@Exemplo.COM.br", "fulano@exemplo.com.br"},
                      // ASCII letters alone are lowered.
                      TypedCase{PixKeyKind::Email, "JOSÉ@X.BR", "josÉ@x.br"},
                      TypedCase{PixKeyKind::Phone, "11912345678", "(11)91234-5678"},
                      // A literal shows once a digit follows it.
                      TypedCase{PixKeyKind::Phone, "11", "(11"}, TypedCase{PixKeyKind::Phone, "119", "(11)9"},
                      TypedCase{PixKeyKind::Cpf, "123.456.789-09", "123.456.789-09"},
                      TypedCase{PixKeyKind::Cpf, "1234567890912", "123.456.789-09"},
                      TypedCase{PixKeyKind::Cpf, "cpf: 123 456", "123.456"}, TypedCase{PixKeyKind::Cpf, "abc", ""},
                      TypedCase{PixKeyKind::Cnpj, "12345678000195", "12.345.678/0001-95"},
                      TypedCase{PixKeyKind::Random, " Chave 1 ", " Chave 1 "},
                      TypedCase{PixKeyKind::Unknown, "AbC 1", "AbC 1"}));

class MissingKeyDigitsTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(MissingKeyDigitsTest, SaysHowManyRequiredDigitsAreMissing)
{
    EXPECT_EQ(missingKeyDigits(GetParam().kind, GetParam().typed), GetParam().expected);
}

// Only digits count: "123.456.7" holds 7 of the 11 a CPF needs, so 4 are missing, and
// "12.345.678/0001" holds 12 of 14. A field without digits, even one showing an empty mask, gets
// no hint. The phone hint names no number.
INSTANTIATE_TEST_SUITE_P(
    Fields, MissingKeyDigitsTest,
    ::testing::Values(TypedCase{PixKeyKind::Cpf, "1234567", "Faltam 4 dígitos do CPF."},
                      TypedCase{PixKeyKind::Cpf, "123.456.7", "Faltam 4 dígitos do CPF."},
                      TypedCase{PixKeyKind::Cpf, "123.456.789-09", ""}, TypedCase{PixKeyKind::Cpf, "", ""},
                      TypedCase{PixKeyKind::Cpf, "___.___.___-__", ""},
                      TypedCase{PixKeyKind::Cnpj, "12.345.678/0001", "Faltam 2 dígitos do CNPJ."},
                      TypedCase{PixKeyKind::Phone, "(11)9123", "Digite o DDD e o número do telefone."},
                      // The area code may stay blank: nine digits make a number.
                      TypedCase{PixKeyKind::Phone, "912345678", ""},
                      TypedCase{PixKeyKind::Email, "f", ""}, TypedCase{PixKeyKind::Random, "1", ""},
                      TypedCase{PixKeyKind::Unknown, "1", ""}));

} // namespace
