// Errors of the data-access layer: the database's own message, and its ORA
// number when the database gave one.
#pragma once

#include <QString>
#include <stdexcept>

namespace db {

class DbError : public std::runtime_error {
public:
    // message is shown to the user as is ("ORA-01017: invalid username/password; logon denied").
    // oraCode is the ORA number (1017), or 0 for errors of the layer itself.
    // sqlState is the five-character state a server reached through ODBC gave
    // ("42P01"), or empty.
    explicit DbError(const QString &message, int oraCode = 0, const QString &sqlState = {})
        : std::runtime_error(message.toStdString()), message_(message), oraCode_(oraCode), sqlState_(sqlState)
    {}

    const QString &message() const noexcept { return message_; }
    int oraCode() const noexcept { return oraCode_; }
    const QString &sqlState() const noexcept { return sqlState_; }

private:
    QString message_;
    int oraCode_;
    QString sqlState_;
};

}  // namespace db
