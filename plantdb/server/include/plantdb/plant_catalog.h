// The names an Oracle statement may use on a plant database: every
// "<schema>__<table>" table and view of the file as SCHEMA.TABLE, the session
// staging table QUELM.CLAUSULA_IN, and the session routines.
// Login tables (sys__*) are never part of it.
#pragma once

#include "oracle_sql/translator.h"

#include <map>
#include <set>
#include <string>

struct sqlite3;

namespace plantdb {

class PlantCatalog : public oracle_sql::Catalog {
public:
    // Reads the tables and views of db's main schema (columns with their
    // declared types) and adds the staging table. Throws std::runtime_error.
    static PlantCatalog fromDatabase(sqlite3 *db);
    // The catalog of the schema this build creates, without any file
    // (for translating statements offline).
    static PlantCatalog fromSchema();

    const oracle_sql::TableInfo *findTable(std::string_view schema, std::string_view name) const override;
    bool hasRoutine(std::string_view qualifiedName) const override;

    // "QUELM.SET_NLS_PARAMETERS", "QUELM.PKG_QUELM.SET_EMPRESA", ...
    static const std::set<std::string> &routines();
    std::size_t tableCount() const { return tables_.size(); }

private:
    std::map<std::string, oracle_sql::TableInfo> tables_;  // key "SCHEMA.TABLE"
};

}  // namespace plantdb
