// The plant's stored routines that depend on nothing but their arguments, as
// SQLite functions under the names the translated statements call. Shared by
// the embedded driver and the SQL-functions extension, so both compute the
// same codes.
#pragma once

struct sqlite3;

namespace plantdb {

// QUELM_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE (company, inspection,
// date) and REFORMATA_COD_RASTREABILIDADE (company, stored code). Returns
// SQLite's result code.
int installTraceabilityRoutines(sqlite3 *db);

}  // namespace plantdb
