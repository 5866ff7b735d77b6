// A small plant database for the dialect tests: the tables and columns the
// system's statements name, a catalog over them, fake package routines, and
// helpers that translate, bind by name and return rows as text.
#pragma once

#include <oracle_sql/functions.h>
#include <oracle_sql/translator.h>

#include <sqlite3.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace oracle_sql::testing {

class FixtureCatalog : public Catalog {
public:
    FixtureCatalog();
    const TableInfo *findTable(std::string_view schema, std::string_view name) const override;
    bool hasRoutine(std::string_view qualifiedName) const override;

    const std::vector<TableInfo> &tables() const { return tables_; }
    void addTable(TableInfo t) { tables_.push_back(std::move(t)); }

private:
    std::vector<TableInfo> tables_;
    std::set<std::string> routines_;
};

using Value = std::variant<std::monostate, long long, double, std::string>;
using Params = std::map<std::string, Value>;
using Rows = std::vector<std::string>;  // one text per row: values joined by '|', NULL as "~"

// An in-memory database with the fixture schema (no rows), the Oracle
// functions and the fake routines installed.
class FixtureDb {
public:
    explicit FixtureDb(const FixtureCatalog &catalog);
    ~FixtureDb();
    FixtureDb(const FixtureDb &) = delete;
    FixtureDb &operator=(const FixtureDb &) = delete;

    sqlite3 *db() const { return db_; }
    SessionContext &session() { return session_; }
    Translator &translator() { return translator_; }

    // Plain SQLite statements (fixture rows).
    void exec(const std::string &sql);
    // The fixture's rows of a plant with two companies, lines, orders, lots and weighings.
    void loadPlant();

    // Translates the Oracle text, binds the parameters by name and runs it.
    Rows query(const std::string &oracle, const Params &params = {});
    // Runs a translated DML or call; returns the number of changed rows.
    int execute(const std::string &oracle, const Params &params = {});
    // The SQLite text of a statement.
    std::string sqlOf(const std::string &oracle);
    // SQLite's query plan of a statement, one step a row (the plan's detail
    // text: "SCAN ...", "SEARCH ... USING INDEX ...").
    Rows planOf(const std::string &oracle);
    // The result column names of a query.
    std::vector<std::string> columnsOf(const std::string &oracle);

    int empresa = 0;  // what the fake SET_EMPRESA stored

private:
    const FixtureCatalog &catalog_;
    SessionContext session_;
    Translator translator_;
    sqlite3 *db_ = nullptr;
};

// The fixture plant's rows as SQLite statements (loadPlant runs them).
const char *plantRows();

// Runs already-translated SQLite text.
Rows runSql(sqlite3 *db, const std::string &sql, const std::vector<Value> &binds = {});

}  // namespace oracle_sql::testing
