/*
 * Moves values between the layer and ODBC buffers in both directions. For parameters, bind gives
 * each marker a heap Buffer and a Binding, chosen by SQLite storage rules or by server rules
 * (exact decimal text, timestamps, UTF-16 text). Each Buffer lives until the next bind or clear.
 * For columns, describeColumn maps the driver's SQL type to a C type, an Oracle-style declared
 * type and a buffer width, and useDeclaredType may override these with a translation's declared
 * type. readValue then fetches with SQLGetData, in parts when the width is 0, and columnValue
 * turns the bytes into a QVariant of the column's field type.
 */
#include "odbc_values.h"

#include <QRegularExpression>

#include "db/db_error.h"
#include "db/sqlite_storage.h"
#include "db/type_rules.h"
#include "db/wall_clock.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <tuple>
#include <utility>

namespace db_odbc {

namespace {

// Longest text or binary value a block holds in place; longer ones are read
// in parts, one row at a time.
constexpr SQLULEN kLongValue = 4000;

// The shortest decimal that reads back as v, in fixed notation: a server
// that honours a decimal's precision and scale reads 0.0001 and 1e15 as
// written, never "1e-04" or "1e+15".
QByteArray decimalText(double v)
{
    // NaN and infinities have no decimal text and are refused with Oracle's overflow code.
    if (!std::isfinite(v))
        throw db::DbError(QStringLiteral("ORA-01426: numeric overflow (valor não finito)"), 1426);
    std::array<char, 400> buf{};  // the largest double takes 309 digits
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed);
    return QByteArray(buf.data(), int(r.ptr - buf.data()));
}

// The precision and scale of a fixed-notation decimal text: its digits, and
// those after the point ("-0.0001": 4 and 4; "1520.654": 7 and 3).
std::pair<SQLULEN, SQLSMALLINT> precisionAndScale(const QByteArray &text)
{
    const qsizetype point = text.indexOf('.');
    QByteArray whole = point < 0 ? text : text.left(point);
    whole.replace('-', QByteArray());
    const qsizetype fraction = point < 0 ? 0 : text.size() - point - 1;
    // A whole part of '0' has no significant digit: '0.05' gives 2 and 2, and '-12' gives 2 and 0.
    const qsizetype wholeDigits = whole == "0" ? 0 : whole.size();
    // Precision is at least 1, so '0' gives 1 and 0.
    return {SQLULEN(std::max<qsizetype>(wholeDigits + fraction, 1)), SQLSMALLINT(fraction)};
}

// Units of 1/10000 as an exact decimal text: 12345 -> "1.2345".
QByteArray currencyText(std::int64_t units)
{
    const bool negative = units < 0;
    // The magnitude is negated in unsigned arithmetic, so the most negative int64 does not
    // overflow.
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(units) : std::uint64_t(units);
    // The fraction is zero-padded to four digits: -5 units gives '-0.0005'.
    QByteArray text = QByteArray::number(quint64(magnitude / 10000)) + '.'
        + QByteArray::number(quint64(magnitude % 10000)).rightJustified(4, '0');
    return negative ? '-' + text : text;
}

std::u16string wideText(const QString &s)
{
    // Copies UTF-16 units; a character outside the basic plane counts as two.
    return std::u16string(reinterpret_cast<const char16_t *>(s.utf16()), std::size_t(s.size()));
}

}  // namespace

// One parameter's storage and indicator. The driver reads these at execute through the pointers
// given to SQLBindParameter. Each Buffer sits behind a unique_ptr, so growing buffers_ never moves
// them.
struct ParamBuffers::Buffer {
    SQLLEN indicator = 0;
    SQLBIGINT integer = 0;
    double real = 0;
    SQL_TIMESTAMP_STRUCT timestamp{};
    QByteArray bytes;
    std::u16string wide;
};

ParamBuffers::ParamBuffers() = default;
ParamBuffers::~ParamBuffers() = default;

void ParamBuffers::clear()
{
    buffers_.clear();
}

// What SQLBindParameter is told of one value.
struct ParamBuffers::Binding {
    // The defaults describe a NULL: only the indicator, SQL_NULL_DATA, carries the value.
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN size = 1;
    SQLSMALLINT digits = 0;
    SQLPOINTER value = nullptr;
    SQLLEN length = 0;
};

ParamBuffers::Binding ParamBuffers::text(Buffer &b, const QString &text)
{
    Binding out;
    // Oracle holds no empty text: '' is NULL.
    if (text.isEmpty()) {
        b.indicator = SQL_NULL_DATA;
        return out;
    }
    b.wide = wideText(text);
    out.cType = SQL_C_WCHAR;
    // Above 4000 UTF-16 units the text is declared long. Size counts units and length counts
    // bytes: 'abc' gives size 3 and length 6.
    out.sqlType = b.wide.size() > kLongValue ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
    out.size = SQLULEN(b.wide.size());
    out.value = b.wide.data();
    b.indicator = out.length = SQLLEN(b.wide.size() * sizeof(char16_t));
    return out;
}

// As a SQLite database holds the value (the SQLite ODBC driver passes the
// value on in the type it is bound with): the embedded driver's rules.
ParamBuffers::Binding ParamBuffers::sqliteValue(Buffer &b, const QString &name, const db::TaggedValue &v)
{
    // sqliteStorage picks the storage class from the name and the value; the Null class sets only
    // the indicator.
    const db::SqliteStorage s = db::sqliteStorage(name, v);
    Binding out;
    switch (s.storage) {
    case db::SqliteStorage::Class::Null:
        b.indicator = SQL_NULL_DATA;
        break;
    case db::SqliteStorage::Class::Integer:
        b.integer = s.integer;
        // 19 is the digit count of the largest 64-bit integer; 15 below is a double's decimal
        // precision.
        out = {SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &b.integer, 0};
        break;
    case db::SqliteStorage::Class::Real:
        b.real = s.real;
        out = {SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &b.real, 0};
        break;
    case db::SqliteStorage::Class::Text:
        out = text(b, QString::fromUtf8(s.text));
        break;
    }
    return out;
}

// As a server reads it: a number as exact decimal text, a date as a timestamp.
ParamBuffers::Binding ParamBuffers::serverValue(Buffer &b, const QString &name, const db::TaggedValue &v)
{
    Binding out;
    using K = db::TaggedValue::Kind;
    switch (v.kind()) {
    case K::Empty:
        // An Empty value is refused as unbound, with Oracle's code and the marker's name.
        throw db::DbError(QStringLiteral("ORA-01008: not all variables bound (:%1)").arg(name), 1008);
    case K::Null:
        b.indicator = SQL_NULL_DATA;
        break;
    case K::Boolean:
    case K::Int8:
    case K::Int16:
    case K::Int32:
    case K::Int64:
    case K::UInt8:
    case K::UInt16:
    case K::UInt32:
        // Booleans bind as 1 or 0; every kind listed here fits in SQLBIGINT.
        b.integer = v.kind() == K::Boolean ? (v.toBool() ? 1 : 0) : v.toInt64();
        out = {SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &b.integer, 0};
        break;
    case K::Float32:
    case K::Float64:
    case K::Currency:
        // An exact decimal text: the server reads the number as written,
        // with no binary fraction in between.
        b.bytes = v.kind() == K::Currency ? currencyText(v.currencyUnits()) : decimalText(v.toDouble());
        // The C type stays SQL_C_CHAR from the defaults. Precision and scale come from the text
        // itself: '1520.654' is declared DECIMAL(7,3).
        out.sqlType = SQL_DECIMAL;
        std::tie(out.size, out.digits) = precisionAndScale(b.bytes);
        out.value = b.bytes.data();
        b.indicator = out.length = SQLLEN(b.bytes.size());
        break;
    case K::DateTime: {
        // wallClock converts the value before its fields are copied. The fraction stays zero, and
        // size 19 is the length of 'YYYY-MM-DD HH:MM:SS'.
        const QDateTime d = db::wallClock(v.toDateTime());
        b.timestamp.year = SQLSMALLINT(d.date().year());
        b.timestamp.month = SQLUSMALLINT(d.date().month());
        b.timestamp.day = SQLUSMALLINT(d.date().day());
        b.timestamp.hour = SQLUSMALLINT(d.time().hour());
        b.timestamp.minute = SQLUSMALLINT(d.time().minute());
        b.timestamp.second = SQLUSMALLINT(d.time().second());
        out = {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0, &b.timestamp, SQLLEN(sizeof(b.timestamp))};
        break;
    }
    case K::AnsiText:
    case K::WideText:
        // ANSI text is read as UTF-8; both kinds then follow the text rule, so an empty one binds
        // as NULL.
        out = text(b, v.kind() == K::AnsiText ? QString::fromUtf8(v.toAnsiText()) : v.toString());
        break;
    }
    return out;
}

void ParamBuffers::bind(const Handle &stmt, const std::vector<std::string> &names, const db::Params &params,
    const Secrets &secrets, bool sqliteStorage)
{
    // The previous buffers are freed only here, on the next bind, after their execute has used
    // them.
    buffers_.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QString name = QString::fromStdString(names[i]);
        const db::TaggedValue v = params.value(name);
        auto &b = *buffers_.emplace_back(std::make_unique<Buffer>());
        const Binding p = sqliteStorage ? sqliteValue(b, name, v) : serverValue(b, name, v);
        // A failed bind throws the statement's diagnostic; the markers before it stay bound.
        check(SQLBindParameter(stmt.get(), SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, p.cType, p.sqlType, p.size,
                  p.digits, p.value, p.length, &b.indicator),
            stmt, secrets);
    }
}

namespace {

QString declaredNumber(SQLULEN precision, SQLSMALLINT scale)
{
    // For example, NUMBER(10,0).
    return QStringLiteral("NUMBER(%1,%2)").arg(precision).arg(scale);
}

void chooseDelivery(ColumnBuffer &c, SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits)
{
    auto text = [&](SQLULEN chars) {
        c.cType = SQL_C_WCHAR;
        // A size of 0 means no limit, so the column is read in parts as CLOB. VARCHAR2(10) gets
        // (2×10+1)×2 = 42 bytes: two units per character plus a terminator.
        const bool isLong = chars == 0 || chars > kLongValue;
        c.def.declaredType = isLong ? QStringLiteral("CLOB") : QStringLiteral("VARCHAR2(%1)").arg(chars);
        // A character beyond the basic plane takes two UTF-16 units.
        c.width = isLong ? 0 : SQLLEN((2 * chars + 1) * sizeof(char16_t));
    };
    switch (sqlType) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        // Decimals arrive as text to stay exact; 64 bytes hold that text.
        c.cType = SQL_C_CHAR;
        c.def.declaredType = declaredNumber(size, digits);
        c.width = 64;
        return;
    case SQL_TINYINT:
    case SQL_SMALLINT:
        c.cType = SQL_C_SBIGINT;
        // All integer kinds are delivered as 64-bit; only the declared type differs.
        c.def.declaredType = declaredNumber(5, 0);
        c.width = sizeof(SQLBIGINT);
        return;
    case SQL_INTEGER:
        c.cType = SQL_C_SBIGINT;
        c.def.declaredType = declaredNumber(10, 0);
        c.width = sizeof(SQLBIGINT);
        return;
    case SQL_BIGINT:
        c.cType = SQL_C_SBIGINT;
        // BIGINT is declared INTEGER, with no precision.
        c.def.declaredType = QStringLiteral("INTEGER");
        c.width = sizeof(SQLBIGINT);
        return;
    case SQL_BIT:
        c.cType = SQL_C_SBIGINT;
        c.def.declaredType = declaredNumber(1, 0);
        c.width = sizeof(SQLBIGINT);
        return;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        c.cType = SQL_C_DOUBLE;
        c.def.declaredType = QStringLiteral("FLOAT");
        c.width = sizeof(double);
        return;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
        // Dates and timestamps alike arrive as timestamps and are declared DATE.
        c.cType = SQL_C_TYPE_TIMESTAMP;
        c.def.declaredType = QStringLiteral("DATE");
        c.width = sizeof(SQL_TIMESTAMP_STRUCT);
        return;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        c.cType = SQL_C_BINARY;
        // LONGVARBINARY, an unbounded size or more than 4000 bytes is read in parts as BLOB;
        // otherwise the column is RAW(n), read in place.
        if (sqlType == SQL_LONGVARBINARY || size == 0 || size > kLongValue) {
            c.def.declaredType = QStringLiteral("BLOB");
            c.width = 0;
        } else {
            c.def.declaredType = QStringLiteral("RAW(%1)").arg(size);
            c.width = SQLLEN(size);
        }
        return;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        text(0);
        return;
    default:
        // Any other type, character or not, is read as UTF-16 text sized by the reported column
        // size.
        text(size);
        return;
    }
}

}  // namespace

ColumnBuffer describeColumn(const Handle &stmt, SQLUSMALLINT index, const Secrets &secrets)
{
    // Longer names are cut off. nameLength reports the full length, so it is capped at the
    // buffer's capacity minus the terminator.
    std::array<SQLWCHAR, 256> name{};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    check(SQLDescribeColW(stmt.get(), index, name.data(), SQLSMALLINT(name.size()), &nameLength, &sqlType,
              &size, &digits, &nullable),
        stmt, secrets);
    ColumnBuffer c;
    c.def.name = QString::fromUtf16(reinterpret_cast<const char16_t *>(name.data()),
        std::min<qsizetype>(nameLength, qsizetype(name.size()) - 1));
    chooseDelivery(c, sqlType, size, digits);
    // The field type is derived from the declared type just chosen, which keeps the two
    // consistent.
    c.def.type = db::fieldTypeForDeclared(c.def.declaredType);
    return c;
}

void useDeclaredType(ColumnBuffer &column, const QString &name, const QString &declaredType)
{
    // An empty name keeps the driver's name.
    if (!name.isEmpty())
        column.def.name = name;
    if (declaredType.isEmpty()) {
        // The SQLite driver calls such a column text; its values tell.
        column.def.declaredType.clear();
        column.def.type = db::FieldType::Unknown;
        column.cType = SQL_C_WCHAR;
        column.width = 0;
        // Read as unlimited wide text and marked numberOrText, so its values can be typed by their
        // content.
        column.numberOrText = true;
        return;
    }
    column.def.declaredType = declaredType;
    column.def.type = db::fieldTypeForDeclared(declaredType);
    switch (column.def.type) {
    case db::FieldType::Boolean:
    case db::FieldType::Int8:
    case db::FieldType::Int16:
    case db::FieldType::Int32:
    case db::FieldType::Int64:
    case db::FieldType::Double:
    case db::FieldType::Currency:
        // Numeric fields arrive as text of up to 64 bytes and are parsed exactly in columnValue.
        column.cType = SQL_C_CHAR;
        column.width = 64;
        return;
    case db::FieldType::DateTime:
        // Read as wide text, which columnValue's text branch converts for a DateTime field.
        column.cType = SQL_C_WCHAR;
        column.width = SQLLEN(64 * sizeof(char16_t));
        return;
    case db::FieldType::String: {
        static const QRegularExpression size(QStringLiteral("\\((\\d+)"));
        // The first parenthesised number is the length: 'VARCHAR2(30)' gives 30 and a width of 122
        // bytes. With no number, or more than 4000, the column is read in parts.
        const SQLULEN chars = size.match(declaredType).captured(1).toULongLong();
        column.cType = SQL_C_WCHAR;
        column.width = chars == 0 || chars > kLongValue ? 0 : SQLLEN((2 * chars + 1) * sizeof(char16_t));
        return;
    }
    case db::FieldType::Blob:
        column.cType = SQL_C_BINARY;
        column.width = 0;
        return;
    // Unknown keeps the buffer that describeColumn chose.
    case db::FieldType::Unknown:
        return;
    }
}

QVariant numberOrText(const QString &text)
{
    const QByteArray latin = text.toLatin1();
    const char *p = latin.constData();
    const char *end = p + latin.size();
    // Empty text is returned unchanged.
    if (latin.isEmpty() || latin.size() != text.size())
        return text;
    qint64 integer = 0;
    // An integer is kept only if it prints back identically: '42' becomes 42, while '007' and '-0'
    // stay text. '+5' fails both parses and stays text.
    if (const auto r = std::from_chars(p, end, integer); r.ec == std::errc() && r.ptr == end) {
        std::array<char, 24> back{};
        const auto w = std::to_chars(back.data(), back.data() + back.size(), integer);
        return std::string_view(back.data(), std::size_t(w.ptr - back.data()))
                == std::string_view(p, latin.size())
            ? QVariant(integer)
            : QVariant(text);
    }
    // A real as SQLite writes one: digits, a point or an exponent, nothing else.
    static const QRegularExpression real(QStringLiteral("^-?\\d+(\\.\\d+)?(e[+-]\\d+)?$"));
    double value = 0;
    // A real needs a point or an exponent and must match the pattern. '1.5' and '2e+10' become
    // doubles; '1e5', '.5', '1E+5' and 'inf' stay text.
    if (const auto r = std::from_chars(p, end, value); r.ec == std::errc() && r.ptr == end
        && (latin.contains('.') || latin.contains('e')) && real.match(text).hasMatch())
        return QVariant(value);
    return text;
}

void checkFits(const ColumnBuffer &column, SQLLEN ind)
{
    const bool text = column.cType == SQL_C_CHAR || column.cType == SQL_C_WCHAR;
    // Text needs room for its terminator, so it must be shorter than the width, while fixed-size
    // values may fill the width exactly. A 42-byte width holds text whose indicator is below 42.
    if (ind == SQL_NULL_DATA || (ind >= 0 && (text ? ind < column.width : ind <= column.width)))
        return;
    // SQL_NO_TOTAL: longer than the buffer, by how much the driver cannot say.
    if (ind >= 0 || ind == SQL_NO_TOTAL)
        throw db::DbError(
            QStringLiteral("O valor da coluna %1 é maior do que o servidor anunciou").arg(column.def.name));
    // Any other negative length is not a valid indicator.
    throw db::DbError(QStringLiteral("O driver ODBC deu um comprimento inválido (%1) ao valor da coluna %2")
                          .arg(ind)
                          .arg(column.def.name));
}

QVariant columnValue(const ColumnBuffer &column, const char *p, SQLLEN ind)
{
    if (ind == SQL_NULL_DATA)
        return {};
    const db::FieldType type = column.def.type;
    switch (column.cType) {
    case SQL_C_CHAR: {
        // An exact decimal as the server wrote it; integers stay integers.
        // Some drivers write the decimal point of the process's regional
        // settings ("1520,654" under pt_BR); a number never has a comma else.
        std::size_t n = std::min<std::size_t>(std::size_t(ind), std::strlen(p));
        std::array<char, 64> text{};
        n = std::min(n, text.size());
        // Commas become points while copying, so '1520,654' is parsed as 1520.654.
        std::replace_copy(p, p + n, text.begin(), ',', '.');
        p = text.data();
        QVariant raw;
        qint64 integer = 0;
        // Integers are tried first, so whole numbers stay exact qint64. Text that is neither an
        // integer nor a real goes to the field-type conversion as a string.
        const auto asInteger = std::from_chars(p, p + n, integer);
        if (asInteger.ec == std::errc() && asInteger.ptr == p + n) {
            raw = QVariant(integer);
        } else {
            double real = 0;
            const auto asReal = std::from_chars(p, p + n, real);
            if (asReal.ec != std::errc() || asReal.ptr != p + n)
                return db::convertToFieldType(QString::fromLatin1(p, qsizetype(n)), type, column.def.name);
            raw = QVariant(real);
        }
        return db::convertToFieldType(raw, type, column.def.name);
    }
    case SQL_C_SBIGINT: {
        SQLBIGINT v = 0;
        std::memcpy(&v, p, sizeof v);
        return db::convertToFieldType(QVariant(qint64(v)), type, column.def.name);
    }
    case SQL_C_DOUBLE: {
        double v = 0;
        std::memcpy(&v, p, sizeof v);
        // Doubles are returned as they are, with no field-type conversion.
        return QVariant(v);
    }
    case SQL_C_TYPE_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT ts{};
        std::memcpy(&ts, p, sizeof ts);
        // The fraction is in nanoseconds; dividing by a million gives QTime its milliseconds.
        return QVariant(db::wallClock(QDate(ts.year, ts.month, ts.day),
            QTime(ts.hour, ts.minute, ts.second, int(ts.fraction / 1000000))));
    }
    case SQL_C_BINARY:
        return QVariant(QByteArray(p, qsizetype(ind)));
    default: {
        // The indicator counts bytes, so it is halved to get UTF-16 units.
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(p), qsizetype(ind) / 2);
        if (type == db::FieldType::DateTime)  // a date stored as text
            return db::convertToFieldType(text, type, column.def.name);
        return QVariant(text);
    }
    }
}

namespace {

QVariant readLongValue(
    const Handle &stmt, SQLUSMALLINT index, const ColumnBuffer &column, const Secrets &secrets)
{
    QByteArray whole;
    std::array<char, 32768> part{};
    // A text part ends in a terminating character that the next part replaces.
    const SQLLEN terminator = column.cType == SQL_C_WCHAR ? SQLLEN(sizeof(char16_t)) : 0;
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN rc
            = SQLGetData(stmt.get(), index, column.cType, part.data(), SQLLEN(part.size()), &ind);
        if (rc == SQL_NO_DATA)
            break;
        check(rc, stmt, secrets);
        if (ind == SQL_NULL_DATA)
            return {};
        // A part is partial when the driver warns and the total is unknown or larger than the part
        // could take.
        const bool more
            = rc == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || ind > SQLLEN(part.size()) - terminator);
        if (!more && ind < 0)
            throw db::DbError(
                QStringLiteral("O driver ODBC deu um comprimento inválido (%1) ao valor da coluna %2")
                    .arg(ind)
                    .arg(column.def.name));
        // The last part appends exactly the indicator's byte count.
        whole.append(part.data(), more ? qsizetype(part.size() - terminator) : qsizetype(ind));
        if (!more)
            break;
    }
    // Binary values return the raw bytes; text is joined as UTF-16.
    if (column.cType == SQL_C_BINARY)
        return QVariant(whole);
    return QVariant(
        QString::fromUtf16(reinterpret_cast<const char16_t *>(whole.constData()), whole.size() / 2));
}

}  // namespace

QVariant readValue(const Handle &stmt, SQLUSMALLINT index, const ColumnBuffer &column, const Secrets &secrets)
{
    // Width 0 marks a value read in parts; any other width is one buffer of that size.
    if (column.width == 0)
        return readLongValue(stmt, index, column, secrets);
    // The buffer is zeroed so that the strlen in columnValue finds an end.
    std::vector<char> buffer(std::size_t(column.width), 0);
    SQLLEN ind = 0;
    check(SQLGetData(stmt.get(), index, column.cType, buffer.data(), column.width, &ind), stmt, secrets);
    // Checked before decoding, so a value that did not fit throws instead of being returned cut
    // short.
    checkFits(column, ind);
    return columnValue(column, buffer.data(), ind);
}

}  // namespace db_odbc
