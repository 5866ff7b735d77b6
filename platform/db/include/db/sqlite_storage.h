// How a bound value is kept in a SQLite database, whichever driver binds it
// (the embedded plant driver, or the SQLite ODBC driver behind the ODBC one):
// Oracle's meaning on SQLite's storage classes.
#pragma once

#include "db/tagged_value.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace db {

struct SqliteStorage {
    enum class Class { Null, Integer, Real, Text };
    Class storage = Class::Null;
    std::int64_t integer = 0;
    double real = 0;
    QByteArray text;  // UTF-8
};

// The storage of the value bound to :name. Whole numbers and booleans are
// integers, other numbers reals; a date is its wall-clock text
// "yyyy-MM-dd HH:mm:ss"; an empty text is NULL, as Oracle holds no empty text.
// A value never bound throws DbError ORA-01008.
SqliteStorage sqliteStorage(const QString &name, const TaggedValue &value);

}  // namespace db
