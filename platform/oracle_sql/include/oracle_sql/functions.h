// Oracle's built-in functions and semantics, installed on a SQLite connection.
#pragma once

#include <chrono>
#include <functional>
#include <string>

struct sqlite3;

namespace oracle_sql {

// Per-connection state the functions read. Owned by the caller; must outlive the connection.
struct SessionContext {
    // Wall clock of the "server"; tests inject a fixed one. Local time zone.
    std::function<std::chrono::system_clock::time_point()> clock
        = [] { return std::chrono::system_clock::now(); };
    std::string user;                      // USER, upper case
    std::string dateFormat = "DD-MON-RR";  // NLS_DATE_FORMAT; QUELM.SET_NLS_PARAMETERS sets "DD/MM/YYYY"
};

// Registers NVL, DECODE, TO_CHAR, TO_NUMBER, TO_DATE, TRUNC, ROUND, UPPER, LOWER,
// REPLACE, SYSDATE, USER, the ||, '/' and comparison helpers the emitter relies on,
// and the DUAL table. Throws OracleError on failure.
void installFunctions(sqlite3 *db, SessionContext *session);

}  // namespace oracle_sql

// Storage contract shared with the plant database and the data-access layer:
// an Oracle DATE is held in SQLite as text "YYYY-MM-DD HH:MM:SS" (local time, whole seconds),
// NUMBER as INTEGER when whole and REAL otherwise, VARCHAR2 as TEXT ('' never stored: NULL),
// BLOB as BLOB. Bound date parameters use the same text form.
