#include "db/tagged_value.h"

#include "db/db_error.h"
#include "db/wall_clock.h"

#include <cmath>
#include <limits>

namespace db {

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

TaggedValue TaggedValue::null()
{
    return TaggedValue(Kind::Null, QVariant());
}
TaggedValue TaggedValue::fromBool(bool v)
{
    return TaggedValue(Kind::Boolean, QVariant(v));
}
TaggedValue TaggedValue::fromInt8(std::int8_t v)
{
    return TaggedValue(Kind::Int8, QVariant(qint64(v)));
}
TaggedValue TaggedValue::fromInt16(std::int16_t v)
{
    return TaggedValue(Kind::Int16, QVariant(qint64(v)));
}
TaggedValue TaggedValue::fromInt32(std::int32_t v)
{
    return TaggedValue(Kind::Int32, QVariant(qint64(v)));
}
TaggedValue TaggedValue::fromInt64(std::int64_t v)
{
    return TaggedValue(Kind::Int64, QVariant(qint64(v)));
}
TaggedValue TaggedValue::fromUInt8(std::uint8_t v)
{
    return TaggedValue(Kind::UInt8, QVariant(qint64(v)));
}
TaggedValue TaggedValue::fromUInt16(std::uint16_t v)
{
    return TaggedValue(Kind::UInt16, QVariant(qint64(v)));
}
TaggedValue TaggedValue::fromUInt32(std::uint32_t v)
{
    return TaggedValue(Kind::UInt32, QVariant(qint64(v)));
}
TaggedValue TaggedValue::fromFloat32(float v)
{
    return TaggedValue(Kind::Float32, QVariant(double(v)));
}
TaggedValue TaggedValue::fromFloat64(double v)
{
    return TaggedValue(Kind::Float64, QVariant(v));
}

TaggedValue TaggedValue::fromCurrency(double v)
{
    const double scaled = std::round(v * 10000.0);  // std::round: half away from zero
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.2e18)
        throw DbError(QStringLiteral("Valor monetário fora do intervalo: %1").arg(v));
    return TaggedValue(Kind::Currency, QVariant(qint64(scaled)));
}

TaggedValue TaggedValue::fromCurrencyUnits(std::int64_t units)
{
    return TaggedValue(Kind::Currency, QVariant(qint64(units)));
}

TaggedValue TaggedValue::fromDateTime(const QDateTime &v)
{
    if (!v.isValid())
        return null();
    return TaggedValue(Kind::DateTime, QVariant(wallClock(v)));
}

TaggedValue TaggedValue::fromAnsiText(const QByteArray &v)
{
    return TaggedValue(Kind::AnsiText, QVariant(v));
}
TaggedValue TaggedValue::fromText(const QString &v)
{
    return TaggedValue(Kind::WideText, QVariant(v));
}

bool TaggedValue::isInteger() const noexcept
{
    switch (kind_) {
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64:
    case Kind::UInt8:
    case Kind::UInt16:
    case Kind::UInt32:
        return true;
    default:
        return false;
    }
}

bool TaggedValue::isNumeric() const noexcept
{
    return isInteger() || kind_ == Kind::Float32 || kind_ == Kind::Float64 || kind_ == Kind::Currency;
}

bool TaggedValue::toBool() const
{
    if (isEmptyOrNull())
        return false;
    if (kind_ == Kind::Boolean)
        return value_.toBool();
    if (isNumeric())
        return toDouble() != 0.0;
    throw DbError(QStringLiteral("O valor do tipo %1 não é lógico").arg(kindName(kind_)));
}

std::int64_t TaggedValue::toInt64() const
{
    if (isEmptyOrNull())
        return 0;
    if (isInteger())
        return value_.toLongLong();
    switch (kind_) {
    case Kind::Boolean:
        return value_.toBool() ? 1 : 0;
    case Kind::Currency:
    case Kind::Float32:
    case Kind::Float64: {
        const double d = toDouble();
        if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18)
            throw DbError(QStringLiteral("Valor fora do intervalo de inteiros: %1").arg(d));
        return std::int64_t(std::llround(d));
    }
    case Kind::AnsiText:
    case Kind::WideText: {
        bool ok = false;
        const qint64 v = toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw DbError(QStringLiteral("'%1' não é um número inteiro válido").arg(toString()));
        return v;
    }
    default:
        throw DbError(QStringLiteral("O valor do tipo %1 não é numérico").arg(kindName(kind_)));
    }
}

double TaggedValue::toDouble() const
{
    if (isEmptyOrNull())
        return 0.0;
    if (isInteger())
        return double(value_.toLongLong());
    switch (kind_) {
    case Kind::Boolean:
        return value_.toBool() ? 1.0 : 0.0;
    case Kind::Currency:
        return double(value_.toLongLong()) / 10000.0;
    case Kind::Float32:
    case Kind::Float64:
        return value_.toDouble();
    case Kind::AnsiText:
    case Kind::WideText: {
        bool ok = false;
        const double v = toString().trimmed().toDouble(&ok);
        if (!ok)
            throw DbError(QStringLiteral("'%1' não é um número válido").arg(toString()));
        return v;
    }
    default:
        throw DbError(QStringLiteral("O valor do tipo %1 não é numérico").arg(kindName(kind_)));
    }
}

std::int64_t TaggedValue::currencyUnits() const
{
    if (kind_ == Kind::Currency)
        return value_.toLongLong();
    return fromCurrency(toDouble()).value_.toLongLong();
}

QDateTime TaggedValue::toDateTime() const
{
    if (isEmptyOrNull())
        return {};
    if (kind_ == Kind::DateTime)
        return value_.toDateTime();
    if (isText()) {
        const QString s = toString().trimmed();
        QDateTime dt = wallClockFromString(s, QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"));
        if (!dt.isValid())
            dt = wallClockFromString(s, QStringLiteral("yyyy-MM-dd"));
        if (!dt.isValid())
            dt = wallClockFromString(s, QStringLiteral("dd/MM/yyyy"));
        if (dt.isValid())
            return dt;
        throw DbError(QStringLiteral("'%1' não é uma data válida").arg(s));
    }
    throw DbError(QStringLiteral("O valor do tipo %1 não é uma data").arg(kindName(kind_)));
}

QString TaggedValue::toString() const
{
    switch (kind_) {
    case Kind::Empty:
    case Kind::Null:
        return {};
    case Kind::Boolean:
        return value_.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Currency: {
        const qint64 u = value_.toLongLong();
        // Exact text from the units, so no binary rounding shows.
        const bool neg = u < 0;
        const quint64 a = neg ? quint64(0) - quint64(u) : quint64(u);
        QString frac = QString::number(a % 10000).rightJustified(4, QLatin1Char('0'));
        while (frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
        QString s = (neg ? QStringLiteral("-") : QString()) + QString::number(a / 10000);
        if (!frac.isEmpty())
            s += QLatin1Char('.') + frac;
        return s;
    }
    case Kind::Float32:
        return QString::number(value_.toDouble(), 'g', 7);
    case Kind::Float64:
        return QString::number(value_.toDouble(), 'g', 15);
    case Kind::DateTime:
        return value_.toDateTime().toString(kDateFormat);
    case Kind::AnsiText:
        return QString::fromUtf8(value_.toByteArray());
    case Kind::WideText:
        return value_.toString();
    default:
        return QString::number(value_.toLongLong());
    }
}

QByteArray TaggedValue::toAnsiText() const
{
    if (kind_ == Kind::AnsiText)
        return value_.toByteArray();
    return toString().toUtf8();
}

QVariant TaggedValue::toVariant() const
{
    switch (kind_) {
    case Kind::Empty:
    case Kind::Null:
        return {};
    case Kind::Currency:
        return QVariant(toDouble());
    case Kind::AnsiText:
        return QVariant(toString());
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::UInt8:
    case Kind::UInt16:
        return QVariant(int(value_.toLongLong()));
    default:
        return value_;
    }
}

TaggedValue TaggedValue::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return null();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return fromBool(v.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
        return fromInt32(v.toInt());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return fromUInt32(v.toUInt());
    case QMetaType::LongLong:
    case QMetaType::Long:
        return fromInt64(v.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return fromFloat64(v.toDouble());
        return fromInt64(qint64(v.toULongLong()));
    case QMetaType::Float:
        return fromFloat32(v.toFloat());
    case QMetaType::Double:
        return fromFloat64(v.toDouble());
    case QMetaType::QDateTime:
        return fromDateTime(v.toDateTime());
    case QMetaType::QDate:
        return fromDateTime(wallClock(v.toDate()));
    case QMetaType::QByteArray:
        return fromAnsiText(v.toByteArray());
    case QMetaType::QString:
        return fromText(v.toString());
    default:
        if (v.canConvert<TaggedValue>())
            return v.value<TaggedValue>();
        return fromText(v.toString());
    }
}

QString TaggedValue::kindName(Kind k)
{
    switch (k) {
    case Kind::Empty:
        return QStringLiteral("Empty");
    case Kind::Null:
        return QStringLiteral("Null");
    case Kind::Boolean:
        return QStringLiteral("Boolean");
    case Kind::Int8:
        return QStringLiteral("Int8");
    case Kind::Int16:
        return QStringLiteral("Int16");
    case Kind::Int32:
        return QStringLiteral("Int32");
    case Kind::Int64:
        return QStringLiteral("Int64");
    case Kind::UInt8:
        return QStringLiteral("UInt8");
    case Kind::UInt16:
        return QStringLiteral("UInt16");
    case Kind::UInt32:
        return QStringLiteral("UInt32");
    case Kind::Float32:
        return QStringLiteral("Float32");
    case Kind::Float64:
        return QStringLiteral("Float64");
    case Kind::Currency:
        return QStringLiteral("Currency");
    case Kind::DateTime:
        return QStringLiteral("DateTime");
    case Kind::AnsiText:
        return QStringLiteral("AnsiText");
    case Kind::WideText:
        return QStringLiteral("WideText");
    }
    return QStringLiteral("?");
}

bool operator==(const TaggedValue &a, const TaggedValue &b)
{
    return a.kind_ == b.kind_ && a.value_ == b.value_;
}

}  // namespace db
