/*
 * Builds payment codes from known fields and checks that PosterTextOf turns them back into the
 * lines a poster shows, or returns nothing for text that is not a complete code. Expected amounts
 * and keys are in display form, while description, merchant and city must come back as they were
 * given.
 */
#include "picture/PixPosterText.h"
#include "pix/PixPayload.h"

#include <gtest/gtest.h>

namespace {

struct Fields {
    std::string key, description, typedAmount, merchant, city, txid;
};

std::string code(const Fields& f)
{
    return CompletaPix(MontaPixRapido(f.key, f.description, f.typedAmount, f.txid, f.merchant, f.city,
                                      RegionalSettings::brazilian()));
}

// The description "6304 INSIDE" holds the same characters that introduce the CRC, so a reader that
// searched for them instead of following the lengths would stop too early. A typed "0,00" puts no
// amount in the code, which is shown as "Valor livre".
TEST(PixPosterTextTest, ReadsBackWhatTheBuilderWrote)
{
    const struct {
        Fields fields;
        const char* amount;
        const char* keyLine;
    } cases[] = {
        {{"12345678989", "MECANICA DO ZE", "1,9", "ZEZINHO", "CURITIBA", "RUELA345"}, "R$ 1,90",
         "Chave CPF: 123.456.789-89"},
        {{"fulano@exemplo.com.br", "", "1234,56", "ANA", "RECIFE", "***"}, "R$ 1.234,56",
         "Chave E-Mail: fulano@exemplo.com.br"},
        {{"+5511912345678", "6304 INSIDE", "0,01", "X", "Y", "PED0001"}, "R$ 0,01",
         "Chave Telefone: (11)91234-5678"},
        {{"12345678909", "", "0,00", "X", "Y", "PED0001"}, "Valor livre", "Chave CPF: 123.456.789-09"},
    };
    for (const auto& c : cases) {
        const std::string text = code(c.fields);
        const auto read = PosterTextOf(text);
        ASSERT_TRUE(read.has_value()) << c.fields.key;
        EXPECT_EQ(read->title, QStringLiteral("Pague com PIX"));
        EXPECT_EQ(read->key, QString::fromUtf8(c.keyLine));
        EXPECT_EQ(read->description, QString::fromStdString(c.fields.description));
        EXPECT_EQ(read->amount, QString::fromUtf8(c.amount));
        EXPECT_EQ(read->merchant, QString::fromStdString(c.fields.merchant));
        EXPECT_EQ(read->city, QString::fromStdString(c.fields.city));
        EXPECT_EQ(read->code, QString::fromStdString(text));
    }
}

TEST(PixPosterTextTest, RefusesWhatIsNotACompletePaymentCode)
{
    const std::string good = code({"12345678989", "", "1,90", "ZEZINHO", "CURITIBA", "RUELA345"});
    std::string wrongCrc = good;
    wrongCrc.back() = wrongCrc.back() == '0' ? '1' : '0';
    // The CRC is right and the lengths add up: object 26 has 8 characters, "0004" and "1234". Only
    // the identifier is not the one for Pix, so the refusal has to come from reading the content.
    const std::string noPix = CompletaPix("000201260800041234" "6304");
    const std::string cut = CompletaPix(good.substr(0, 30) + "6304");
    for (const std::string& text : {std::string(), std::string("6304ABCD"), good.substr(0, good.size() - 1), wrongCrc,
                                    noPix, cut})
        EXPECT_FALSE(PosterTextOf(text).has_value()) << text;
    EXPECT_TRUE(PosterTextOf(good).has_value());
}

} // namespace
