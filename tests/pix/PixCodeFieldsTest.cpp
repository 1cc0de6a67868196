/*
 * Builds codes from known fields and checks that ReadPixCode returns the same fields, or nothing
 * when the text is damaged or is no Pix code. The typed amount is passed beside the fields because
 * the reader returns it in the code's own form: "1,9" goes in and "1.90" comes out.
 */
#include "pix/PixCodeFields.h"
#include "pix/PixPayload.h"

#include <gtest/gtest.h>

namespace {

// Does not read the amount inside the fields, so a caller that only needs a code may leave it
// empty, as the refusal test does.
std::string code(const PixCodeFields& f, const std::string& typedAmount)
{
    return CompletaPix(MontaPixRapido(f.key, f.description, typedAmount, f.txid, f.merchant, f.city,
                                      RegionalSettings::brazilian()));
}

TEST(PixCodeFieldsTest, ReadsBackWhatTheBuilderWrote)
{
    const struct {
        PixCodeFields fields;
        std::string typedAmount;
    } cases[] = {
        {{"12345678989", "MECANICA DO ZE", "1.90", "ZEZINHO", "CURITIBA", "RUELA345"}, "1,9"},
        {{"fulano@exemplo.com.br", "", "1234.56", "ANA", "RECIFE", "***"}, "1234,56"},
        {{"+5511912345678", "6304 INSIDE", "0.01", "X", "Y", "PED0001"}, "0,01"},
    };
    for (const auto& c : cases) {
        const auto read = ReadPixCode(code(c.fields, c.typedAmount));
        ASSERT_TRUE(read.has_value()) << c.fields.key;
        EXPECT_EQ(read->key, c.fields.key);
        EXPECT_EQ(read->description, c.fields.description);
        EXPECT_EQ(read->amount, c.fields.amount);
        EXPECT_EQ(read->merchant, c.fields.merchant);
        EXPECT_EQ(read->city, c.fields.city);
        EXPECT_EQ(read->txid, c.fields.txid);
    }
}

TEST(PixCodeFieldsTest, RefusesWhatIsNotACompletePaymentCode)
{
    const std::string good = code({"12345678989", "", "", "ZEZINHO", "CURITIBA", "RUELA345"}, "1,90");
    std::string wrongCrc = good;
    wrongCrc.back() = wrongCrc.back() == '0' ? '1' : '0';
    const std::string noPix = CompletaPix("000201260800041234" "6304");
    // A fresh CRC over a cut code, so the checksum passes. Object 26 announces 33 characters, but
    // only 20 of them are left before the new ending, which adds 8, so its length runs past the
    // end.
    const std::string cut = CompletaPix(good.substr(0, 30) + "6304");
    for (const std::string& text : {std::string(), std::string("6304ABCD"), good.substr(0, good.size() - 1), wrongCrc,
                                    noPix, cut})
        EXPECT_FALSE(ReadPixCode(text).has_value()) << text;
    EXPECT_TRUE(ReadPixCode(good).has_value());
}

} // namespace
