// libFuzzer target for the dialect's value conversions: the first byte picks
// the conversion, the rest is a text and, after a zero byte, a format model.
// Errors must be OracleError; a crash, a leak, a sanitizer report, another
// exception or a broken round trip is a finding.
#include "values.h"

#include <oracle_sql/translator.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace oracle_sql;

bool valid(const DateTime &d)
{
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31 && d.hour >= 0 && d.hour < 24
        && d.minute >= 0 && d.minute < 60 && d.second >= 0 && d.second < 60;
}

bool operator==(const DateTime &a, const DateTime &b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour
        && a.minute == b.minute && a.second == b.second;
}

void numbers(std::string_view text, std::string_view format)
{
    const std::optional<double> v = parseNumber(text);
    if (!v || !std::isfinite(*v))
        return;
    // What TO_CHAR writes, TO_NUMBER reads back.
    if (!parseNumber(canonicalNumber(*v)))
        std::abort();
    for (int places : {-3, 0, 2, 7})
        (void)roundDecimal(*v, places), (void)truncDecimal(*v, places);
    try {
        (void)formatNumber(*v, format);
    } catch (const OracleError &) {}
}

void dates(std::string_view text, std::string_view format)
{
    const DateTime today{2026, 12, 16, 10, 30, 0};
    try {
        const DateTime d = parseDate(text, format, today);
        if (!valid(d))
            std::abort();
        (void)formatDate(d, format);
        // The storage form reads back as the same date.
        const std::optional<DateTime> stored = parseStorageDate(toStorage(d));
        if (d.year >= 1 && d.year <= 9999 && (!stored || !(*stored == d)))
            std::abort();
    } catch (const OracleError &) {}
}

void storedDates(std::string_view text)
{
    const std::optional<DateTime> d = parseStorageDate(text);
    if (!d)
        return;
    const std::optional<DateTime> again = parseStorageDate(toStorage(*d));
    if (!again || !(*again == *d))
        std::abort();
    (void)civilFromSeconds(toSeconds(*d));
}

void formats(std::string_view format)
{
    try {
        (void)formatDate(DateTime{2026, 2, 28, 23, 59, 58}, format);
    } catch (const OracleError &) {}
    for (double v : {0.0, -1234.5678, 1e15, 0.005}) {
        try {
            (void)formatNumber(v, format);
        } catch (const OracleError &) {}
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    const size_t zero = rest.find('\0');
    const std::string_view text = rest.substr(0, zero);
    const std::string_view format
        = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
    switch (data[0] % 4) {
    case 0:
        numbers(text, format);
        break;
    case 1:
        dates(text, format);
        break;
    case 2:
        storedDates(text);
        break;
    default:
        formats(rest);
        break;
    }
    return 0;
}
