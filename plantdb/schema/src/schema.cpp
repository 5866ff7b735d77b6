#include "plantdb/schema.h"

#include "db/ascii_case.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace plantdb::schema {
namespace detail {
extern const std::string_view kPlantDdl;
}

namespace {

constexpr std::string_view kStagingDdl
    = "CREATE TEMP TABLE IF NOT EXISTS quelm__clausula_in (\n"
      "    CHAVE     NUMBER(10),\n"
      "    NUMERO    NUMBER,\n"
      "    CARACTER  VARCHAR2(4000),\n"
      "    DATA      DATE\n"
      ");\n"
      "CREATE INDEX IF NOT EXISTS temp.quelm__clausula_in_chave ON quelm__clausula_in (CHAVE);\n"
      // The report's statements ask whether one number is staged under a key
      // (EXISTS ... CHAVE = k AND NUMERO = x) once per row: a lookup, not a walk
      // over every row of the key.
      "CREATE INDEX IF NOT EXISTS temp.quelm__clausula_in_chave_numero ON quelm__clausula_in (CHAVE, "
      "NUMERO);\n";

void exec(sqlite3 *db, const std::string &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string message = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        throw std::runtime_error(message);
    }
}

std::string lower(std::string_view s)
{
    return db::asciiLower(s);
}

}  // namespace

std::string_view plantDdl()
{
    return detail::kPlantDdl;
}

std::string_view stagingTableDdl()
{
    return kStagingDdl;
}

std::string sqliteName(std::string_view schema, std::string_view table)
{
    if (schema.empty() || table.empty())
        return {};
    std::string name = lower(schema) + "__" + lower(table);
    if (name == "quelm__clausula_in")
        return "temp." + name;
    return name;
}

void create(sqlite3 *db)
{
    // application_id and user_version are plain header fields, so they may be
    // written inside the transaction along with the tables.
    exec(db, "BEGIN");
    try {
        exec(db, std::string(plantDdl()));
        exec(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace plantdb::schema
