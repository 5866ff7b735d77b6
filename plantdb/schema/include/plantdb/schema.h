// The plant database's schema: the DDL every plant database is created from,
// and the per-session staging table the server side creates on each connection.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;

namespace plantdb::schema {

// PRAGMA application_id of every plant database ("R20P"); a file without it
// is not a plant database.
inline constexpr std::int32_t kApplicationId = 1379020880;
// PRAGMA user_version of the schema this build creates.
inline constexpr int kSchemaVersion = 1;

// The application role every session enables before it reads a table.
inline constexpr std::string_view kRoleName = "QUELM_USER";

// The whole schema: tables, indexes, the view of permitted companies and the
// PRAGMAs above. Runs in the sqlite3 shell as it is (only the view needs the
// USER() function that the server side installs).
std::string_view plantDdl();

// QUELM.CLAUSULA_IN for one session: a TEMP table, so each connection sees only
// its own rows and they outlive every statement's commit. Idempotent.
std::string_view stagingTableDdl();

// The SQLite name of an Oracle object: "QUELM_PCP.TABELA_PCP" ->
// "quelm_pcp__tabela_pcp". The staging table maps to "temp.quelm__clausula_in".
// Returns an empty string for a name without a schema part.
std::string sqliteName(std::string_view schema, std::string_view table);

// Creates the schema on an empty database, inside one transaction.
// Throws std::runtime_error carrying SQLite's message.
void create(sqlite3 *db);

}  // namespace plantdb::schema
