// Query results as CSV (RFC 4180, the plain dialect of report/csv.h): a
// header of the column names as the database reports them, then one line
// per row.
#pragma once

#include "db/field.h"

#include <QString>

namespace r20sql {

// A value as text: null empty; numbers in C locale; dates "dd/MM/yyyy", with
// " HH:mm:ss" when the time is not midnight; blobs "<BLOB n bytes>".
QString fieldText(const db::Field &field);

}  // namespace r20sql
