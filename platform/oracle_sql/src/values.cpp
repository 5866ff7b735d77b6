/*
 * Provides the value side of the translated statements: numbers as decimal text, and dates as
 * calendar fields. Numbers pass through Decimal, the 15-significant-digit form made by toDecimal;
 * cut rounds or truncates it, and plain or fromDecimal turn it back into text or a double. Dates
 * are DateTime fields that daysFromCivil and civilFromSeconds convert to and from day and second
 * counts; truncDate and roundDate pick a unit with dateUnit and use the half-open range from
 * unitBounds. parseDate and formatDate walk a format model with nextElement. Failures throw
 * OracleError with an ORA-coded message.
 */
#include "values.h"

#include <oracle_sql/translator.h>

#include "db/ascii_case.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace oracle_sql {

namespace {

// The number as 15 significant decimal digits (no trailing zeros) and the
// decimal exponent of the first digit.
struct Decimal {
    // The sign is kept apart, so digits and exponent describe the magnitude. 123.45 is digits
    // 12345 with exponent 3, and 0.05 is digits 5 with exponent -1.
    bool negative = false;
    std::string digits;  // empty for zero
    int exponent = 0;    // value = 0.d1d2d3... * 10^(exponent)
};

// Numbers are read and written with <charconv> alone: the C library's own
// conversions follow LC_NUMERIC, which every Qt application sets from the
// environment, and a Brazilian locale would read "1.5" as 1.

// A decimal text in the C form ([+-]digits[.digits][e[+-]digits]) as a double.
// Past the double's range it is infinite, below it zero, with its sign.
double readDouble(std::string_view s)
{
    // from_chars does not accept a leading '+', so it is dropped here. Text that from_chars cannot
    // parse at all leaves v at 0; callers pass text already checked by parseNumber or built by
    // fromDecimal.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double v = 0;
    if (std::from_chars(s.data(), s.data() + s.size(), v).ec != std::errc::result_out_of_range)
        return v;
    // Too large or too small: the wider long double tells which.
    long double wide = 0;
    // When even long double is out of range, the exponent's sign decides: a negative exponent
    // means underflow (0), anything else overflow (2, any magnitude above 1).
    if (std::from_chars(s.data(), s.data() + s.size(), wide).ec == std::errc::result_out_of_range) {
        const std::size_t e = s.find_first_of("eE");
        wide = e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-' ? 0.0L : 2.0L;
    }
    // A magnitude above 1 means the text overflowed, giving infinity; otherwise it underflowed to
    // zero. The sign comes from the text, so "-1e-999" becomes -0.0.
    const double limit = std::fabs(wide) > 1.0L ? std::numeric_limits<double>::infinity() : 0.0;
    return !s.empty() && s.front() == '-' ? -limit : limit;
}

Decimal toDecimal(double v)
{
    Decimal d;
    // Zero, NaN and infinities all come out as the empty Decimal; canonicalNumber handles NaN and
    // infinities before calling this.
    if (v == 0 || !std::isfinite(v))
        return d;
    char buf[64];
    // Scientific form with 14 digits after the point gives 15 significant digits. 123.45 prints as
    // 1.23450000000000e+02, which yields digits 12345 and exponent 2 + 1 = 3.
    const auto written
        = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    d.negative = v < 0;
    std::string_view s(buf, static_cast<size_t>(written.ptr - buf));
    size_t e = s.find('e');
    std::string_view mant = s.substr(0, e);
    std::string_view exponentText = s.substr(e + 1);
    // The printed exponent carries a '+' that integer from_chars would reject.
    if (!exponentText.empty() && exponentText.front() == '+')
        exponentText.remove_prefix(1);
    int exp10 = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exp10);
    for (char c : mant)
        if (c != '.')
            d.digits += c;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    d.exponent = exp10 + 1;
    return d;
}

std::string plain(const Decimal &d)
{
    if (d.digits.empty())
        return "0";
    std::string out = d.negative ? "-" : "";
    int len = static_cast<int>(d.digits.size());
    // There are three layouts, none with a 0 before the point. Digits 5 with exponent -1 gives
    // ".05"; digits 12 with exponent 4 gives "1200"; digits 12345 with exponent 3 gives "123.45".
    if (d.exponent <= 0) {
        out += "." + std::string(static_cast<size_t>(-d.exponent), '0') + d.digits;
    } else if (d.exponent >= len) {
        out += d.digits + std::string(static_cast<size_t>(d.exponent - len), '0');
    } else {
        out += d.digits.substr(0, static_cast<size_t>(d.exponent)) + "."
            + d.digits.substr(static_cast<size_t>(d.exponent));
    }
    return out;
}

double fromDecimal(const Decimal &d)
{
    if (d.digits.empty())
        return 0.0;
    char exponent[16];
    const auto written = std::to_chars(exponent, exponent + sizeof exponent, d.exponent);
    // Rebuilds the value as "0.digits" times a power of ten, for example "-0.12345e3", and reads
    // it back through readDouble so the locale plays no part.
    const std::string s = (d.negative ? "-0." : "0.") + d.digits + "e" + std::string(exponent, written.ptr);
    return readDouble(s);
}

// Keeps `keep` significant digits, rounding half away from zero when asked.
Decimal cut(Decimal d, int keep, bool round)
{
    // keep counts significant digits from the first. Keeping all of them or more leaves d
    // unchanged.
    if (keep >= static_cast<int>(d.digits.size()))
        return d;
    // A negative keep means the value lies below the last place kept, so the result is zero
    // whatever the rounding.
    if (keep < 0) {
        d.digits.clear();
        return d;
    }
    // Rounding works on the magnitude, so a half goes away from zero for either sign. The digit
    // just past the kept ones decides.
    bool up = round && d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        // A carry through all nines adds a new leading 1. For 99.9 rounded to 0 places: digits
        // 999, exponent 2, keep 2; 99 carries to 00, the 1 is inserted, the exponent becomes 3,
        // and the result is 100.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    // Trailing zeros are dropped to keep Decimal's no-trailing-zeros rule, so "100" becomes digits
    // 1 with exponent 3.
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

[[noreturn]] void dateError(int code, const char *text)
{
    char buf[16];
    // Builds the ORA- prefix with a five-digit code, so 1858 gives "ORA-01858: ".
    std::snprintf(buf, sizeof buf, "ORA-%05d: ", code);
    throw OracleError(code, std::string(buf) + text);
}

const char *const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST",
    "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// These Portuguese three-letter names are accepted only when parsing; formatDate always writes the
// English names.
const char *const kMonthsPt[]
    = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// Index 0 is Sunday, matching the weekday arithmetic in formatDate and unitBounds.
const char *const kDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0))
        return 29;
    // m must be 1 to 12. The leap rule makes 1900 common and 2000 leap.
    return days[m - 1];
}

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return out;
}

// The format elements of a date model, longest first.
const char *const kDateElements[] = {"MONTH", "RRRR", "YYYY", "HH24", "HH12", "DAY", "MON", "YY", "RR", "MM",
    "DD", "HH", "MI", "SS", "AM", "PM", "DY", "FM", "FX", "D"};

std::string nextElement(std::string_view fmt, size_t i)
{
    // Only up to five characters are looked at, enough for MONTH. The list is longest first, so
    // MONTH wins over MON, HH24 over HH, and DAY over D. An empty result means no element starts
    // here.
    std::string rest = upper(fmt.substr(i, 5));
    for (const char *el : kDateElements) {
        std::string_view e(el);
        if (rest.compare(0, e.size(), e) == 0)
            return std::string(e);
    }
    return {};
}

}  // namespace

std::string canonicalNumber(double v)
{
    // Non-finite values get fixed marks ("NaN", "~", "-~"); the rest get the plain decimal form,
    // so 0.5 gives ".5" and -3 gives "-3".
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "~" : "-~";
    return plain(toDecimal(v));
}

std::optional<double> parseNumber(std::string_view text)
{
    // Blanks at both ends are trimmed; an empty or all-blank text is not a number.
    size_t b = 0, e = text.size();
    while (b < e && blank(text[b]))
        ++b;
    while (e > b && blank(text[e - 1]))
        --e;
    std::string_view s = text.substr(b, e - b);
    if (s.empty())
        return std::nullopt;
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-')
        ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    // At least one digit is needed before or after the point, so "5." and ".5" are accepted but
    // "." and "-" are not.
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++expDigits;
        }
        // An exponent needs digits, so "1e" and "1e+" are rejected.
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    // Out-of-range text such as "1e999" is still accepted here and comes back infinite;
    // withinOracleRange is the separate check.
    return readDouble(s);
}

bool withinOracleRange(double v)
{
    // The bound is exclusive, and NaN and infinities are outside it.
    return std::isfinite(v) && std::fabs(v) < 1e126;
}

double roundDecimal(double v, int places)
{
    Decimal d = toDecimal(v);
    if (d.digits.empty())
        return 0.0;
    // places counts digits after the point and may be negative. Working on 15 significant digits
    // makes 2.675 round to 2.68, because its digits are 2675, although the binary value is
    // slightly below 2.675. For 1234.5 with places -2: keep is 4 - 2 = 2, the next digit 3 does
    // not round up, and the result is 1200.
    return fromDecimal(cut(d, d.exponent + places, true));
}

double truncDecimal(double v, int places)
{
    Decimal d = toDecimal(v);
    if (d.digits.empty())
        return 0.0;
    // Dropping digits of the magnitude moves toward zero, so -1.99 with 0 places gives -1.
    return fromDecimal(cut(d, d.exponent + places, false));
}

std::string formatNumber(double v, std::string_view format)
{
    // The model is read case-insensitively, and FM only counts as the first two characters.
    std::string fmt = upper(format);
    bool fm = false;
    if (fmt.rfind("FM", 0) == 0) {
        fm = true;
        fmt.erase(0, 2);
    }
    // Integer part pattern, fraction pattern.
    std::string intPat, fracPat;
    bool seenPoint = false;
    // 9 and 0 are digit slots, '.' or D marks the point once, and ',' or G groups digits before
    // the point. Anything else, including a second point or a separator after it, is rejected.
    for (char c : fmt) {
        if (c == '9' || c == '0') {
            (seenPoint ? fracPat : intPat) += c;
        } else if ((c == '.' || c == 'D') && !seenPoint) {
            seenPoint = true;
        } else if ((c == ',' || c == 'G') && !seenPoint) {
            intPat += ',';
        } else {
            throw OracleError(1481, "ORA-01481: invalid number format model");
        }
    }
    if (intPat.find_first_of("90") == std::string::npos && fracPat.empty())
        throw OracleError(1481, "ORA-01481: invalid number format model");
    // One position more than the model, without FM, is kept for the sign. An overflow fills that
    // whole width with '#', so 1234 with "999" gives "####".
    const size_t width = fmt.size() + 1;
    const std::string overflow(width, '#');
    if (!std::isfinite(v))
        return overflow;

    const int fracDigits = static_cast<int>(fracPat.size());
    Decimal d = toDecimal(v);
    // Rounding to the fraction's length happens before the digits are laid out, so the integer
    // part can gain a digit and overflow.
    d = cut(d, d.exponent + fracDigits, true);
    // A value that rounds to zero prints with no minus sign, so -0.004 with "9.99" shows no "-".
    bool negative = d.negative && !d.digits.empty();
    // Integer and fraction digits of the rounded absolute value.
    std::string intDigits, fracText;
    {
        Decimal a = d;
        a.negative = false;
        std::string p = plain(a);
        size_t dot = p.find('.');
        intDigits = dot == std::string::npos ? p : p.substr(0, dot);
        fracText = dot == std::string::npos ? std::string() : p.substr(dot + 1);
        if (intDigits == "0")
            intDigits.clear();
        fracText.resize(static_cast<size_t>(fracDigits), '0');
    }
    size_t intSlots = 0;
    for (char c : intPat)
        if (c != ',')
            ++intSlots;
    if (intDigits.size() > intSlots)
        return overflow;
    // A zero with no fraction shows one 0.
    if (intDigits.empty() && fracDigits == 0)
        intDigits = "0";

    // Digits forced from the first '0' of the integer pattern on.
    size_t firstZero = intPat.find('0');
    std::string intOut(intPat.size(), ' ');
    int di = static_cast<int>(intDigits.size()) - 1;
    // Digits are laid right to left into the slots. With 1234.5 and "9,990.00", intOut becomes
    // "1,234" and the result is " 1,234.50", nine characters wide.
    for (int pi = static_cast<int>(intPat.size()) - 1; pi >= 0; --pi) {
        char pc = intPat[static_cast<size_t>(pi)];
        if (pc == ',') {
            intOut[static_cast<size_t>(pi)] = ',';
            continue;
        }
        if (di >= 0) {
            intOut[static_cast<size_t>(pi)] = intDigits[static_cast<size_t>(di--)];
        } else if (firstZero != std::string::npos && static_cast<size_t>(pi) >= firstZero) {
            intOut[static_cast<size_t>(pi)] = '0';
        }
    }
    // Group separators only between digits.
    for (size_t i = 0; i < intOut.size(); ++i) {
        if (intOut[i] == ',') {
            bool digitBefore = false;
            for (size_t k = 0; k < i; ++k)
                if (intOut[k] >= '0' && intOut[k] <= '9')
                    digitBefore = true;
            // A separator with no digit to its left turns into a blank, so small numbers show no
            // leading comma.
            if (!digitBefore)
                intOut[i] = ' ';
        }
    }
    size_t firstDigit = intOut.find_first_not_of(' ');
    std::string sign = negative ? "-" : (fm ? "" : " ");
    std::string out;
    if (firstDigit == std::string::npos)
        out = intOut + sign;
    else
        out = intOut.substr(0, firstDigit) + sign + intOut.substr(firstDigit);
    if (seenPoint) {
        if (fm) {
            // With FM, trailing fraction zeros are dropped only after the pattern's last 0. So 1.5
            // with "FM9.99" gives "1.5", and with "FM9.90" gives "1.50".
            size_t lastZero = fracPat.rfind('0');
            size_t keep = lastZero == std::string::npos ? 0 : lastZero + 1;
            while (fracText.size() > keep && fracText.back() == '0')
                fracText.pop_back();
        }
        out += "." + fracText;
    }
    if (fm) {
        size_t b = out.find_first_not_of(' ');
        out = b == std::string::npos ? std::string() : out.substr(b);
    } else if (out.size() < width) {
        // Without FM, the text is right-aligned to the full width.
        out = std::string(width - out.size(), ' ') + out;
    }
    return out;
}

std::int64_t daysFromCivil(int y, int m, int d)
{
    // Counts years from March, so the leap day falls at a year's end, and groups them into
    // 400-year eras of 146097 days. Flooring the era keeps negative years right. Day 0 is the Unix
    // epoch day: its year is taken as 1969, so era 4, yoe 369, doy 306 and doe 135080, and 4 ×
    // 146097 + 135080 = 719468, which the offset cancels.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

DateTime civilFromSeconds(std::int64_t secs)
{
    // Day division floors toward minus infinity, so -1 second becomes day -1 with 86399 seconds
    // left, the last second of the day before day 0.
    std::int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    std::int64_t rem = secs - days * 86400;
    std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    DateTime out;
    // Years count from March, so January and February belong to the next calendar year.
    out.year = static_cast<int>(y + (m <= 2));
    out.month = static_cast<int>(m);
    out.day = static_cast<int>(d);
    out.hour = static_cast<int>(rem / 3600);
    out.minute = static_cast<int>(rem % 3600 / 60);
    out.second = static_cast<int>(rem % 60);
    return out;
}

std::int64_t toSeconds(const DateTime &d)
{
    // Fields are not checked here; out-of-range hours or minutes simply carry into the count.
    return daysFromCivil(d.year, d.month, d.day) * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
}

std::optional<DateTime> parseStorageDate(std::string_view s)
{
    auto num = [&](size_t at, size_t len, int &out) {
        if (at + len > s.size())
            return false;
        int v = 0;
        for (size_t i = at; i < at + len; ++i) {
            if (s[i] < '0' || s[i] > '9')
                return false;
            v = v * 10 + (s[i] - '0');
        }
        out = v;
        return true;
    };
    DateTime d;
    // Only the two fixed shapes are read: date only, or date and time separated by a space or 'T'.
    // Any other length is rejected before indexing.
    if (s.size() != 10 && s.size() != 19)
        return std::nullopt;
    if (!num(0, 4, d.year) || s[4] != '-' || !num(5, 2, d.month) || s[7] != '-' || !num(8, 2, d.day))
        return std::nullopt;
    if (s.size() == 19) {
        if ((s[10] != ' ' && s[10] != 'T') || !num(11, 2, d.hour) || s[13] != ':' || !num(14, 2, d.minute)
            || s[16] != ':' || !num(17, 2, d.second))
            return std::nullopt;
    }
    // A 29th of February is accepted only in a leap year; a date-only text keeps the time fields
    // as DateTime's defaults.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month) || d.hour > 23
        || d.minute > 59 || d.second > 59)
        return std::nullopt;
    return d;
}

std::string toStorage(const DateTime &d)
{
    char buf[40];
    // Always writes the 19-character form with a space, which parseStorageDate reads back.
    std::snprintf(
        buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return buf;
}

DateTime parseDate(std::string_view text, std::string_view format, const DateTime &today)
{
    // Parts the text does not supply keep today's year and month and day 1.
    DateTime d;
    d.year = today.year;
    d.month = today.month;
    d.day = 1;
    bool pm = false, twelveHour = false;
    size_t ti = 0;
    auto skipBlanks = [&] {
        while (ti < text.size() && text[ti] == ' ')
            ++ti;
    };
    // Leading spaces are skipped and up to maxDigits digits are read. The count lets RR and RRRR
    // tell two digits from four.
    auto readNumber = [&](size_t maxDigits) {
        skipBlanks();
        if (ti >= text.size() || text[ti] < '0' || text[ti] > '9')
            dateError(1858, "a non-numeric character was found where a numeric was expected");
        int v = 0;
        size_t n = 0;
        while (ti < text.size() && n < maxDigits && text[ti] >= '0' && text[ti] <= '9') {
            v = v * 10 + (text[ti] - '0');
            ++ti;
            ++n;
        }
        return std::pair<int, size_t>(v, n);
    };
    size_t fi = 0;
    while (fi < format.size()) {
        // A text shorter than its model is accepted. For example, "05" with "DD/MM/YYYY" sets only
        // the day.
        if (ti >= text.size()) {
            break;  // Oracle accepts a text shorter than its format
        }
        char fc = format[fi];
        if (fc == '"') {
            size_t end = format.find('"', fi + 1);
            if (end == std::string_view::npos)
                dateError(1861, "literal does not match format string");
            std::string_view lit = format.substr(fi + 1, end - fi - 1);
            if (text.substr(ti, lit.size()) != lit)
                dateError(1861, "literal does not match format string");
            ti += lit.size();
            fi = end + 1;
            continue;
        }
        std::string el = nextElement(format, fi);
        if (el.empty()) {
            // Punctuation in the format matches any punctuation in the text.
            if (fc == ' ') {
                skipBlanks();
            } else if (text[ti] == fc || (!db::isAsciiAlnum(text[ti]) && text[ti] != ' ')) {
                ++ti;
            } else {
                dateError(1861, "literal does not match format string");
            }
            ++fi;
            continue;
        }
        fi += el.size();
        if (el == "FM" || el == "FX")
            continue;
        if (el == "YYYY" || el == "RRRR") {
            auto [v, n] = readNumber(4);
            // One or two digits map 0 to 49 into the 2000s and 50 to 99 into the 1900s, so 24
            // becomes 2024 and 75 becomes 1975. More digits are kept as written, and year 0 is
            // rejected.
            d.year = (n <= 2 && el == "RRRR") ? (v < 50 ? 2000 + v : 1900 + v) : v;
            if (d.year == 0)
                dateError(1841, "(full) year must be between -4713 and +9999, and not be 0");
        } else if (el == "YY") {
            auto [v, n] = readNumber(2);
            (void)n;
            // YY takes today's century, so 07 read in a 2000s year gives 2007.
            d.year = today.year / 100 * 100 + v;
        } else if (el == "RR") {
            auto [v, n] = readNumber(4);
            d.year = n <= 2 ? (v < 50 ? 2000 + v : 1900 + v) : v;
        } else if (el == "MM") {
            d.month = readNumber(2).first;
            if (d.month < 1 || d.month > 12)
                dateError(1843, "not a valid month");
        } else if (el == "MON" || el == "MONTH") {
            skipBlanks();
            std::string rest = upper(text.substr(ti));
            // MON and MONTH both accept a full English name, or a three-letter English or
            // Portuguese abbreviation. Each month tries its full name first, so "MAY" uses three
            // characters and "FEV" gives 2.
            int found = 0;
            size_t used = 0;
            for (int m = 0; m < 12 && !found; ++m) {
                std::string full = kMonths[m];
                if (rest.compare(0, full.size(), full) == 0) {
                    found = m + 1;
                    used = full.size();
                } else if (rest.compare(0, 3, full.substr(0, 3)) == 0
                    || rest.compare(0, 3, kMonthsPt[m]) == 0) {
                    found = m + 1;
                    used = 3;
                }
            }
            if (!found)
                dateError(1843, "not a valid month");
            d.month = found;
            ti += used;
        } else if (el == "DD") {
            d.day = readNumber(2).first;
            // Only 1 to 31 is checked here, since the month may still follow; the check against
            // the month's length waits until the end.
            if (d.day < 1 || d.day > 31)
                dateError(1847, "day of month must be between 1 and last day of month");
        } else if (el == "HH24") {
            d.hour = readNumber(2).first;
            if (d.hour > 23)
                dateError(1850, "hour must be between 0 and 23");
        } else if (el == "HH" || el == "HH12") {
            twelveHour = true;
            d.hour = readNumber(2).first;
            if (d.hour < 1 || d.hour > 12)
                dateError(1849, "hour must be between 1 and 12");
        } else if (el == "MI") {
            d.minute = readNumber(2).first;
            if (d.minute > 59)
                dateError(1851, "minutes must be between 0 and 59");
        } else if (el == "SS") {
            d.second = readNumber(2).first;
            if (d.second > 59)
                dateError(1852, "seconds must be between 0 and 59");
        } else if (el == "AM" || el == "PM") {
            skipBlanks();
            std::string rest = upper(text.substr(ti, 2));
            // Exactly two letters are read, so "PM" sets the flag and "AM" leaves it.
            if (rest == "PM")
                pm = true;
            else if (rest != "AM")
                dateError(1855, "AM/A.M. or PM/P.M. required");
            ti += 2;
        } else {
            dateError(1821, "date format not recognized");
        }
    }
    skipBlanks();
    if (ti < text.size())
        dateError(1830, "date format picture ends before converting entire input string");
    if (twelveHour)
        d.hour = d.hour % 12 + (pm ? 12 : 0);
    if (d.day > daysInMonth(d.year, d.month))
        dateError(1847, "day of month must be between 1 and last day of month");
    return d;
}

std::string formatDate(const DateTime &d, std::string_view format)
{
    std::string out;
    bool fm = false;
    size_t fi = 0;
    // Numbers are zero-padded to the element's width unless FM is on.
    auto num = [&](int v, int width) {
        std::string s = std::to_string(v);
        if (!fm && static_cast<int>(s.size()) < width)
            s = std::string(static_cast<size_t>(width) - s.size(), '0') + s;
        out += s;
    };
    // % of a negative number gives -6 to 0, and adding 11 keeps the result positive. Day 0 maps to
    // index 4 (THURSDAY), the weekday of the Unix epoch day.
    int weekday = static_cast<int>(((daysFromCivil(d.year, d.month, d.day) % 7) + 11) % 7);  // 0 = Sunday
    while (fi < format.size()) {
        char fc = format[fi];
        if (fc == '"') {
            size_t end = format.find('"', fi + 1);
            // A quote with no partner copies the rest of the model as literal text.
            if (end == std::string_view::npos)
                end = format.size();
            out += format.substr(fi + 1, end - fi - 1);
            fi = end + 1;
            continue;
        }
        std::string el = nextElement(format, fi);
        if (el.empty()) {
            // A letter or digit that starts no element is rejected, while other characters are
            // copied as written.
            if (db::isAsciiAlnum(fc))
                throw OracleError(1821, "ORA-01821: date format not recognized");
            out += fc;
            ++fi;
            continue;
        }
        fi += el.size();
        if (el == "FM") {
            // Each FM toggles padding, so a second FM turns it back on for the elements after it.
            fm = !fm;
        } else if (el == "FX") {
        } else if (el == "YYYY" || el == "RRRR") {
            num(d.year, 4);
        } else if (el == "YY" || el == "RR") {
            num(d.year % 100, 2);
        } else if (el == "MM") {
            num(d.month, 2);
        } else if (el == "MON") {
            out += std::string(kMonths[d.month - 1]).substr(0, 3);
        } else if (el == "MONTH") {
            std::string m = kMonths[d.month - 1];
            // The names are padded to nine characters, the length of the longest one, so columns
            // line up unless FM is on.
            if (!fm)
                m.resize(9, ' ');
            out += m;
        } else if (el == "DD") {
            num(d.day, 2);
        } else if (el == "D") {
            num(weekday + 1, 1);
        } else if (el == "DY") {
            out += std::string(kDays[weekday]).substr(0, 3);
        } else if (el == "DAY") {
            std::string s = kDays[weekday];
            if (!fm)
                s.resize(9, ' ');
            out += s;
        } else if (el == "HH24") {
            num(d.hour, 2);
        } else if (el == "HH" || el == "HH12") {
            // Hours 0 and 12 both print 12.
            num(d.hour % 12 == 0 ? 12 : d.hour % 12, 2);
        } else if (el == "MI") {
            num(d.minute, 2);
        } else if (el == "SS") {
            num(d.second, 2);
        } else if (el == "AM" || el == "PM") {
            // Writes the date's own meridian, whichever of AM or PM the model used.
            out += d.hour < 12 ? "AM" : "PM";
        }
    }
    return out;
}

namespace {

enum class DateUnit { Century, Year, Quarter, Month, YearWeek, IsoWeek, MonthWeek, Day, Week, Hour, Minute };

DateUnit dateUnit(std::string_view format)
{
    static const std::pair<const char *, DateUnit> units[] = {
        {"CC", DateUnit::Century},
        {"SCC", DateUnit::Century},
        {"SYYYY", DateUnit::Year},
        {"YYYY", DateUnit::Year},
        {"YEAR", DateUnit::Year},
        {"SYEAR", DateUnit::Year},
        {"YYY", DateUnit::Year},
        {"YY", DateUnit::Year},
        {"Y", DateUnit::Year},
        {"RRRR", DateUnit::Year},
        {"RR", DateUnit::Year},
        {"Q", DateUnit::Quarter},
        {"MONTH", DateUnit::Month},
        {"MON", DateUnit::Month},
        {"MM", DateUnit::Month},
        {"RM", DateUnit::Month},
        {"WW", DateUnit::YearWeek},
        {"IW", DateUnit::IsoWeek},
        {"W", DateUnit::MonthWeek},
        {"DDD", DateUnit::Day},
        {"DD", DateUnit::Day},
        {"J", DateUnit::Day},
        {"DAY", DateUnit::Week},
        {"DY", DateUnit::Week},
        {"D", DateUnit::Week},
        {"HH", DateUnit::Hour},
        {"HH12", DateUnit::Hour},
        {"HH24", DateUnit::Hour},
        {"MI", DateUnit::Minute},
    };
    // The whole model must match one entry, case-insensitively, unlike the element scan of
    // nextElement.
    const std::string wanted = upper(format);
    for (const auto &[name, unit] : units)
        if (wanted == name)
            return unit;
    throw OracleError(1821, "ORA-01821: date format not recognized");
}

DateTime dayOf(std::int64_t days)
{
    // Gives midnight of that day number.
    return civilFromSeconds(days * 86400);
}

std::int64_t dayNumber(const DateTime &d)
{
    return daysFromCivil(d.year, d.month, d.day);
}

// The start of the unit holding d, and the start of the next one.
std::pair<DateTime, DateTime> unitBounds(const DateTime &d, DateUnit unit)
{
    const std::int64_t day = dayNumber(d);
    // Weeks are counted from origin. origin is the first of the year or month, never after day, so
    // the division truncates as a floor. For the 10th day of a year, the offset is 9, 9 / 7 × 7 =
    // 7, and the week runs from the 8th day to the 15th.
    auto weekFrom = [&](std::int64_t origin) {
        const std::int64_t start = origin + (day - origin) / 7 * 7;
        return std::make_pair(dayOf(start), dayOf(start + 7));
    };
    switch (unit) {
    case DateUnit::Century: {
        // Centuries start at year 1, so 2000 belongs to the one starting 1901, and 2001 starts the
        // next.
        const int first = (d.year - 1) / 100 * 100 + 1;
        return {DateTime{first, 1, 1}, DateTime{first + 100, 1, 1}};
    }
    case DateUnit::Year:
        return {DateTime{d.year, 1, 1}, DateTime{d.year + 1, 1, 1}};
    case DateUnit::Quarter: {
        const int first = (d.month - 1) / 3 * 3 + 1;
        // Quarters start in months 1, 4, 7 and 10; the last one ends at the next year's start.
        return {DateTime{d.year, first, 1},
            first == 10 ? DateTime{d.year + 1, 1, 1} : DateTime{d.year, first + 3, 1}};
    }
    case DateUnit::Month:
        return {DateTime{d.year, d.month, 1},
            d.month == 12 ? DateTime{d.year + 1, 1, 1} : DateTime{d.year, d.month + 1, 1}};
    case DateUnit::YearWeek:  // weeks counted from the first day of the year
        return weekFrom(daysFromCivil(d.year, 1, 1));
    case DateUnit::MonthWeek:  // weeks counted from the first day of the month
        return weekFrom(daysFromCivil(d.year, d.month, 1));
    case DateUnit::IsoWeek:  // weeks from Monday
    case DateUnit::Week: {   // weeks from Sunday, the first day of the week in Brazil
        const std::int64_t weekday = ((day % 7) + 11) % 7;  // 0 = Sunday
        // IsoWeek steps back to Monday (Sunday steps back 6), and Week steps back to Sunday.
        const std::int64_t back = unit == DateUnit::IsoWeek ? (weekday + 6) % 7 : weekday;
        return {dayOf(day - back), dayOf(day - back + 7)};
    }
    case DateUnit::Day:
        return {dayOf(day), dayOf(day + 1)};
    case DateUnit::Hour: {
        const DateTime start{d.year, d.month, d.day, d.hour};
        // Adding whole seconds lets the end of hour 23 roll into the next day, month or year.
        return {start, civilFromSeconds(toSeconds(start) + 3600)};
    }
    case DateUnit::Minute: {
        const DateTime start{d.year, d.month, d.day, d.hour, d.minute};
        return {start, civilFromSeconds(toSeconds(start) + 60)};
    }
    }
    return {d, d};
}

}  // namespace

DateTime truncDate(const DateTime &d, std::string_view format)
{
    // Returns the start of the unit, so for a day or longer unit the time is dropped.
    return unitBounds(d, dateUnit(format)).first;
}

DateTime roundDate(const DateTime &d, std::string_view format)
{
    const DateUnit unit = dateUnit(format);
    const auto [start, next] = unitBounds(d, unit);
    bool up = false;
    switch (unit) {
    case DateUnit::Century:
        // Year 1950 gives 49 and stays down, while 1951 gives 50 and rounds up to the next
        // century.
        up = (d.year - 1) % 100 >= 50;
        break;
    case DateUnit::Year:
        up = d.month >= 7;
        break;
    case DateUnit::Quarter:  // from the 16th day of the quarter's second month
        // The month offset is scaled by 100 and the day added, so the second month's 16th gives
        // 116. For a quarter starting in January, a February 16 rounds up and a February 15 rounds
        // down; any day of the third month gives at least 201.
        up = (d.month - start.month) * 100 + d.day >= 116;
        break;
    case DateUnit::Month:
        up = d.day >= 16;
        break;
    default:  // the nearer bound, halves up
        // Compares against the midpoint of start and next, so exactly noon rounds a day up.
        up = 2 * toSeconds(d) >= toSeconds(start) + toSeconds(next);
        break;
    }
    return up ? next : start;
}

}  // namespace oracle_sql
