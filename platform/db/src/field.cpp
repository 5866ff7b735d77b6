#include "db/field.h"

#include "db/db_error.h"
#include "db/wall_clock.h"

#include <cmath>
#include <limits>

namespace db {

QString fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::Unknown:
        return QStringLiteral("Unknown");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::Int8:
        return QStringLiteral("Int8");
    case FieldType::Int16:
        return QStringLiteral("Int16");
    case FieldType::Int32:
        return QStringLiteral("Int32");
    case FieldType::Int64:
        return QStringLiteral("Int64");
    case FieldType::Double:
        return QStringLiteral("Double");
    case FieldType::Currency:
        return QStringLiteral("Currency");
    case FieldType::DateTime:
        return QStringLiteral("DateTime");
    case FieldType::String:
        return QStringLiteral("String");
    case FieldType::Blob:
        return QStringLiteral("Blob");
    }
    return QStringLiteral("?");
}

bool Field::isNull() const
{
    return !value_.isValid() || value_.isNull();
}

namespace {
[[noreturn]] void badRead(const Field &f, const char *what)
{
    throw DbError(QStringLiteral("O campo %1 (valor '%2') não pode ser lido como %3")
                      .arg(f.name(), f.value().toString(), QLatin1String(what)));
}
}  // namespace

std::int64_t Field::asInt64() const
{
    if (isNull())
        return 0;
    switch (value_.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return value_.toLongLong();
    case QMetaType::Double: {
        const double d = value_.toDouble();
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            badRead(*this, "inteiro");
        return std::int64_t(std::llround(d));
    }
    case QMetaType::QDateTime:
        badRead(*this, "inteiro");
    default: {
        bool ok = false;
        const qint64 v = value_.toString().trimmed().toLongLong(&ok);
        if (ok)
            return v;
        const double d = value_.toString().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(d) || std::fabs(d) >= 9.2e18)
            badRead(*this, "inteiro");
        return std::int64_t(std::llround(d));
    }
    }
}

std::int32_t Field::asInt32() const
{
    const std::int64_t v = asInt64();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        badRead(*this, "inteiro de 32 bits");
    return std::int32_t(v);
}

double Field::asDouble() const
{
    if (isNull())
        return 0.0;
    switch (value_.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::Double:
        return value_.toDouble();
    case QMetaType::QDateTime:
        badRead(*this, "número");
    default: {
        bool ok = false;
        const double d = value_.toString().trimmed().toDouble(&ok);
        if (!ok)
            badRead(*this, "número");
        return d;
    }
    }
}

bool Field::asBool() const
{
    if (isNull())
        return false;
    if (value_.typeId() == QMetaType::Bool)
        return value_.toBool();
    const QString s = value_.toString().trimmed().toUpper();
    if (s == QLatin1String("S") || s == QLatin1String("TRUE") || s == QLatin1String("T"))
        return true;
    if (s == QLatin1String("N") || s == QLatin1String("FALSE") || s == QLatin1String("F"))
        return false;
    return asDouble() != 0.0;
}

QString Field::asString() const
{
    if (isNull())
        return {};
    switch (value_.typeId()) {
    case QMetaType::QDateTime:
        return value_.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Double:
        return QString::number(value_.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
        return QString::fromUtf8(value_.toByteArray());
    default:
        return value_.toString();
    }
}

QDateTime Field::asDateTime() const
{
    if (isNull())
        return {};
    if (value_.typeId() == QMetaType::QDateTime)
        return wallClock(value_.toDateTime());
    const QString s = value_.toString().trimmed();
    QDateTime dt = wallClockFromString(s, QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"));
    if (!dt.isValid())
        dt = wallClockFromString(s, QStringLiteral("yyyy-MM-dd"));
    if (!dt.isValid())
        badRead(*this, "data");
    return dt;
}

QByteArray Field::asBytes() const
{
    if (isNull())
        return {};
    if (value_.typeId() == QMetaType::QByteArray)
        return value_.toByteArray();
    return asString().toUtf8();
}

TaggedValue Field::asTaggedValue() const
{
    if (isNull())
        return TaggedValue::null();
    switch (def_.type) {
    case FieldType::Boolean:
        return TaggedValue::fromBool(asBool());
    case FieldType::Int8:
        return TaggedValue::fromInt8(std::int8_t(asInt64()));
    case FieldType::Int16:
        return TaggedValue::fromInt16(std::int16_t(asInt64()));
    case FieldType::Int32:
        return TaggedValue::fromInt32(asInt32());
    case FieldType::Int64:
        return TaggedValue::fromInt64(asInt64());
    case FieldType::Double:
        return TaggedValue::fromFloat64(asDouble());
    case FieldType::Currency:
        return TaggedValue::fromCurrency(asDouble());
    case FieldType::DateTime:
        return TaggedValue::fromDateTime(asDateTime());
    case FieldType::Blob:
        return TaggedValue::fromAnsiText(asBytes());
    case FieldType::String:
    case FieldType::Unknown:
        break;
    }
    return TaggedValue::fromVariant(value_);
}

}  // namespace db
