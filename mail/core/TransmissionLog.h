#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// One line of the e-mail window's transmission log: the date in the locale's short
// format, a blank, the time as hours, minutes and seconds in the locale's own way
// (its long format, which ends in the time zone, without the zone), " - ", the text.
QString transmissionLogLine(const QDateTime& when, const QLocale& locale, const QString& text);
