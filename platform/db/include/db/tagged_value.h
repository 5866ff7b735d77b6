// A value that carries its own kind, the way the staging insert and the
// single-value lookup tell values apart. Also the value of a bound parameter.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace db {

class TaggedValue {
public:
    enum class Kind {
        Empty,  // never assigned
        Null,   // SQL NULL
        Boolean,
        Int8,
        Int16,
        Int32,
        Int64,
        UInt8,
        UInt16,
        UInt32,
        Float32,
        Float64,
        Currency,  // fixed point, four decimals, held as units of 1/10000
        DateTime,  // local time, whole seconds in the database
        AnsiText,  // 8-bit characters
        WideText,  // 16-bit characters
    };

    TaggedValue() = default;  // Empty

    static TaggedValue null();
    static TaggedValue fromBool(bool v);
    static TaggedValue fromInt8(std::int8_t v);
    static TaggedValue fromInt16(std::int16_t v);
    static TaggedValue fromInt32(std::int32_t v);
    static TaggedValue fromInt64(std::int64_t v);
    static TaggedValue fromUInt8(std::uint8_t v);
    static TaggedValue fromUInt16(std::uint16_t v);
    static TaggedValue fromUInt32(std::uint32_t v);
    static TaggedValue fromFloat32(float v);
    static TaggedValue fromFloat64(double v);
    // Rounds to four decimals, half away from zero.
    static TaggedValue fromCurrency(double v);
    static TaggedValue fromCurrencyUnits(std::int64_t unitsOf10000th);
    static TaggedValue fromDateTime(const QDateTime &v);  // an invalid QDateTime gives Null
    static TaggedValue fromAnsiText(const QByteArray &latin1OrUtf8);
    static TaggedValue fromText(const QString &v);  // WideText

    Kind kind() const noexcept { return kind_; }
    bool isEmpty() const noexcept { return kind_ == Kind::Empty; }
    bool isNull() const noexcept { return kind_ == Kind::Null; }
    bool isEmptyOrNull() const noexcept { return isEmpty() || isNull(); }
    bool isInteger() const noexcept;  // any signed or unsigned integer kind
    bool isNumeric() const noexcept;  // integers, floats, currency
    bool isText() const noexcept { return kind_ == Kind::AnsiText || kind_ == Kind::WideText; }

    // Conversions. Empty and Null give 0 / "" / an invalid QDateTime.
    // A conversion that makes no sense (text that is not a number, a date to
    // a number) throws DbError.
    bool toBool() const;
    std::int64_t toInt64() const;
    double toDouble() const;
    std::int64_t currencyUnits() const;  // Currency only; other kinds converted via toDouble
    QDateTime toDateTime() const;
    QString toString() const;       // numbers in C locale; dates "yyyy-MM-dd HH:mm:ss"
    QByteArray toAnsiText() const;  // AnsiText bytes; other kinds toString() as UTF-8

    // Empty and Null give an invalid QVariant; Currency a double.
    QVariant toVariant() const;
    // Picks the kind from the variant's type (Int: Int32, LongLong: Int64, Double:
    // Float64, QString: WideText, QByteArray: AnsiText, QDateTime/QDate: DateTime,
    // Bool: Boolean); an invalid or null variant gives Null.
    static TaggedValue fromVariant(const QVariant &v);

    static QString kindName(Kind k);  // "Int32", "Currency", ... for messages

    friend bool operator==(const TaggedValue &a, const TaggedValue &b);
    friend bool operator!=(const TaggedValue &a, const TaggedValue &b) { return !(a == b); }

private:
    TaggedValue(Kind k, QVariant v) : kind_(k), value_(std::move(v)) {}
    Kind kind_ = Kind::Empty;
    QVariant value_;  // Currency held as qint64 units
};

}  // namespace db

Q_DECLARE_METATYPE(db::TaggedValue)
