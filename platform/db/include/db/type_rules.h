// The connection's data-type rules: how a column's declared Oracle type
// decides the type it is delivered as.
#pragma once

#include "db/field.h"

#include <QString>

namespace db {

// NUMBER(p,0): p <= 2 Int8, 3..4 Int16, 5..8 Int32, 9..18 Int64, above Double.
// NUMBER(p,s) with s > 0, FLOAT, NUMBER without precision: Double.
// DATE and TIMESTAMP: DateTime. VARCHAR2, CHAR, NVARCHAR2, CLOB: String. BLOB, RAW: Blob.
// INTEGER / INT / SMALLINT (Oracle's NUMBER(38)): Int64.
// Anything else or empty: Unknown (the value decides).
FieldType fieldTypeForDeclared(const QString &declaredType);

// The type a value of SQLite's storage class suggests for a column without a
// declared type: integers Int64, reals Double, text String, blobs Blob.
FieldType fieldTypeForVariant(const QVariant &value);

// Converts a raw value read from the database to the column's type: integers
// for Int8..Int64 (qint64), double for Double, a wall-clock QDateTime (wall_clock.h) for DateTime
// from "YYYY-MM-DD HH:MM:SS" text, QString for String, QByteArray for Blob.
// A null stays an invalid QVariant. Throws DbError when a value does not fit.
QVariant convertToFieldType(const QVariant &raw, FieldType type, const QString &fieldName);

}  // namespace db
