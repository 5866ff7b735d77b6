// The statement that enables the application role at every session set-up.
//
// The password comes from the deployment settings, not from a user, but it is
// still a value pasted into a statement: a password that could end the
// identifier or start another clause must never change what the statement does.
#pragma once

#include <QString>

namespace session {

// "SET ROLE QUELM_USER IDENTIFIED BY " followed by the password. A password
// that is a plain Oracle identifier (a letter, then letters, digits, '_', '$'
// or '#') follows as it is; any other is written as a quoted identifier.
// Throws InputError, without the password in the message, for an
// empty password or one that no quoted identifier can hold (a double
// quotation mark, a control character) or longer than 30 characters.
QString roleStatement(const QString &rolePassword);

}  // namespace session
