#pragma once
// The system's reason for a failed call (errno), as the user reads it: in the
// language of the user's locale (the environment's LC_ALL, LC_MESSAGES,
// LANG), whatever C locale the process runs in. A plug-in runs inside its
// host's C locale, often "C": the text is taken under a locale object of its
// own, and the process's locale is never changed.

#include <QString>

namespace report {

QString systemErrorText(int error);

}  // namespace report
