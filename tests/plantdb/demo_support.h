// Helpers of the demo-data tests: plain SQLite reads of a created plant.
#pragma once

#include <sqlite3.h>

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace demotest {

struct Closer {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, Closer>;

// Opens a file read-only; fails the test when it cannot.
Db openReadOnly(const QString &path);

using Rows = std::vector<std::vector<std::string>>;
// Every row as text ("<null>" for NULL); fails the test on an SQL error.
Rows rows(sqlite3 *db, const std::string &sql);
long long count(sqlite3 *db, const std::string &sql);

// Every row of every plant table (not the logins), in key order, as one text.
std::string dumpPlant(sqlite3 *db);

// name=value lines of a settings file.
QString settingValue(const QString &path, const QString &name);

}  // namespace demotest
