// The plant's own database server through ODBC, behind DriverID "Ora": used
// when the connection's Database starts with "odbc:", followed by an ODBC
// connection string ("Driver=...;Server=...") or a data-source name. The
// login (User_Name, Password) goes to the ODBC driver as UID and PWD and is
// never logged or shown.
//
// Statements go to the server in the dialect that the parameter
// ConnectionParams::SqlDialect names: "oracle" (the default) sends them as
// written, their named binds turned into positional markers; "sqlite", for a
// SQLite database through the SQLite ODBC driver, translates them as the
// embedded driver does and has each connection load the extension with the
// dialect's functions (the driver's LoadExt attribute). A SQLite file has no
// logins of its own: there the extension checks the login and SET ROLE's
// password (SqliteDialect::logon, enableRole), never the SQLite driver.
// "postgresql", for a plant on PostgreSQL 15 with orafce through psqlODBC,
// translates them for PostgreSQL against SqliteDialect::catalog; the login
// goes to the server as in Oracle's dialect.
#pragma once

#include "db/driver.h"
#include "oracle_sql/translator.h"

#include <memory>

namespace db_odbc {

// What the "sqlite" dialect needs: the names statements may use, and the
// SQLite extension with the dialect's functions, session routines and
// staging table.
struct SqliteDialect {
    std::shared_ptr<const oracle_sql::Catalog> catalog;
    QString extensionPath;
    // SQLite statements with two markers: the user name and password, run
    // once after connecting; the role and its password, run for SET ROLE.
    QString logon;
    QString enableRole;
};

class OdbcDriver : public db::Driver {
public:
    OdbcDriver() = default;
    // A driver that also serves the "sqlite" dialect.
    explicit OdbcDriver(SqliteDialect sqlite) : sqlite_(std::move(sqlite)) {}

    QString driverId() const override;  // "Ora"
    bool accepts(const db::ConnectionParams &params) const override;
    // Throws DbError: ORA-01017 for a refused login, ORA-12541 for a server
    // that cannot be reached, ORA-12154 for an unknown data source.
    std::unique_ptr<db::DriverSession> connect(const db::ConnectionParams &params) override;

private:
    SqliteDialect sqlite_;
};

// Adds the ODBC driver to db::DriverRegistry; a later call replaces the
// driver an earlier one added. Call at start-up, before the first connection.
void registerOdbcDriver(SqliteDialect sqlite = {});

// The prefix of a Database served by this driver.
inline constexpr char kOdbcPrefix[] = "odbc:";

}  // namespace db_odbc
