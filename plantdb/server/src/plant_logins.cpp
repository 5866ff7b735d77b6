/*
 * Normalises typed login names and checks login and role passwords against stored hashes. Each
 * check returns nothing on success or an Oracle-style refusal code and message on failure.
 */
#include "plantdb/plant_logins.h"

#include "plantdb/password_hash.h"

namespace plantdb {

namespace {

const QString &dummyHash()
{
    static const QString hash = hashPassword(QStringLiteral("no such login"));
    return hash;
}

}  // namespace

QString loginName(const QString &typed)
{
    return typed.trimmed().toUpper();
}

std::optional<LoginRefusal> checkLogin(
    const QString &name, const QString &storedHash, const QString &password)
{
    const bool known = !storedHash.isEmpty() && !name.isEmpty();
    // The hash is verified before known is tested. So an empty name or a missing hash still runs a
    // check against the dummy hash and is refused with the same ORA-01017 as a wrong password.
    if (verifyPassword(known ? storedHash : dummyHash(), password) && known)
        return std::nullopt;
    return LoginRefusal{1017, QStringLiteral("ORA-01017: invalid username/password; logon denied")};
}

std::optional<LoginRefusal> checkRole(const QString &role, const QString &storedHash, const QString &password)
{
    if (storedHash.isEmpty())
        return LoginRefusal{1919, QStringLiteral("ORA-01919: role '%1' does not exist").arg(role)};
    if (!verifyPassword(storedHash, password))
        return LoginRefusal{
            1979, QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role)};
    return std::nullopt;
}

}  // namespace plantdb
