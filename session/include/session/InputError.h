// Input from outside the library that it refuses: the host's settings, the
// deployment settings, a company code, a file that is not safe to read. One
// of the three kinds of failure, beside the database's own errors (db::DbError,
// with their ORA code) and faults of the library itself (any other exception).
// The message is shown to the user as it is, in Portuguese, and never holds a
// secret.
#pragma once

#include <QString>
#include <stdexcept>

namespace session {

class InputError : public std::runtime_error {
public:
    explicit InputError(const QString &message) : std::runtime_error(message.toStdString()), message_(message)
    {}
    const QString &message() const noexcept { return message_; }

private:
    QString message_;
};

}  // namespace session
