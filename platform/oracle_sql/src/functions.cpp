// The SQLite functions that carry Oracle's meaning. The emitter writes every
// Oracle built-in as one of these ORA_* functions; their errors use Oracle's
// messages ("ORA-01476: divisor is equal to zero"), which SQLite hands back
// as the statement's error text.
#include <oracle_sql/functions.h>
#include <oracle_sql/translator.h>

#include "values.h"

#include <QList>
#include <QString>

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <ctime>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace oracle_sql {

namespace {

SessionContext &session(sqlite3_context *ctx)
{
    return *static_cast<SessionContext *>(sqlite3_user_data(ctx));
}

bool isNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

bool isNumeric(sqlite3_value *v)
{
    int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

std::string rawText(sqlite3_value *v)
{
    const unsigned char *p = sqlite3_value_text(v);
    int n = sqlite3_value_bytes(v);
    return p ? std::string(reinterpret_cast<const char *>(p), static_cast<size_t>(n)) : std::string();
}

// The text Oracle would see for a value: numbers in their canonical form.
std::optional<std::string> textOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return canonicalNumber(sqlite3_value_double(v));
    default: {
        std::string s = rawText(v);
        if (s.empty())
            return std::nullopt;
        return s;
    }
    }
}

struct FunctionError {
    std::string message;
};

[[noreturn]] void fail(const std::string &message)
{
    throw FunctionError{message};
}

[[noreturn]] void invalidNumber()
{
    fail("ORA-01722: invalid number");
}

// The value as a number; text must read as one (ORA-01722).
std::optional<double> numberOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    default: {
        std::string s = rawText(v);
        if (s.empty())
            return std::nullopt;
        auto n = parseNumber(s);
        if (!n)
            invalidNumber();
        if (!withinOracleRange(*n))
            fail("ORA-01426: numeric overflow");
        return n;
    }
    }
}

void resultNumber(sqlite3_context *ctx, double v)
{
    if (!withinOracleRange(v))
        fail("ORA-01426: numeric overflow");
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

void resultText(sqlite3_context *ctx, const std::string &s)
{
    if (s.empty())
        sqlite3_result_null(ctx);  // Oracle has no empty text
    else
        sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

DateTime today(sqlite3_context *ctx)
{
    std::time_t t = std::chrono::system_clock::to_time_t(session(ctx).clock());
    std::tm tm{};
    localtime_r(&t, &tm);
    DateTime d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    return d;
}

// A stored date; a text that is not one is read with the session's format.
std::optional<DateTime> dateOf(sqlite3_context *ctx, sqlite3_value *v)
{
    if (isNull(v))
        return std::nullopt;
    if (isNumeric(v))
        fail("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
    std::string s = rawText(v);
    if (s.empty())
        return std::nullopt;
    if (auto d = parseStorageDate(s))
        return d;
    try {
        return parseDate(s, session(ctx).dateFormat, today(ctx));
    } catch (const OracleError &e) {
        fail(e.what());
    }
}

using Impl = void (*)(sqlite3_context *, int, sqlite3_value **);

template <Impl F> void guarded(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    try {
        F(ctx, argc, argv);
    } catch (const FunctionError &e) {
        sqlite3_result_error(ctx, e.message.c_str(), -1);
    } catch (const OracleError &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// ---- the functions ---------------------------------------------------------------

void fnNvl(sqlite3_context *ctx, int, sqlite3_value **a)
{
    sqlite3_result_value(ctx, isNull(a[0]) ? a[1] : a[0]);
}

void fnNvl2(sqlite3_context *ctx, int, sqlite3_value **a)
{
    sqlite3_result_value(ctx, isNull(a[0]) ? a[2] : a[1]);
}

// DECODE compares with the type of its first search value; NULL matches NULL.
void fnDecode(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    bool numeric = false;
    for (int i = 1; i + 1 < argc; i += 2)
        if (!isNull(a[i])) {
            numeric = isNumeric(a[i]);
            break;
        }
    for (int i = 1; i + 1 < argc; i += 2) {
        bool match;
        if (isNull(a[0]) || isNull(a[i])) {
            match = isNull(a[0]) && isNull(a[i]);
        } else if (numeric) {
            match = *numberOf(a[0]) == *numberOf(a[i]);
        } else {
            match = textOf(a[0]) == textOf(a[i]);
        }
        if (match) {
            sqlite3_result_value(ctx, a[i + 1]);
            return;
        }
    }
    if (argc % 2 == 0)
        sqlite3_result_value(ctx, a[argc - 1]);
    else
        sqlite3_result_null(ctx);
}

void fnToChar(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    if (isNull(a[0]) || (argc > 1 && isNull(a[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    if (isNumeric(a[0])) {
        double v = sqlite3_value_double(a[0]);
        if (argc == 1) {
            resultText(ctx, *textOf(a[0]));
            return;
        }
        resultText(ctx, formatNumber(v, rawText(a[1])));
        return;
    }
    std::string s = rawText(a[0]);
    if (argc == 1) {
        resultText(ctx, s);
        return;
    }
    if (auto d = parseStorageDate(s)) {
        resultText(ctx, formatDate(*d, rawText(a[1])));
        return;
    }
    auto n = parseNumber(s);
    if (!n)
        invalidNumber();
    if (!withinOracleRange(*n))
        fail("ORA-01426: numeric overflow");
    resultText(ctx, formatNumber(*n, rawText(a[1])));
}

void fnDateToChar(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    if (isNull(a[0]) || (argc > 1 && isNull(a[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    auto d = dateOf(ctx, a[0]);
    if (!d) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, formatDate(*d, argc > 1 ? rawText(a[1]) : session(ctx).dateFormat));
}

void fnToNumber(sqlite3_context *ctx, int, sqlite3_value **a)
{
    auto n = numberOf(a[0]);
    if (!n)
        sqlite3_result_null(ctx);
    else if (sqlite3_value_type(a[0]) == SQLITE_INTEGER)
        sqlite3_result_int64(ctx, sqlite3_value_int64(a[0]));
    else
        resultNumber(ctx, *n);
}

void fnNumberArg(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER || sqlite3_value_type(a[0]) == SQLITE_FLOAT)
        sqlite3_result_value(ctx, a[0]);
    else
        fnToNumber(ctx, argc, a);
}

// TO_DATE(text [, format]): strictly through the format (the session's by default).
void fnToDate(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    auto text = textOf(a[0]);
    if (!text || (argc > 1 && isNull(a[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string fmt = argc > 1 ? rawText(a[1]) : session(ctx).dateFormat;
    resultText(ctx, toStorage(parseDate(*text, fmt, today(ctx))));
}

// A date parameter: the storage form as bound, or a text the user typed,
// read with the session's format.
void fnDateArg(sqlite3_context *ctx, int, sqlite3_value **a)
{
    auto d = dateOf(ctx, a[0]);
    if (!d)
        sqlite3_result_null(ctx);
    else
        resultText(ctx, toStorage(*d));
}

int placesOf(sqlite3_value *v)
{
    auto p = numberOf(v);
    return p ? static_cast<int>(std::trunc(std::max(-100.0, std::min(100.0, *p)))) : 0;
}

void fnTrunc(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    if (isNull(a[0]) || (argc > 1 && isNull(a[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!isNumeric(a[0])) {
        if (auto d = parseStorageDate(rawText(a[0]))) {
            resultText(ctx, toStorage(truncDate(*d, argc > 1 ? rawText(a[1]) : "DD")));
            return;
        }
    }
    auto n = numberOf(a[0]);
    resultNumber(ctx, truncDecimal(*n, argc > 1 ? placesOf(a[1]) : 0));
}

void fnRound(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    if (isNull(a[0]) || (argc > 1 && isNull(a[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!isNumeric(a[0])) {
        if (auto d = parseStorageDate(rawText(a[0]))) {
            resultText(ctx, toStorage(roundDate(*d, argc > 1 ? rawText(a[1]) : "DD")));
            return;
        }
    }
    auto n = numberOf(a[0]);
    resultNumber(ctx, roundDecimal(*n, argc > 1 ? placesOf(a[1]) : 0));
}

void fnReplace(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    auto s = textOf(a[0]);
    if (!s) {
        sqlite3_result_null(ctx);
        return;
    }
    auto from = textOf(a[1]);
    std::string to = argc > 2 ? textOf(a[2]).value_or("") : "";
    if (!from) {
        resultText(ctx, *s);
        return;
    }
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t hit = s->find(*from, pos);
        if (hit == std::string::npos)
            break;
        out += s->substr(pos, hit - pos) + to;
        pos = hit + from->size();
    }
    out += s->substr(pos);
    resultText(ctx, out);
}

void fnUpper(sqlite3_context *ctx, int, sqlite3_value **a)
{
    auto s = textOf(a[0]);
    if (!s)
        sqlite3_result_null(ctx);
    else
        resultText(
            ctx, QString::fromUtf8(s->data(), static_cast<qsizetype>(s->size())).toUpper().toStdString());
}

void fnLower(sqlite3_context *ctx, int, sqlite3_value **a)
{
    auto s = textOf(a[0]);
    if (!s)
        sqlite3_result_null(ctx);
    else
        resultText(
            ctx, QString::fromUtf8(s->data(), static_cast<qsizetype>(s->size())).toLower().toStdString());
}

std::u32string utf32(const std::string &s)
{
    QList<uint> ucs = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toUcs4();
    return std::u32string(ucs.begin(), ucs.end());
}

std::string utf8(const std::u32string &s)
{
    return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size())).toStdString();
}

void fnSubstr(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    auto s = textOf(a[0]);
    auto p = numberOf(a[1]);
    std::optional<double> len;
    if (argc > 2) {
        len = numberOf(a[2]);
        if (!len) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    if (!s || !p) {
        sqlite3_result_null(ctx);
        return;
    }
    std::u32string u = utf32(*s);
    long long n = static_cast<long long>(u.size());
    long long start = static_cast<long long>(std::trunc(*p));
    if (start == 0)
        start = 1;
    if (start < 0)
        start = n + start + 1;
    if (start < 1 || start > n || (len && *len < 1)) {
        sqlite3_result_null(ctx);
        return;
    }
    long long count = len ? static_cast<long long>(std::trunc(*len)) : n;
    resultText(ctx, utf8(u.substr(static_cast<size_t>(start - 1), static_cast<size_t>(std::min(count, n)))));
}

void fnLength(sqlite3_context *ctx, int, sqlite3_value **a)
{
    auto s = textOf(a[0]);
    if (!s)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(utf32(*s).size()));
}

void trimImpl(sqlite3_context *ctx, sqlite3_value *v, bool left, bool right)
{
    auto s = textOf(v);
    if (!s) {
        sqlite3_result_null(ctx);
        return;
    }
    size_t b = 0, e = s->size();
    if (left)
        while (b < e && (*s)[b] == ' ')
            ++b;
    if (right)
        while (e > b && (*s)[e - 1] == ' ')
            --e;
    resultText(ctx, s->substr(b, e - b));
}

void fnTrim(sqlite3_context *ctx, int, sqlite3_value **a)
{
    trimImpl(ctx, a[0], true, true);
}
void fnLtrim(sqlite3_context *ctx, int, sqlite3_value **a)
{
    trimImpl(ctx, a[0], true, false);
}
void fnRtrim(sqlite3_context *ctx, int, sqlite3_value **a)
{
    trimImpl(ctx, a[0], false, true);
}

void fnAbs(sqlite3_context *ctx, int, sqlite3_value **a)
{
    auto n = numberOf(a[0]);
    if (!n)
        sqlite3_result_null(ctx);
    else
        resultNumber(ctx, std::fabs(*n));
}

void fnMod(sqlite3_context *ctx, int, sqlite3_value **a)
{
    auto x = numberOf(a[0]);
    auto y = numberOf(a[1]);
    if (!x || !y)
        sqlite3_result_null(ctx);
    else if (*y == 0)
        resultNumber(ctx, *x);
    else
        resultNumber(ctx, *x - *y * std::trunc(*x / *y));
}

void extremum(sqlite3_context *ctx, int argc, sqlite3_value **a, bool greatest)
{
    for (int i = 0; i < argc; ++i)
        if (isNull(a[i])) {
            sqlite3_result_null(ctx);
            return;
        }
    int best = 0;
    bool numeric = isNumeric(a[0]);
    for (int i = 1; i < argc; ++i) {
        bool better;
        if (numeric)
            better = greatest ? *numberOf(a[i]) > *numberOf(a[best]) : *numberOf(a[i]) < *numberOf(a[best]);
        else
            better = greatest ? *textOf(a[i]) > *textOf(a[best]) : *textOf(a[i]) < *textOf(a[best]);
        if (better)
            best = i;
    }
    sqlite3_result_value(ctx, a[best]);
}

void fnGreatest(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    extremum(ctx, argc, a, true);
}
void fnLeast(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    extremum(ctx, argc, a, false);
}

void fnSysdate(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, toStorage(today(ctx)));
}

void fnUser(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, session(ctx).user);
}

// a || b: NULL counts as empty text; an empty result is NULL.
void fnConcat(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    std::string out;
    for (int i = 0; i < argc; ++i)
        if (auto t = textOf(a[i]))
            out += *t;
    resultText(ctx, out);
}

// An operand of +, -, * and / whose type shows only at run time: a number, a
// date (a date parameter arrives in the storage form) or a text that must
// read as a number (ORA-01722 otherwise).
struct Operand {
    bool isNull = false;
    bool isDate = false;
    double number = 0;
    DateTime date;
};

Operand operandOf(sqlite3_value *v)
{
    Operand o;
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        if (auto d = parseStorageDate(rawText(v))) {
            o.isDate = true;
            o.date = *d;
            return o;
        }
    } else if (sqlite3_value_type(v) == SQLITE_BLOB) {
        fail("ORA-00932: inconsistent datatypes: expected NUMBER got BLOB");
    }
    const auto n = numberOf(v);
    o.isNull = !n;
    o.number = n.value_or(0);
    return o;
}

[[noreturn]] void dateNotAllowed()
{
    fail("ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
}

void resultDate(sqlite3_context *ctx, const DateTime &d, double days)
{
    const auto secs = static_cast<std::int64_t>(std::llround(days * 86400.0));
    const DateTime out = civilFromSeconds(toSeconds(d) + secs);
    if (out.year < -4712 || out.year > 9999 || out.year == 0)
        fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    resultText(ctx, toStorage(out));
}

void arithmetic(sqlite3_context *ctx, sqlite3_value **a, char op)
{
    // Whole numbers stay exact while they fit in 64 bits.
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER && sqlite3_value_type(a[1]) == SQLITE_INTEGER
        && op != '/') {
        const sqlite3_int64 x = sqlite3_value_int64(a[0]), y = sqlite3_value_int64(a[1]);
        sqlite3_int64 out = 0;
        const bool overflow = op == '+' ? __builtin_add_overflow(x, y, &out)
            : op == '-'                 ? __builtin_sub_overflow(x, y, &out)
                                        : __builtin_mul_overflow(x, y, &out);
        if (!overflow) {
            sqlite3_result_int64(ctx, out);
            return;
        }
    }
    const Operand x = operandOf(a[0]), y = operandOf(a[1]);
    if (x.isNull || y.isNull) {
        sqlite3_result_null(ctx);
        return;
    }
    if (x.isDate || y.isDate) {
        if (op == '+' && x.isDate != y.isDate)
            resultDate(ctx, x.isDate ? x.date : y.date, x.isDate ? y.number : x.number);
        else if (op == '-' && x.isDate && !y.isDate)
            resultDate(ctx, x.date, -y.number);
        else if (op == '-' && x.isDate && y.isDate)
            resultNumber(ctx, static_cast<double>(toSeconds(x.date) - toSeconds(y.date)) / 86400.0);
        else if (op == '-')
            fail("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
        else
            dateNotAllowed();
        return;
    }
    if (op == '/' && y.number == 0)
        fail("ORA-01476: divisor is equal to zero");
    resultNumber(ctx,
        op == '+'       ? x.number + y.number
            : op == '-' ? x.number - y.number
            : op == '*' ? x.number * y.number
                        : x.number / y.number);
}

void fnNeg(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER
        && sqlite3_value_int64(a[0]) != std::numeric_limits<sqlite3_int64>::min()) {
        sqlite3_result_int64(ctx, -sqlite3_value_int64(a[0]));
        return;
    }
    const Operand x = operandOf(a[0]);
    if (x.isNull) {
        sqlite3_result_null(ctx);
        return;
    }
    if (x.isDate)
        dateNotAllowed();
    resultNumber(ctx, 0.0 - x.number);  // never a negative zero
}

void fnAdd(sqlite3_context *ctx, int, sqlite3_value **a)
{
    arithmetic(ctx, a, '+');
}
void fnSub(sqlite3_context *ctx, int, sqlite3_value **a)
{
    arithmetic(ctx, a, '-');
}
void fnMul(sqlite3_context *ctx, int, sqlite3_value **a)
{
    arithmetic(ctx, a, '*');
}
// Exact division; a zero divisor rejects the statement.
void fnDiv(sqlite3_context *ctx, int, sqlite3_value **a)
{
    arithmetic(ctx, a, '/');
}

void fnNumberOut(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_FLOAT)
        resultNumber(ctx, sqlite3_value_double(a[0]));
    else
        sqlite3_result_value(ctx, a[0]);
}

void fnDateAdd(sqlite3_context *ctx, int, sqlite3_value **a)
{
    auto d = dateOf(ctx, a[0]);
    auto n = numberOf(a[1]);
    if (!d || !n) {
        sqlite3_result_null(ctx);
        return;
    }
    resultDate(ctx, *d, *n);
}

void fnDateDiff(sqlite3_context *ctx, int, sqlite3_value **a)
{
    auto x = dateOf(ctx, a[0]);
    auto y = dateOf(ctx, a[1]);
    if (!x || !y)
        sqlite3_result_null(ctx);
    else
        resultNumber(ctx, static_cast<double>(toSeconds(*x) - toSeconds(*y)) / 86400.0);
}

// Case-sensitive LIKE over characters (not bytes), with an optional escape.
// Iterative, backtracking only to the last '%': linear in practice, never
// exponential on patterns such as '%a%a%a%b'.
bool likeMatch(const std::u32string &s, const std::u32string &p, char32_t esc)
{
    const size_t none = std::u32string::npos;
    size_t si = 0, pi = 0, starP = none, starS = 0;
    while (si < s.size()) {
        if (pi < p.size()) {
            char32_t c = p[pi];
            if (esc && c == esc) {
                if (pi + 1 >= p.size())
                    fail("ORA-01424: missing or illegal character following the escape character");
                if (s[si] == p[pi + 1]) {
                    ++si;
                    pi += 2;
                    continue;
                }
            } else if (c == U'%') {
                starP = ++pi;
                starS = si;
                continue;
            } else if (c == U'_' || c == s[si]) {
                ++si;
                ++pi;
                continue;
            }
        }
        if (starP == none)
            return false;
        pi = starP;
        si = ++starS;
    }
    while (pi < p.size() && p[pi] == U'%' && !(esc == U'%'))
        ++pi;
    if (esc && pi < p.size() && p[pi] == esc && pi + 1 >= p.size())
        fail("ORA-01424: missing or illegal character following the escape character");
    return pi == p.size();
}

void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **a)
{
    auto s = textOf(a[0]);
    auto p = textOf(a[1]);
    if (!s || !p) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t esc = 0;
    if (argc > 2) {
        auto e = textOf(a[2]);
        if (!e) {
            sqlite3_result_null(ctx);
            return;
        }
        std::u32string eu = utf32(*e);
        if (eu.size() != 1)
            fail("ORA-01425: escape character must be character string of length 1");
        esc = eu[0];
    }
    sqlite3_result_int(ctx, likeMatch(utf32(*s), utf32(*p), esc) ? 1 : 0);
}

struct Registration {
    const char *name;
    int args;  // -1: any
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
    // The clock and the session's user change from one run to the next: SQLite
    // must never take them for functions of their arguments alone (it would
    // let an index expression or a generated column keep one value for good).
    bool changes = false;
};

const Registration kFunctions[] = {
    {"ORA_NVL", 2, guarded<fnNvl>},
    {"ORA_NVL2", 3, guarded<fnNvl2>},
    {"ORA_DECODE", -1, guarded<fnDecode>},
    {"ORA_TO_CHAR", 1, guarded<fnToChar>},
    {"ORA_TO_CHAR", 2, guarded<fnToChar>},
    {"ORA_DATE_TO_CHAR", 1, guarded<fnDateToChar>},
    {"ORA_DATE_TO_CHAR", 2, guarded<fnDateToChar>},
    {"ORA_TO_NUMBER", 1, guarded<fnToNumber>},
    {"ORA_NUMBER_ARG", 1, guarded<fnNumberArg>},
    {"ORA_TO_DATE", 1, guarded<fnToDate>},
    {"ORA_TO_DATE", 2, guarded<fnToDate>},
    {"ORA_DATE_ARG", 1, guarded<fnDateArg>},
    {"ORA_TRUNC", 1, guarded<fnTrunc>},
    {"ORA_TRUNC", 2, guarded<fnTrunc>},
    {"ORA_ROUND", 1, guarded<fnRound>},
    {"ORA_ROUND", 2, guarded<fnRound>},
    {"ORA_REPLACE", 2, guarded<fnReplace>},
    {"ORA_REPLACE", 3, guarded<fnReplace>},
    {"ORA_UPPER", 1, guarded<fnUpper>},
    {"ORA_LOWER", 1, guarded<fnLower>},
    {"ORA_SUBSTR", 2, guarded<fnSubstr>},
    {"ORA_SUBSTR", 3, guarded<fnSubstr>},
    {"ORA_LENGTH", 1, guarded<fnLength>},
    {"ORA_TRIM", 1, guarded<fnTrim>},
    {"ORA_LTRIM", 1, guarded<fnLtrim>},
    {"ORA_RTRIM", 1, guarded<fnRtrim>},
    {"ORA_ABS", 1, guarded<fnAbs>},
    {"ORA_MOD", 2, guarded<fnMod>},
    {"ORA_GREATEST", -1, guarded<fnGreatest>},
    {"ORA_LEAST", -1, guarded<fnLeast>},
    {"ORA_SYSDATE", 0, guarded<fnSysdate>, true},
    {"ORA_USER", 0, guarded<fnUser>, true},
    {"USER", 0, guarded<fnUser>, true},
    {"ORA_CONCAT", -1, guarded<fnConcat>},
    {"ORA_NEG", 1, guarded<fnNeg>},
    {"ORA_ADD", 2, guarded<fnAdd>},
    {"ORA_SUB", 2, guarded<fnSub>},
    {"ORA_MUL", 2, guarded<fnMul>},
    {"ORA_DIV", 2, guarded<fnDiv>},
    {"ORA_NUMBER_OUT", 1, guarded<fnNumberOut>},
    {"ORA_DATE_ADD", 2, guarded<fnDateAdd>},
    {"ORA_DATE_DIFF", 2, guarded<fnDateDiff>},
    {"ORA_LIKE", 2, guarded<fnLike>},
    {"ORA_LIKE", 3, guarded<fnLike>},
};

}  // namespace

void installFunctions(sqlite3 *db, SessionContext *sessionContext)
{
    if (!db || !sessionContext)
        throw OracleError(0, "installFunctions: conexão ou sessão ausente");
    // The view first: it reads the database's schema, which fails on a file
    // that is locked or no database, and then no function is left behind.
    char *err = nullptr;
    int rc = sqlite3_exec(
        db, "CREATE TEMP VIEW IF NOT EXISTS dual AS SELECT 'X' AS DUMMY", nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        throw OracleError(0, "installFunctions: " + msg);
    }
    for (std::size_t i = 0; i < std::size(kFunctions); ++i) {
        const Registration &r = kFunctions[i];
        // Within one statement every other function gives the same result for the
        // same arguments, so SQLite may evaluate ORA_NUMBER_ARG(?1) once, not per row.
        const int flags = SQLITE_UTF8 | (r.changes ? 0 : SQLITE_DETERMINISTIC);
        rc = sqlite3_create_function_v2(
            db, r.name, r.args, flags, sessionContext, r.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            const std::string msg = sqlite3_errmsg(db);
            // None stays half installed: the caller may free the session.
            for (std::size_t j = 0; j < i; ++j)
                sqlite3_create_function_v2(db, kFunctions[j].name, kFunctions[j].args, SQLITE_UTF8, nullptr,
                    nullptr, nullptr, nullptr, nullptr);
            throw OracleError(0, "installFunctions: " + msg);
        }
    }
}

}  // namespace oracle_sql
