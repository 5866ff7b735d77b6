// The plant's stored routines that depend on nothing but their arguments, as
// SQLite functions under the names the translated statements call. Shared by
// the embedded driver and the SQL-functions extension, so both compute the
// same codes.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;

namespace plantdb {

// QUELM_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE (company, inspection,
// date) and REFORMATA_COD_RASTREABILIDADE (company, stored code). Returns
// SQLite's result code.
int installTraceabilityRoutines(sqlite3 *db);

// Whether the login may see the company (quelm.empresas_permitidas), as
// QUELM.PKG_QUELM.SET_EMPRESA checks it: SQLITE_ROW yes, SQLITE_DONE no, else
// SQLite's error. Called from inside SQL functions, so it reports, never throws.
int companyPermitted(sqlite3 *db, const std::string &user, std::int64_t company);

}  // namespace plantdb
