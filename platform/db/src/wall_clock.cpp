/*
 * Builds QDateTime values in UTC from a date and a time, so a stored wall-clock reading keeps its
 * fields with no local-zone shift; an invalid date or time gives an invalid QDateTime.
 */
#include "db/wall_clock.h"

namespace db {

QDateTime wallClock(const QDate &date, const QTime &time)
{
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

QDateTime wallClock(const QDateTime &value)
{
    return value.isValid() ? wallClock(value.date(), value.time()) : QDateTime();
}

QDateTime wallClockFromString(const QString &text, const QString &dateFormat, const QString &timeFormat)
{
    if (timeFormat.isEmpty())
        return wallClock(QDate::fromString(text, dateFormat));
    // With a time format, the date comes before the first blank and the time after it; text with
    // no blank gives an invalid result.
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0)
        return {};
    return wallClock(
        QDate::fromString(text.left(blank), dateFormat), QTime::fromString(text.mid(blank + 1), timeFormat));
}

}  // namespace db
