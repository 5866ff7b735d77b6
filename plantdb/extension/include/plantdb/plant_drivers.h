// The drivers every process of the system registers at start-up: the
// embedded plant database, and the ODBC driver for the plant's own server,
// which in the "sqlite" dialect names the plant's tables and loads the
// plant's SQL functions (r20_sqlite_functions.so, installed beside the
// plug-in).
#pragma once

#include <QString>

namespace plantdb {

// Registers both drivers. Call before the first connection opens.
void registerPlantDrivers();

// Where the SQL-functions extension is: beside the binary that holds this
// code (the plug-in), else where the build put it.
QString sqliteFunctionsPath();

}  // namespace plantdb
