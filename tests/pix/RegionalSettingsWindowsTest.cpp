// The decimal separator of Windows locales, as Windows names them.
#include "pix/RegionalSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(RegionalSettings, WindowsLocalesGiveTheirSeparator)
{
    EXPECT_EQ(RegionalSettings::fromLocaleName("en-US").decimalSeparator, ".");
    EXPECT_EQ(RegionalSettings::fromLocaleName("pt-BR").decimalSeparator, ",");
    EXPECT_EQ(RegionalSettings::fromLocaleName("de-DE").decimalSeparator, ",");
}

} // namespace
