// The fixed colours of the light look and what they become under other palettes.
#include "ui/ThemeColors.h"

#include "tests/support/TextContrast.h"

#include <gtest/gtest.h>

namespace {

struct ContrastCase {
    const char* name;
    QColor a;
    QColor b;
    double ratio;
};

class ContrastRatioTest : public ::testing::TestWithParam<ContrastCase> {};

// Figures as the WCAG's own examples and its reference checker give them.
TEST_P(ContrastRatioTest, FollowsTheWcagFormula)
{
    const ContrastCase& c = GetParam();
    EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01);
    // The ratio must not depend on which colour is the text and which the background.
    EXPECT_NEAR(contrastRatio(c.b, c.a), c.ratio, 0.01);
}

// Red on white, worked through: red's luminance is 0.2126 and white's is 1, so (1 + 0.05) /
// (0.2126 + 0.05) gives about 4.0. The lambda names each test after its case, so the names must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ContrastRatioTest,
    ::testing::Values(ContrastCase{"BlackOnWhite", Qt::black, Qt::white, 21.0},
                      ContrastCase{"Same", QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77), 1.0},
                      ContrastCase{"RedOnWhite", Qt::red, Qt::white, 4.0},
                      ContrastCase{"GreyJustBelowAA", QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
                      ContrastCase{"WhiteOnYellow", Qt::white, Qt::yellow, 1.07},
                      ContrastCase{"WhiteOnSilver", Qt::white, QColor(0xC0, 0xC0, 0xC0), 1.81}),
    [](const auto& info) { return std::string(info.param.name); });

struct PaletteCase {
    const char* name;
    QPalette palette;
    bool defaultLight;
};

class DefaultLightPaletteTest : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(DefaultLightPaletteTest, IsDarkTextOnLightBackgrounds)
{
    EXPECT_EQ(isDefaultLightPalette(GetParam().palette), GetParam().defaultLight);
}

// A light window whose fields alone are dark: Qt derives the whole palette from the one button
// colour, then the fields' background and text are overridden.
QPalette lightWithDarkFields()
{
    QPalette palette(QColor(239, 239, 239));
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, Qt::white);
    return palette;
}

// The last case shows that a light window is not enough: dark fields alone already rule out the
// default light look.
INSTANTIATE_TEST_SUITE_P(
    Palettes, DefaultLightPaletteTest,
    ::testing::Values(PaletteCase{"Light", QPalette(QColor(239, 239, 239)), true},
                      // The grey window of the classic Windows look, as Wine shows it.
                      PaletteCase{"ClassicGrey", QPalette(QColor(0xC0, 0xC0, 0xC0)), true},
                      PaletteCase{"Dark", darkPalette(), false},
                      PaletteCase{"HighContrast", highContrastPalette(), false},
                      PaletteCase{"DarkFieldsOnly", lightWithDarkFields(), false}),
    [](const auto& info) { return std::string(info.param.name); });

struct TextCase {
    const char* name;
    QPalette palette;
    QPalette::ColorGroup group;
    QColor fixed;
    QColor shown; // invalid: any readable red
};

class ThemedTextColorTest : public ::testing::TestWithParam<TextCase> {};

// Cases come in two kinds: those with an exact expected colour end at the early return, the others
// are judged by what the result must achieve.
TEST_P(ThemedTextColorTest, KeepsTheLightLookOrReads)
{
    const TextCase& c = GetParam();
    const QColor shown = themedTextColor(c.palette, c.group, QPalette::Text, QPalette::Base, c.fixed);
    if (c.shown.isValid()) {
        EXPECT_EQ(shown, c.shown) << shown.name().toStdString();
        return;
    }
    EXPECT_GE(contrastRatio(shown, c.palette.color(c.group, QPalette::Base)), kReadableContrast);
    // The hue survives the lightening. A grey has no hue and Qt reports -1 for it, so a grey must
    // stay grey to pass.
    EXPECT_EQ(shown.hue(), c.fixed.hue()) << shown.name().toStdString();
    // A colour that fell back to the palette's plain text would read well but no longer mark
    // anything.
    EXPECT_NE(shown, c.palette.color(QPalette::Text)) << "still marked";
}

// On the dark palette's fields (42, 42, 42) red reaches only about 3.6 : 1, below the 4.5 needed,
// so it has to change. On black it reaches 0.2626 / 0.05 = 5.25 and is expected back untouched.
INSTANTIATE_TEST_SUITE_P(
    Colours, ThemedTextColorTest,
    ::testing::Values(
        // Red on white reads at 4 : 1 only, yet the light look keeps it exactly.
        TextCase{"LightKeepsRed", QPalette(QColor(239, 239, 239)), QPalette::Active, Qt::red, Qt::red},
        TextCase{"LightKeepsBlack", QPalette(QColor(239, 239, 239)), QPalette::Active, Qt::black, Qt::black},
        TextCase{"DarkBlackIsThePalettesText", darkPalette(), QPalette::Active, Qt::black, Qt::white},
        TextCase{"DarkDisabledBlackIsGreyed", darkPalette(), QPalette::Disabled, Qt::black, QColor(127, 127, 127)},
        TextCase{"DarkRedLightened", darkPalette(), QPalette::Active, Qt::red, QColor()},
        TextCase{"DarkGreyedLightened", darkPalette(), QPalette::Disabled, Qt::darkGray, QColor()},
        TextCase{"RedReadsOnBlack", highContrastPalette(), QPalette::Active, Qt::red, Qt::red}),
    [](const auto& info) { return std::string(info.param.name); });

// Three palettes, one question: whether the window's own text still reads on yellow decides if the
// yellow is taken.
TEST(ThemedBackgroundTest, StaysWhereThePalettesTextReadsOnIt)
{
    QPalette light(QColor(239, 239, 239));
    setThemedBackground(light, QPalette::Window, QPalette::WindowText, Qt::yellow);
    // Read from the Disabled group, so the background has to reach greyed widgets as well.
    EXPECT_EQ(light.color(QPalette::Disabled, QPalette::Window), QColor(Qt::yellow));

    QPalette dark = darkPalette();
    setThemedBackground(dark, QPalette::Window, QPalette::WindowText, Qt::yellow);
    // White text on yellow is only 1.07 : 1, so the palette's own window colour must remain.
    EXPECT_EQ(dark.color(QPalette::Window), darkPalette().color(QPalette::Window));

    // Black text on dark fields: a palette of its own, on which yellow still reads.
    QPalette blackOnYellow = lightWithDarkFields();
    // The pair asked about is the window and its text, so the dark fields must not matter: black
    // on yellow gives 0.9778 / 0.05, about 19.6 : 1.
    setThemedBackground(blackOnYellow, QPalette::Window, QPalette::WindowText, Qt::yellow);
    EXPECT_EQ(blackOnYellow.color(QPalette::Window), QColor(Qt::yellow));
}

} // namespace
