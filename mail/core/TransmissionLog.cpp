#include "mail/core/TransmissionLog.h"

namespace {

// The long time format with its time-zone fields ("t", "tt", ...) and the blanks before
// them removed; quoted text is kept as it is.
QString timeFormatWithoutZone(const QString& format)
{
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) {
            while (!result.isEmpty() && result.back().isSpace())
                result.chop(1);
            continue;
        }
        result += c;
    }
    return result.trimmed();
}

} // namespace

QString transmissionLogLine(const QDateTime& when, const QLocale& locale, const QString& text)
{
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(when.time(), timeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat)))
           + QStringLiteral(" - ") + text;
}
