// The four kinds of failure a user is told of, and the exceptions that carry
// the first three. Each layer throws its own (the drivers db::DbError, the
// report engine report::OutputError, the session session::InputError), all
// of them an errors::Error that knows its kind; anything else thrown is a
// fault of the program itself.
//   Input     the user or the settings gave something that is refused; the
//             user can fix it
//   Database  the database refused a login or a statement
//   Output    a file or a printer could not take the output
//   Internal  a fault of the program itself: never shown as a database error
// The message is shown to the user as it is, in Portuguese, and never holds a
// secret.
#pragma once

#include <QString>

#include <stdexcept>

namespace errors {

enum class Kind { Input, Database, Output, Internal };

class Error : public std::runtime_error {
public:
    Error(Kind kind, const QString &message)
        : std::runtime_error(message.toStdString()), kind_(kind), message_(message)
    {}
    Kind kind() const noexcept { return kind_; }
    const QString &message() const noexcept { return message_; }

private:
    Kind kind_;
    QString message_;
};

// Input from outside that is refused: settings, a company code, a file that
// is not safe to read, a value the user typed.
class InputError : public Error {
public:
    explicit InputError(const QString &message) : Error(Kind::Input, message) {}
};

// An output could not be written or was refused; the message says why.
class OutputError : public Error {
public:
    explicit OutputError(const QString &message) : Error(Kind::Output, message) {}
};

}  // namespace errors
