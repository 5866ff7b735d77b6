/*
 * Maps declared column types and runtime QVariant types to FieldType, and converts raw values read
 * from a database into the QVariant form each FieldType expects. fieldTypeForDeclared works on the
 * trimmed, upper-cased type text. convertToFieldType dispatches on the target type: toInteger
 * serves the integer and boolean fields, and storedDateTime serves dates, trying parseStoredDate
 * first and wallClockFromString after it. Values that cannot be represented raise DbError through
 * misfit. All threads share the date cache behind one mutex.
 */
#include "db/type_rules.h"

#include "db/db_error.h"
#include "db/wall_clock.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace db {

FieldType fieldTypeForDeclared(const QString &declaredType)
{
    // Case and surrounding blanks are ignored, so ' number(5) ' and 'NUMBER(5)' are treated alike;
    // an empty or blank declaration gives Unknown.
    const QString t = declaredType.trimmed().toUpper();
    if (t.isEmpty())
        return FieldType::Unknown;
    // Matches NUMBER, NUMERIC or DECIMAL with an optional (precision) or (precision, scale). The
    // precision may be digits or '*'. Capture 2 is the precision and capture 3 the scale, which
    // may be negative.
    static const QRegularExpression number(
        QStringLiteral(R"(^(NUMBER|NUMERIC|DECIMAL)\s*(?:\(\s*(\d+|\*)\s*(?:,\s*(-?\d+)\s*)?\))?$)"));
    const auto m = number.match(t);
    if (m.hasMatch()) {
        if (!m.capturedLength(2) || m.captured(2) == QLatin1String("*"))
            return FieldType::Double;  // precision not declared: any number
        const int precision = m.captured(2).toInt();
        const int scale = m.capturedLength(3) ? m.captured(3).toInt() : 0;
        // A positive scale means a fraction, so NUMBER(10,2) is Double; a zero or negative scale
        // keeps the value integral.
        if (scale > 0)
            return FieldType::Double;
        // The precision picks the smallest integer type that holds every value with that many
        // decimal digits. NUMBER(3) becomes Int16, NUMBER(9) becomes Int64, and NUMBER(19) becomes
        // Double because 19 digits can exceed qint64.
        if (precision <= 2)
            return FieldType::Int8;
        if (precision <= 4)
            return FieldType::Int16;
        if (precision <= 8)
            return FieldType::Int32;
        if (precision <= 18)
            return FieldType::Int64;
        return FieldType::Double;
    }
    // These names carry no precision here, so they are taken as Int64 whatever their width.
    if (t == QLatin1String("INTEGER") || t == QLatin1String("INT") || t == QLatin1String("SMALLINT"))
        return FieldType::Int64;
    // Prefix tests also accept parameterised or longer forms such as FLOAT(126) or DOUBLE
    // PRECISION, and any name starting with BINARY_.
    if (t.startsWith(QLatin1String("FLOAT")) || t == QLatin1String("REAL")
        || t.startsWith(QLatin1String("BINARY_")) || t.startsWith(QLatin1String("DOUBLE")))
        return FieldType::Double;
    // TIMESTAMP with any suffix, such as TIMESTAMP(6), is a DateTime.
    if (t == QLatin1String("DATE") || t.startsWith(QLatin1String("TIMESTAMP")))
        return FieldType::DateTime;
    // Sized forms such as VARCHAR2(30) or NCHAR(10) match by prefix; CLOB and TEXT match only
    // exactly.
    if (t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("NVARCHAR"))
        || t.startsWith(QLatin1String("CHAR")) || t.startsWith(QLatin1String("NCHAR"))
        || t == QLatin1String("CLOB") || t == QLatin1String("TEXT"))
        return FieldType::String;
    // RAW(16) matches by prefix, while LONG RAW must match exactly.
    if (t == QLatin1String("BLOB") || t.startsWith(QLatin1String("RAW")) || t == QLatin1String("LONG RAW"))
        return FieldType::Blob;
    return FieldType::Unknown;
}

// Infers a field type from a value's runtime type. Int and LongLong both give Int64, and every
// other non-null type, bool and QString included, falls to String.
FieldType fieldTypeForVariant(const QVariant &value)
{
    // A null value gives Unknown even when its QVariant has a type.
    if (!value.isValid() || value.isNull())
        return FieldType::Unknown;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return FieldType::Int64;
    case QMetaType::Double:
        return FieldType::Double;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    default:
        return FieldType::String;
    }
}

namespace {

// Always throws DbError, so callers need no return after it.
[[noreturn]] void misfit(const QVariant &raw, FieldType type, const QString &fieldName)
{
    throw DbError(QStringLiteral("O valor '%1' do campo %2 não cabe no tipo %3")
                      .arg(raw.toString(), fieldName, fieldTypeName(type)));
}

// Reads raw as a 64-bit integer, then checks it against the range of the requested integer type,
// throwing through misfit on unparseable or out-of-range input. Doubles and decimal texts are
// rounded to nearest, half away from zero, by llround: '2.5' gives 3 and '-2.5' gives -3.
qint64 toInteger(const QVariant &raw, FieldType type, const QString &fieldName)
{
    qint64 v = 0;
    if (raw.typeId() == QMetaType::LongLong || raw.typeId() == QMetaType::Int) {
        v = raw.toLongLong();
    } else if (raw.typeId() == QMetaType::Double) {
        const double d = raw.toDouble();
        // Guards llround: a NaN, an infinity or a magnitude at or beyond 9.2e18 is rejected before
        // conversion, keeping the value inside qint64, whose limit is about 9.22e18.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            misfit(raw, type, fieldName);
        v = std::llround(d);
    } else {
        bool ok = false;
        // Integer text is tried first, so a value such as '9007199254740993' keeps full precision
        // instead of passing through a double.
        v = raw.toString().trimmed().toLongLong(&ok);
        if (!ok) {
            // Only text that is not a plain integer, such as '12.7' or '1e3', is parsed as a
            // double and rounded.
            const double d = raw.toString().trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(d) || std::fabs(d) >= 9.2e18)
                misfit(raw, type, fieldName);
            v = std::llround(d);
        }
    }
    // Int64, and Boolean (which arrives here as Int64), keep the full qint64 range; the narrower
    // types tighten it. For example, 200 written to Int8 exceeds 127 and throws.
    qint64 lo = std::numeric_limits<qint64>::min(), hi = std::numeric_limits<qint64>::max();
    if (type == FieldType::Int8) {
        lo = -128;
        hi = 127;
    }
    if (type == FieldType::Int16) {
        lo = -32768;
        hi = 32767;
    }
    if (type == FieldType::Int32) {
        lo = std::numeric_limits<qint32>::min();
        hi = std::numeric_limits<qint32>::max();
    }
    if (v < lo || v > hi)
        misfit(raw, type, fieldName);
    return v;
}

// "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD", the storage form of an Oracle DATE.
bool parseStoredDate(const QString &s, QDate &date, QTime &time)
{
    // Only two exact lengths pass: 10 for a date alone and 19 for a date with a time. Any other
    // text goes to the fallback parse in storedDateTime.
    const int n = int(s.size());
    if (n != 10 && n != 19)
        return false;
    // Reads len ASCII digits starting at from into out, and fails on any other character, so signs
    // and blanks are rejected.
    auto num = [&](int from, int len, int &out) {
        out = 0;
        for (int i = from; i < from + len; ++i) {
            const char16_t c = s.at(i).unicode();
            if (c < u'0' || c > u'9')
                return false;
            out = out * 10 + (c - u'0');
        }
        return true;
    };
    int y, mo, d, h = 0, mi = 0, sec = 0;
    if (!num(0, 4, y) || s.at(4) != u'-' || !num(5, 2, mo) || s.at(7) != u'-' || !num(8, 2, d))
        return false;
    // In the long form, positions 10, 13 and 16 must hold a blank and two colons.
    if (n == 19
        && (s.at(10) != u' ' || !num(11, 2, h) || s.at(13) != u':' || !num(14, 2, mi) || s.at(16) != u':'
            || !num(17, 2, sec)))
        return false;
    // Out-of-range parts such as month 13 or hour 25 give an invalid QDate or QTime, so the
    // function returns false rather than a wrapped value.
    date = QDate(y, mo, d);
    time = QTime(h, mi, sec);
    return date.isValid() && time.isValid();
}

// A column of production or slaughter dates holds few distinct values:
// remember them rather than parse each again. Sessions that read ahead convert
// their rows on threads of their own, so the one cache is locked; not
// thread_local, whose destructor would keep the plug-in from ever being unloaded.
QDateTime storedDateTime(const QString &text)
{
    // Keyed by the text exactly as given, so the same date with and without a leading blank makes
    // two entries.
    static QHash<QString, QDateTime> cache;
    static QBasicMutex lock;
    {
        // The lock is held only for the lookup, and parsing runs unlocked. Two threads may
        // therefore parse the same text, and each then inserts the same value.
        const QMutexLocker locked(&lock);
        if (const auto it = cache.constFind(text); it != cache.constEnd())
            return *it;
    }
    QDate date;
    QTime time;
    QDateTime dt;
    if (parseStoredDate(text, date, time))
        dt = wallClock(date, time);
    else
        dt = wallClockFromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"));
    // Invalid results are not cached, so text that fails is parsed again on every call.
    if (!dt.isValid())
        return dt;
    const QMutexLocker locked(&lock);
    // The cache is bounded by clearing it whole once it holds 8192 entries.
    if (cache.size() >= 8192)
        cache.clear();
    cache.insert(text, dt);
    return dt;
}

}  // namespace

// A null or invalid raw value gives a null QVariant for every type, so NULL columns never throw.
QVariant convertToFieldType(const QVariant &raw, FieldType type, const QString &fieldName)
{
    if (!raw.isValid() || raw.isNull())
        return {};
    switch (type) {
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
        return QVariant(toInteger(raw, type, fieldName));
    case FieldType::Boolean:
        // Goes through the full-range integer conversion. Any non-zero result is true, including
        // '0.6', which rounds to 1; text such as 'yes' throws.
        return QVariant(toInteger(raw, FieldType::Int64, fieldName) != 0);
    case FieldType::Double:
    case FieldType::Currency: {
        if (raw.typeId() == QMetaType::Double)
            return raw;
        // Integers are widened to double, which cannot represent every integer beyond 2^53
        // exactly.
        if (raw.typeId() == QMetaType::LongLong || raw.typeId() == QMetaType::Int)
            return QVariant(double(raw.toLongLong()));
        bool ok = false;
        // Other types go through their string form, and non-numeric text throws.
        const double d = raw.toString().trimmed().toDouble(&ok);
        if (!ok)
            misfit(raw, type, fieldName);
        return QVariant(d);
    }
    case FieldType::DateTime: {
        if (raw.typeId() == QMetaType::QDateTime)
            return raw;
        // Any value other than a QDateTime is read from its text, through the shared date cache.
        const QDateTime dt = storedDateTime(raw.toString());
        if (!dt.isValid())
            misfit(raw, type, fieldName);
        return QVariant(dt);
    }
    case FieldType::String:
        if (raw.typeId() == QMetaType::QByteArray)
            return QVariant(QString::fromUtf8(raw.toByteArray()));
        // Doubles are written in 'g' form with 15 significant digits, so 0.1 gives '0.1' rather
        // than a longer binary expansion.
        if (raw.typeId() == QMetaType::Double)
            return QVariant(QString::number(raw.toDouble(), 'g', 15));
        return QVariant(raw.toString());
    case FieldType::Blob:
        if (raw.typeId() == QMetaType::QByteArray)
            return raw;
        // Text becomes its UTF-8 bytes.
        return QVariant(raw.toString().toUtf8());
    case FieldType::Unknown:
        return raw;
    }
    return raw;
}

}  // namespace db
