// The four kinds of failure and the one place where what was thrown becomes
// a kind and the user's message. The plug-in's exports turn the kind into
// their error code and r20-report into its exit status, each with one table.
//   Input     the user or the settings gave something the library refuses
//             (session::InputError); the user can fix it
//   Database  the database refused a login or a statement (db::DbError)
//   Output    a file or a printer could not take the report (report::OutputError)
//   Internal  a fault of the library itself: never shown as a database error
#pragma once

#include <QString>

#include <exception>

namespace session {

enum class FailureKind { Input, Database, Output, Internal };

struct Failure {
    FailureKind kind = FailureKind::Internal;
    QString message;  // in Portuguese; never holds a secret
};

// The kind and message of an exception caught by a catch (...).
Failure classifyFailure(const std::exception_ptr &error) noexcept;

}  // namespace session
