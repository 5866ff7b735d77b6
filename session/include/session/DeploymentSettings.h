// The plug-in's deployment settings: ROLE PASSWORD, the password of the
// database role that every session enables, and SQL DIALECT for a server
// reached through ODBC.
//
// Where it comes from, first match wins:
//   1. the file named by R20_CONFIG (it must exist);
//   2. the environment variable R20_ROLE_PASSWORD, read and left in place (a
//      child process is started with childEnvironment(), which lacks it);
//   3. $XDG_CONFIG_HOME/r20/r20.conf (else ~/.config/r20/r20.conf), when it exists.
// A settings file holds name=value lines read by SettingsText (a "# comment"
// line names nothing asked for). It is read with readPrivateFile: a regular
// file owned by the running user and closed to group and others, the way ssh
// refuses a private key that others can read.
//
// The value is a secret: no message of this unit ever contains it.
#pragma once

#include "session/InputError.h"

#include <QProcessEnvironment>
#include <QString>

namespace session {

class DeploymentSettings {
public:
    static inline const QString RolePasswordKey = QStringLiteral("ROLE PASSWORD");

    // Reads ROLE PASSWORD from the sources above. Throws InputError
    // when no source gives it, or when the file named is unsafe or unreadable.
    static QString rolePassword();

    // The environment variable that may hold the role password.
    static constexpr char RolePasswordVariable[] = "R20_ROLE_PASSWORD";

    // The process's environment without R20_ROLE_PASSWORD: the one to give
    // a child process (the print client), which must not inherit the secret.
    static QProcessEnvironment childEnvironment();

    static inline const QString SqlDialectKey = QStringLiteral("SQL DIALECT");

    // The dialect in which an ODBC connection's server takes the statements
    // ("oracle", or "sqlite" for a plant file behind the SQLite ODBC driver),
    // from the file named by R20_CONFIG or else the default file when it
    // exists; empty when none names it (the driver's default then holds).
    // Throws InputError when the file named is unsafe or unreadable.
    static QString sqlDialect();

    static inline const QString OdbcTraceKey = QStringLiteral("ODBC TRACE");

    // Whether an ODBC connection may open while the driver manager's trace is
    // on ("permitido"), from the same files as sqlDialect(); empty when none
    // says it.
    static QString odbcTrace();

    // The file used when R20_CONFIG is not set.
    static QString defaultFilePath();

    // Reads one value from a settings file (readPrivateFile). Absent name: an
    // empty text.
    static QString readFromFile(const QString &path, const QString &name);
};

}  // namespace session
