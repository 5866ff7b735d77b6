// Public face of the Oracle dialect layer: Oracle SQL text in, the target's
// SQL out (SQLite, or PostgreSQL 15 with orafce).
//
// The data-access layer hands every statement text, exactly as the system
// writes it, to a Translator, then prepares Translation::sql on the target
// and binds the named parameters in Translation::params order.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace oracle_sql {

// An error in Oracle's words ("ORA-00942: table or view does not exist").
// code is the ORA number (942), or 0 for errors of the layer itself
// (a statement it cannot parse names the line and the token).
class OracleError : public std::runtime_error {
public:
    OracleError(int code, const std::string &message) : std::runtime_error(message), code_(code) {}
    int code() const noexcept { return code_; }

private:
    int code_;
};

struct ColumnInfo {
    std::string name;          // upper case, as Oracle reports it
    std::string declaredType;  // "NUMBER(10,2)", "VARCHAR2(40)", "DATE", "BLOB"
};

struct TableInfo {
    std::string schema;      // upper case: "QUELM_PCP"
    std::string name;        // upper case: "TABELA_PCP"
    std::string sqliteName;  // what the emitter writes: "quelm_pcp__tabela_pcp" or "temp.quelm__clausula_in"
    std::vector<ColumnInfo> columns;
};

// What the database offers to name resolution. The embedded plant database
// implements it from its own schema; tests implement it from a fixture.
class Catalog {
public:
    virtual ~Catalog() = default;
    // schema may be empty (unqualified name). Names are compared without case.
    virtual const TableInfo *findTable(std::string_view schema, std::string_view name) const = 0;
    // A stored routine the database installs ("QUELM.PKG_QUELM.GET_EMPRESA",
    // "QUELM.SET_NLS_PARAMETERS"), upper case, dot-separated. The emitter calls it as
    // a SQLite function registered under exactly that name.
    virtual bool hasRoutine(std::string_view qualifiedName) const = 0;
};

// The database a translation is written for. Postgresql is PostgreSQL 15
// with the orafce extension installed (its functions in schema "oracle"),
// reached through psqlODBC; the plant's tables are schema.table in lower
// case, as PostgreSQL folds Oracle's unquoted names.
enum class Target { Sqlite, Postgresql };

enum class StatementKind {
    Query,    // SELECT ...: open a cursor
    Dml,      // INSERT / UPDATE / DELETE: execute
    Call,     // BEGIN pkg.proc(args); END;  -> sql is "SELECT "PKG.PROC"(?1,...)"; run and discard
    SetRole,  // SET ROLE name IDENTIFIED BY password: never reaches SQLite
};

struct Translation {
    StatementKind kind = StatementKind::Query;
    std::string sql;  // the target's text; parameters written ?1, ?2, ...
    std::vector<std::string>
        params;  // params[i] is the Oracle name of ?(i+1), upper case, without ':' ("EMPRESA", "1")
    std::vector<std::string> columns;  // result column names as Oracle reports them (Query only)
    // Oracle type of each result column where known ("DATE", "NUMBER(10,2)", "NUMBER",
    // "VARCHAR2(40)", "BLOB"), else empty. Drives the connection's data-type rules.
    std::vector<std::string> columnTypes;
    // SetRole only. The password is a secret: it is never part of sql, an error text or a log.
    std::string role;
    std::string rolePassword;
};

// Parses and translates; caches translations by statement text (SET ROLE is never cached).
// Not thread-safe: one Translator per connection.
class Translator {
public:
    explicit Translator(const Catalog &catalog, Target target = Target::Sqlite);
    ~Translator();
    Translator(const Translator &) = delete;
    Translator &operator=(const Translator &) = delete;

    // numberBinds names the parameters (upper case, without ':') this run
    // binds to numbers: a text compared with one of them is read as a number,
    // as Oracle reads it; other parameters take their type from what they are
    // compared with. dateBinds names those bound to dates, which a target that
    // fixes types when it prepares (PostgreSQL) needs. Throws OracleError.
    std::shared_ptr<const Translation> translate(std::string_view oracleText,
        const std::vector<std::string> &numberBinds = {}, const std::vector<std::string> &dateBinds = {});

    // Drops cached translations (after the catalog changed).
    void clearCache();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace oracle_sql
