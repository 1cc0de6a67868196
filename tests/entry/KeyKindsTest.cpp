#include "entry/KeyKinds.h"

#include <gtest/gtest.h>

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

TEST(KeyKindWordTest, NoOtherTextNamesAKind)
{
    EXPECT_EQ(keyKindWord(PixKeyKind::Unknown), "");
    for (const std::string_view word : {"", "Email", "cpf ", "aleatória", "E-mail", "chave"})
        EXPECT_EQ(keyKindOfWord(word), PixKeyKind::Unknown) << '"' << word << '"';
}

} // namespace
