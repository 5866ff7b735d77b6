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
    explicit DbError(const QString &message, int oraCode = 0)
        : std::runtime_error(message.toStdString()), message_(message), oraCode_(oraCode)
    {}

    const QString &message() const noexcept { return message_; }
    int oraCode() const noexcept { return oraCode_; }

private:
    QString message_;
    int oraCode_;
};

}  // namespace db
