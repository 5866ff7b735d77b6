#include "db/driver.h"

#include "db/db_error.h"

#include <algorithm>

namespace db {

qint64 DriverSession::executeBatch(const QString &statement, const std::vector<Params> &rows)
{
    qint64 affected = 0;
    for (const Params &row : rows)
        affected += execute(statement, row);
    return affected;
}

DriverRegistry &DriverRegistry::instance()
{
    static DriverRegistry registry;
    return registry;
}

void DriverRegistry::add(const QString &name, std::shared_ptr<Driver> driver)
{
    auto same = [&](const Entry &e) {
        return e.name == name && e.driver->driverId().compare(driver->driverId(), Qt::CaseInsensitive) == 0;
    };
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), same), entries_.end());
    entries_.push_back({name, std::move(driver)});
}

bool DriverRegistry::has(const QString &name) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry &e) { return e.name == name; });
}

std::shared_ptr<Driver> DriverRegistry::driverFor(const ConnectionParams &params) const
{
    const QString id = params.value(ConnectionParams::DriverID);
    if (id.isEmpty())
        throw DbError(QStringLiteral("A conexão não tem DriverID"));
    bool known = false;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->driver->driverId().compare(id, Qt::CaseInsensitive) != 0)
            continue;
        known = true;
        if (it->driver->accepts(params))
            return it->driver;
    }
    if (!known)
        throw DbError(QStringLiteral("Nenhum driver registrado para DriverID \"%1\"").arg(id));
    // An Oracle net service name while only the embedded driver exists.
    throw DbError(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"), 12154);
}

}  // namespace db
