// An Oracle DATE has no time zone: it is a date and a time of day as the
// clock on the wall showed them. The data layer carries such values in a
// QDateTime set to UTC, which has no daylight-saving gaps or
// repeats, so every calendar day and time exists whatever TZ says (a local
// midnight that São Paulo skipped in 2018 included). Only the fields count:
// a value is never converted between zones, and QDateTime::currentDateTime()
// gives the local wall clock in the same fields.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace db {

QDateTime wallClock(const QDate &date, const QTime &time = QTime(0, 0));

// The same fields as value, whatever zone it was given in.
QDateTime wallClock(const QDateTime &value);

// Text in dateFormat, optionally followed by a blank and timeFormat (when
// timeFormat is not empty); an invalid QDateTime when it does not fit.
QDateTime wallClockFromString(const QString &text, const QString &dateFormat, const QString &timeFormat = {});

}  // namespace db
