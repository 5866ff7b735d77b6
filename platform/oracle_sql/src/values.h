// Oracle's value conversions, apart from SQLite: numbers written the way
// Oracle writes them, number format models, and dates read and written
// through date format models.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace oracle_sql {

// TO_CHAR(n) without a format: no trailing zeros, no leading zero before the
// point (0.5 -> ".5"), 15 significant digits.
std::string canonicalNumber(double v);

// Oracle's reading of a text as a number (blanks around allowed); nullopt when
// it is not one (the caller raises ORA-01722). A number past Oracle's range
// is returned as read (possibly infinite): the caller refuses it (ORA-01426).
std::optional<double> parseNumber(std::string_view text);

// Whether v is a number Oracle can hold: finite, below 1E126 in magnitude.
bool withinOracleRange(double v);

// Decimal rounding and truncation to `places` (may be negative), on the
// number's 15-digit decimal form, halves away from zero.
double roundDecimal(double v, int places);
double truncDecimal(double v, int places);

// TO_CHAR(n, format) for the format elements 9 0 . D , G and FM. A value with
// more integer digits than the format has gives '#' signs. Throws OracleError
// (ORA-01481) for a format it does not know.
std::string formatNumber(double v, std::string_view format);

struct DateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The storage form "YYYY-MM-DD HH:MM:SS" (a bare "YYYY-MM-DD" is midnight).
std::optional<DateTime> parseStorageDate(std::string_view text);
std::string toStorage(const DateTime &d);

// TO_DATE(text, format). Fields the format leaves out default to the first
// day of `today`'s month. Throws OracleError in Oracle's words when the text
// does not fit.
DateTime parseDate(std::string_view text, std::string_view format, const DateTime &today);

// TO_CHAR(date, format).
std::string formatDate(const DateTime &d, std::string_view format);

// TRUNC(date, format) and ROUND(date, format): the start of the unit the
// format names (CC, YYYY, Q, MM, WW, IW, W, DD, DAY, HH, MI and their
// synonyms), or for ROUND the nearer of its start and the next unit's. Throws
// OracleError (ORA-01821) for a format that names no unit.
DateTime truncDate(const DateTime &d, std::string_view format);
DateTime roundDate(const DateTime &d, std::string_view format);

// Whole days since 1970-01-01 and back.
std::int64_t daysFromCivil(int y, int m, int d);
DateTime civilFromSeconds(std::int64_t secondsSinceEpoch);
std::int64_t toSeconds(const DateTime &d);

}  // namespace oracle_sql
