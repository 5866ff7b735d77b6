// The plant's logins and its application role, checked the same way by the
// embedded driver and by the SQL-functions extension (the SQLite ODBC path).
// Each reads the stored hash its own way, with the statements below, and
// turns a refusal into its own kind of error.
#pragma once

#include <QString>

#include <optional>

namespace plantdb {

// The stored password hash of a login (?1 its name as loginName gives it)
// and of a role (?1 its name in upper case): one row, or none when there is none.
inline constexpr const char *kLoginHashSql = "SELECT password_hash FROM main.sys__users WHERE username = ?1";
inline constexpr const char *kRoleHashSql = "SELECT password_hash FROM main.sys__roles WHERE role = ?1";

// A refusal in Oracle's words: its ORA number and message.
struct LoginRefusal {
    int code;
    QString message;
};

// The name a login is stored under: as typed, trimmed and in upper case.
QString loginName(const QString &typed);

// Checks a login's password against its stored hash (empty: no such login).
// An unknown login costs what a known one costs, so the time taken does not
// tell which logins exist. ORA-01017 for either.
std::optional<LoginRefusal> checkLogin(
    const QString &name, const QString &storedHash, const QString &password);

// Checks a role's password against its stored hash (empty: no such role):
// ORA-01919 for an unknown role, ORA-01979 for a wrong password.
std::optional<LoginRefusal> checkRole(
    const QString &role, const QString &storedHash, const QString &password);

}  // namespace plantdb
