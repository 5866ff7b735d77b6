// Owned ODBC handles and the server's diagnostics as the layer's errors.
#pragma once

#include "db/db_error.h"

#include <QString>

#include <sql.h>
#include <sqlext.h>

#include <utility>

namespace db_odbc {

class Handle {
public:
    Handle() = default;
    // Allocates a handle of type under parent; throws DbError when the
    // driver manager cannot.
    Handle(SQLSMALLINT type, SQLHANDLE parent);
    ~Handle() { reset(); }
    Handle(Handle &&o) noexcept : type_(o.type_), h_(std::exchange(o.h_, SQLHANDLE(nullptr))) {}
    Handle &operator=(Handle &&o) noexcept
    {
        if (this != &o) {
            reset();
            type_ = o.type_;
            h_ = std::exchange(o.h_, SQLHANDLE(nullptr));
        }
        return *this;
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    SQLHANDLE get() const noexcept { return h_; }
    SQLSMALLINT type() const noexcept { return type_; }
    void reset();

private:
    SQLSMALLINT type_ = SQL_HANDLE_STMT;
    SQLHANDLE h_ = SQL_NULL_HANDLE;
};

// What never leaves the driver in a message: the login's password (a message
// that holds it is replaced whole). A role password written in a statement
// (IDENTIFIED BY) is masked by its place. And how to read the messages: from
// a SQLite file (the "sqlite" dialect), whose driver gives SQLite's result
// codes as native codes, or a PostgreSQL server (the "postgresql" dialect),
// whose SQLSTATEs say what Oracle's codes say.
struct Secrets {
    QString password;
    bool sqliteFile = false;
    bool postgresql = false;
};

// The handle's first diagnostic record as a DbError: the server's SQLSTATE,
// native code and text, with the conditions that users meet (refused login,
// server out of reach, connection lost, cancel) in clear Portuguese.
db::DbError diagnosticError(const Handle &h, const Secrets &secrets, bool connecting = false);

// Throws diagnosticError unless rc is SQL_SUCCESS, SQL_SUCCESS_WITH_INFO or
// (when allowed) SQL_NO_DATA.
void check(SQLRETURN rc, const Handle &h, const Secrets &secrets, bool noDataAllowed = false);

// The statement with a password after IDENTIFIED BY masked.
QString maskRolePassword(const QString &statement);

}  // namespace db_odbc
