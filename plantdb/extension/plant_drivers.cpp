#include "plantdb/plant_drivers.h"

#include "db_odbc/odbc_driver.h"
#include "plantdb/embedded_driver.h"
#include "plantdb/plant_catalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace plantdb {

QString sqliteFunctionsPath()
{
    static const QString name = QFileInfo(QStringLiteral(R20_SQLITE_FUNCTIONS_BUILT)).fileName();
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&sqliteFunctionsPath), &info) != 0 && info.dli_fname) {
        const QString beside
            = QFileInfo(QFile::decodeName(info.dli_fname)).absoluteDir().absoluteFilePath(name);
        if (QFileInfo(beside).isFile())
            return beside;
    }
    return QStringLiteral(R20_SQLITE_FUNCTIONS_BUILT);
}

void registerPlantDrivers()
{
    registerEmbeddedDriver();
    db_odbc::registerOdbcDriver(
        {std::make_shared<const PlantCatalog>(PlantCatalog::fromSchema()), sqliteFunctionsPath(),
            QStringLiteral("SELECT R20_LOGON(?, ?)"), QStringLiteral("SELECT R20_ENABLE_ROLE(?, ?)")});
}

}  // namespace plantdb
