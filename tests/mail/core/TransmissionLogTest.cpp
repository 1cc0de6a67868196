/*
 * Checks that a log line is made of a time in the given locale's style, a separator and the text,
 * by comparing whole lines for several locales.
 */
#include "mail/core/TransmissionLog.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

struct LogCase {
    const char* locale;
    QString line;
};
void PrintTo(const LogCase& c, std::ostream* os) { *os << c.locale; }

class TransmissionLogTest : public testing::TestWithParam<LogCase> {};

// Each locale's own date and time order and separators, never a time zone.
TEST_P(TransmissionLogTest, ShortDateBlankAndTimeWithoutZone)
{
    // The values make the differences visible: hour 13 becomes 1:10:09 PM in en_US, and 2 January
    // is 02/01/2024 in pt_BR but 1/2/24 in en_US. The time is given an explicit zone so that a
    // zone printed by mistake would show.
    const QDateTime when(QDate(2024, 1, 2), QTime(13, 10, 9), QTimeZone(QByteArray("America/Sao_Paulo")));
    EXPECT_EQ(transmissionLogLine(when, QLocale(QString::fromLatin1(GetParam().locale)), "220 pronto"),
              GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Locales, TransmissionLogTest,
                         testing::Values(LogCase{"pt_BR", "02/01/2024 13:10:09 - 220 pronto"},
                                         LogCase{"en_US", "1/2/24 1:10:09 PM - 220 pronto"},
                                         LogCase{"de_DE", "02.01.24 13:10:09 - 220 pronto"},
                                         LogCase{"ja_JP", "2024/01/02 13時10分09秒 - 220 pronto"},
                                         LogCase{"bg_BG", "2.01.24 г. 13:10:09 ч. - 220 pronto"}),
                         [](const auto& info) { return std::string(info.param.locale); });

} // namespace
