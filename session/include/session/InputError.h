// Input from outside the library that it refuses: the host's settings, the
// deployment settings, a company code, a file that is not safe to read. The
// kind Input of errors/error_kinds.h, beside the database's own errors
// (db::DbError, with their ORA code), the outputs' and faults of the library
// itself (any other exception). The message is shown to the user as it is,
// in Portuguese, and never holds a secret.
#pragma once

#include "errors/error_kinds.h"

namespace session {

using InputError = errors::InputError;

}  // namespace session
