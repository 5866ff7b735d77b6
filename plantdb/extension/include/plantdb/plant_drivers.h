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

// The SQL-functions extension's file name.
inline constexpr char kSqliteFunctionsFile[] = "r20_sqlite_functions.so";

// Where the SQL-functions extension is looked for, and only there: beside
// the binary that holds this code and the ODBC driver that loads it (the
// plug-in, or a program of the system); for an installed program, in the
// plug-in's folder, found from the program's own. Never a path fixed when
// building, which anyone able to create that file would have this process
// load.
QString sqliteFunctionsPath();

}  // namespace plantdb
