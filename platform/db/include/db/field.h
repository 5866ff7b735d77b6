// Column descriptions and one field of the current record.
#pragma once

#include "db/tagged_value.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace db {

// The type a column is delivered as. NUMBER(p,0): p <= 2 Int8, 3..4 Int16,
// 5..8 Int32, 9..18 Int64; NUMBER with a scale > 0: Double; DATE: DateTime
// (a timestamp). Columns without a declared type (expressions) take the type
// of the first non-null value: Int64, Double, String or Blob.
enum class FieldType {
    Unknown,
    Boolean,
    Int8,
    Int16,
    Int32,
    Int64,
    Double,
    Currency,
    DateTime,
    String,
    Blob
};

QString fieldTypeName(FieldType t);

struct FieldDef {
    QString name;  // as the database reports it (Oracle: upper case unless quoted)
    FieldType type = FieldType::Unknown;
    QString declaredType;  // "NUMBER(10,2)", "VARCHAR2(40)", "DATE", "BLOB", or empty
};

// A field's value with typed reads. Values are held as QVariant:
// Int8/16/32/64 as qint64-compatible ints, Double as double, DateTime as
// QDateTime (local), String as QString, Blob as QByteArray, null as an
// invalid/null QVariant.
class Field {
public:
    Field() = default;
    Field(FieldDef def, QVariant value) : def_(std::move(def)), value_(std::move(value)) {}

    const QString &name() const noexcept { return def_.name; }
    FieldType type() const noexcept { return def_.type; }
    const FieldDef &def() const noexcept { return def_; }

    bool isNull() const;
    const QVariant &value() const noexcept { return value_; }

    // Typed reads. A null gives 0, 0.0, "", an invalid QDateTime or empty bytes.
    // A value that cannot be read as the asked type (text "abc" as integer,
    // an integer out of 32-bit range as asInt32) throws DbError naming the field.
    std::int32_t asInt32() const;
    std::int64_t asInt64() const;
    double asDouble() const;
    bool asBool() const;
    QString asString() const;  // numbers in C locale; dates "yyyy-MM-dd HH:mm:ss"
    QDateTime asDateTime() const;
    QByteArray asBytes() const;         // blobs; text as UTF-8
    TaggedValue asTaggedValue() const;  // kind from the field type; null gives Null

private:
    FieldDef def_;
    QVariant value_;
};

}  // namespace db
