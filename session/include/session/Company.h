// Company codes as they reach the session: a floating-point number from the
// host (SetEmpresa) or a text from the settings ("DEFAULT COMPANY"). The
// database keeps the current company as a 32-bit integer.
#pragma once

#include <QString>

namespace session {

// company itself when it is a finite number within the 32-bit range; else
// throws InputError naming what is wrong (NaN, infinity, out of range).
double checkedCompany(double company);

// "DEFAULT COMPANY" as the session set-up reads it: a number with the
// regional decimal separator; empty or not a number gives 0. A number
// outside the 32-bit range throws InputError.
double companyFromText(const QString &text);

}  // namespace session
