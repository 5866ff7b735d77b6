// Query results as CSV (RFC 4180): a header of the column names as the
// database reports them, then one line per row.
#pragma once

#include "db/field.h"

#include <QString>
#include <QStringList>

namespace r20sql {

// Quotes a field when it holds a comma, a quote or a line break.
QString csvField(const QString &text);
QString csvLine(const QStringList &fields);  // ends with "\n"

// A value as text: null empty; numbers in C locale; dates "dd/MM/yyyy", with
// " HH:mm:ss" when the time is not midnight; blobs "<BLOB n bytes>".
QString fieldText(const db::Field &field);

}  // namespace r20sql
