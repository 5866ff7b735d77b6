// The library's short date format. Library start-up sets it to day, month,
// four-digit year ("dd/mm/yyyy"), whatever order the regional settings use;
// the separator stays the regional one. Every date the library shows or reads
// from text goes through it.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace session {

// Sets the format from a pattern in the library's notation ("dd/mm/yyyy":
// d day, m month, y year); the '/' stands for the locale's date separator.
void setShortDateFormat(const QString &pattern, const QLocale &locale = QLocale());

// The format as a Qt date pattern ("dd/MM/yyyy" in pt_BR). Until start-up
// sets it: "dd/MM/yyyy".
QString shortDateFormat();

QString formatDate(const QDate &date);
// An invalid QDate when text does not fit the format.
QDate parseDate(const QString &text);

// The date separator of locale's short date format ('/' when it has none).
QChar dateSeparator(const QLocale &locale);

}  // namespace session
