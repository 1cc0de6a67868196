/*
 * Checks that filling an HTML mail template puts the HTML-escaped code in place of each %CODIGO%
 * marker and leaves other text as it was. A table of small templates covers the replacement rule;
 * a separate test joins the built-in template's lines with CRLF and runs them through the same
 * function.
 */
#include "mail/core/HtmlTemplate.h"
#include "tests/support/PrintTo.h"

#include <gtest/gtest.h>

namespace {

struct FillCase {
    const char* name;
    QString templateText;
    QString code;
    QString expected;
};
class FillHtmlTemplateTest : public testing::TestWithParam<FillCase> {};

TEST_P(FillHtmlTemplateTest, PutsTheEscapedCodeAtEveryPlaceholder)
{
    EXPECT_EQ(fillHtmlTemplate(GetParam().templateText, GetParam().code), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, FillHtmlTemplateTest,
    testing::Values(FillCase{"Twice", "<p>%CODIGO%</p>\r\n<i>%CODIGO%</i>", "A&B<C>\"D\"",
                             "<p>A&amp;B&lt;C&gt;&quot;D&quot;</p>\r\n<i>A&amp;B&lt;C&gt;&quot;D&quot;</i>"},
                    FillCase{"NoPlaceholder", "<p>nada</p>", "X", "<p>nada</p>"},
                    FillCase{"OtherCase", "<p>%codigo%</p>", "X", "<p>%codigo%</p>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HtmlTemplateTest, DefaultTemplateShowsThePictureAndTheCode)
{
    const QString html = fillHtmlTemplate(defaultHtmlTemplateLines().join(QStringLiteral("\r\n")),
                                          QStringLiteral("0002&01"));
    // The image is referred to by content ID, so qrcode here has to match the ID the mail gives
    // its inline picture.
    EXPECT_TRUE(html.contains(QStringLiteral("<img src=\"cid:qrcode\"")));
    EXPECT_EQ(html.count(QStringLiteral("0002&amp;01")), 1);
    EXPECT_TRUE(html.contains(QStringLiteral("overflow-wrap: anywhere;\">0002&amp;01</span>")));
}

} // namespace
