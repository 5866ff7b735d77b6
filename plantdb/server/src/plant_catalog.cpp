/*
 * Builds a catalog of the Oracle-style tables and views that a plant SQLite database exposes,
 * keyed by upper-case SCHEMA.NAME with their columns. fromDatabase lists the main schema's objects
 * named schema__name and adds the per-session staging table by running its DDL in a throwaway
 * in-memory database. fromSchema first builds such a database from the schema definition, so a
 * catalog can be had without a plant file. findTable and hasRoutine then answer lookups in any
 * casing against the upper-case keys and the fixed routine list.
 */
#include "plantdb/plant_catalog.h"

#include "plantdb/schema.h"

#include "db/ascii_case.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace plantdb {

namespace {

// Oracle's names: ASCII upper case, whatever the locale.
std::string upper(std::string_view s)
{
    return db::asciiUpper(s);
}

struct StmtDeleter {
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

Stmt prepare(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *raw = nullptr;
    // On failure this throws with the connection's message. On success the Stmt finalizes the
    // statement when it leaves scope.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return Stmt(raw);
}

std::string text(sqlite3_stmt *s, int col)
{
    const unsigned char *t = sqlite3_column_text(s, col);
    // A NULL column reads as an empty string rather than a null pointer.
    return t ? reinterpret_cast<const char *>(t) : std::string();
}

std::vector<oracle_sql::ColumnInfo> columnsOf(
    sqlite3 *db, const std::string &schemaName, const std::string &table)
{
    std::vector<oracle_sql::ColumnInfo> cols;
    // The table name binds to ?1 and the schema to ?2. Rows are read until step stops returning
    // one, and both the column name and its declared type are upper-cased.
    auto s = prepare(db, "SELECT name, type FROM pragma_table_info(?1, ?2)");
    sqlite3_bind_text(s.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s.get(), 2, schemaName.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s.get()) == SQLITE_ROW)
        cols.push_back({upper(text(s.get(), 0)), upper(text(s.get(), 1))});
    return cols;
}

}  // namespace

const std::set<std::string> &PlantCatalog::routines()
{
    static const std::set<std::string> names = {
        "QUELM.SET_NLS_PARAMETERS",
        "QUELM.PKG_QUELM.SET_EMPRESA",
        "QUELM.PKG_QUELM.GET_EMPRESA",
        "QUELM_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE",
        "QUELM_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE",
    };
    return names;
}

PlantCatalog PlantCatalog::fromDatabase(sqlite3 *db)
{
    PlantCatalog cat;
    auto s = prepare(db, "SELECT name FROM main.sqlite_schema WHERE type IN ('table', 'view') ORDER BY name");
    std::vector<std::string> names;
    while (sqlite3_step(s.get()) == SQLITE_ROW)
        names.push_back(text(s.get(), 0));
    for (const std::string &name : names) {
        const auto sep = name.find("__");
        // The first '__' splits the name, so 'quelm__pedido' becomes QUELM.PEDIDO and 'a__b__c'
        // becomes A.B__C. Names with no '__', names starting with it, and names beginning with
        // lower-case 'sys__' are left out.
        if (sep == std::string::npos || sep == 0 || name.compare(0, 5, "sys__") == 0)
            continue;  // not an Oracle object; login tables stay out of reach
        oracle_sql::TableInfo t;
        t.schema = upper(name.substr(0, sep));
        t.name = upper(name.substr(sep + 2));
        t.sqliteName = name;
        t.columns = columnsOf(db, "main", name);
        cat.tables_[t.schema + "." + t.name] = std::move(t);
    }
    // The staging table exists per session; its shape comes from the same DDL
    // that creates it, so the catalog knows it even before it is created.
    sqlite3 *mem = nullptr;
    // A handle can be allocated even when opening fails, so it is closed before throwing.
    if (sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(mem);
        throw std::runtime_error("cannot open an in-memory database");
    }
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> guard(mem, sqlite3_close);
    if (sqlite3_exec(mem, std::string(schema::stagingTableDdl()).c_str(), nullptr, nullptr, nullptr)
        != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(mem));
    oracle_sql::TableInfo staging;
    staging.schema = "QUELM";
    staging.name = "CLAUSULA_IN";
    staging.sqliteName = schema::sqliteName("QUELM", "CLAUSULA_IN");
    // Columns are read from the temp schema under this literal name. The staging DDL must create
    // its table there with that name, or the column list comes back empty.
    staging.columns = columnsOf(mem, "temp", "quelm__clausula_in");
    // Because it is written after the loop, this entry replaces any main-schema object that mapped
    // to the same key.
    cat.tables_["QUELM.CLAUSULA_IN"] = std::move(staging);
    return cat;
}

PlantCatalog PlantCatalog::fromSchema()
{
    sqlite3 *mem = nullptr;
    if (sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(mem);
        throw std::runtime_error("cannot open an in-memory database");
    }
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> guard(mem, sqlite3_close);
    // The permitted-companies view calls USER(); its columns are read without a login.
    sqlite3_create_function(
        mem, "USER", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context *c, int, sqlite3_value **) { sqlite3_result_text(c, "", 0, SQLITE_STATIC); },
        nullptr, nullptr);
    // The guard closes this database only after fromDatabase returns. The catalog holds copied
    // strings, not pointers into the database.
    schema::create(mem);
    return fromDatabase(mem);
}

const oracle_sql::TableInfo *PlantCatalog::findTable(std::string_view schemaName, std::string_view name) const
{
    const std::string table = upper(name);
    if (!schemaName.empty()) {
        const auto it = tables_.find(upper(schemaName) + "." + table);
        return it == tables_.end() ? nullptr : &it->second;
    }
    // An unqualified name resolves when exactly one schema holds it.
    const oracle_sql::TableInfo *found = nullptr;
    // With no schema given, every entry is scanned, and a second match returns nullptr at once. So
    // 'pedido' held by two schemas resolves to nothing rather than to either.
    for (const auto &[key, info] : tables_) {
        if (info.name == table) {
            if (found)
                return nullptr;
            found = &info;
        }
    }
    return found;
}

bool PlantCatalog::hasRoutine(std::string_view qualifiedName) const
{
    // The stored names are already upper case, so a listed routine matches in any casing.
    return routines().count(upper(qualifiedName)) > 0;
}

}  // namespace plantdb
