// The one place where what was thrown becomes a kind of failure
// (errors/error_kinds.h: Input, Database, Output, Internal) and the user's
// message. The plug-in's exports turn the kind into their error code and
// r20-report into its exit status, each with one table.
#pragma once

#include "errors/error_kinds.h"

#include <QString>

#include <exception>

namespace session {

using FailureKind = errors::Kind;

struct Failure {
    FailureKind kind = FailureKind::Internal;
    QString message;  // in Portuguese; never holds a secret
};

// The kind and message of an exception caught by a catch (...).
Failure classifyFailure(const std::exception_ptr &error) noexcept;

}  // namespace session
