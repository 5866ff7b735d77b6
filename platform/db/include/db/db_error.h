// Errors of the data-access layer: the database's own message, and its ORA
// number when the database gave one. Of the kind Database (errors/error_kinds.h).
#pragma once

#include "errors/error_kinds.h"

#include <QString>

namespace db {

class DbError : public errors::Error {
public:
    // message is shown to the user as is ("ORA-01017: invalid username/password; logon denied").
    // oraCode is the ORA number (1017), or 0 for errors of the layer itself.
    // sqlState is the five-character state a server reached through ODBC gave
    // ("42P01"), or empty.
    explicit DbError(const QString &message, int oraCode = 0, const QString &sqlState = {})
        : errors::Error(errors::Kind::Database, message), oraCode_(oraCode), sqlState_(sqlState)
    {}

    int oraCode() const noexcept { return oraCode_; }
    const QString &sqlState() const noexcept { return sqlState_; }

private:
    int oraCode_;
    QString sqlState_;
};

}  // namespace db
