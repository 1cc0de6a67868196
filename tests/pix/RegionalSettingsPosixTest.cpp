// The decimal separator of POSIX locales, as Linux names and installs them.
#include "pix/RegionalSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Compiles en_US into a temporary locale folder (glibc reads LOCPATH on every lookup),
// so the test does not depend on which locales the machine has installed.
class RegionalSettingsFromLocale : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path()
                  / ("dovrel-locale-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const std::string command = "localedef -i en_US -f UTF-8 '" + folder_.string()
                                    + "/en_US.UTF-8' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            GTEST_SKIP() << "localedef cannot build en_US here";
        setenv("LOCPATH", folder_.c_str(), 1);
    }

    void TearDown() override
    {
        unsetenv("LOCPATH");
        unsetenv("LC_ALL");
        unsetenv("LC_NUMERIC");
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path folder_;
};

TEST_F(RegionalSettingsFromLocale, InstalledLocaleGivesItsSeparator)
{
    EXPECT_EQ(RegionalSettings::fromLocaleName("en_US.UTF-8").decimalSeparator, ".");
}

TEST_F(RegionalSettingsFromLocale, SystemLocaleFollowsPosixPrecedence)
{
    setenv("LC_NUMERIC", "en_US.UTF-8", 1);
    EXPECT_EQ(RegionalSettings::fromSystem().decimalSeparator, ".");
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(RegionalSettings::fromSystem(), RegionalSettings::brazilian());
}

} // namespace
