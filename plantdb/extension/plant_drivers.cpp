#include "plantdb/plant_drivers.h"

#include "db_odbc/odbc_driver.h"
#include "plantdb/embedded_driver.h"
#include "plantdb/plant_catalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>

namespace plantdb {

namespace {

// The file of the binary that holds this code (the plug-in, or the program
// the drivers are linked into), and whether it is the program. The main
// program's own entry names it as it was started (perhaps a bare name found
// on PATH): the kernel's link names it whole.
struct HoldingBinary {
    QString path;
    bool program = false;
};

HoldingBinary holdingBinary()
{
    Dl_info info{};
    link_map *map = nullptr;
    if (dladdr1(reinterpret_cast<const void *>(&holdingBinary), &info, reinterpret_cast<void **>(&map),
            RTLD_DL_LINKMAP)
            == 0
        || !map)
        return {};
    if (!map->l_name || map->l_name[0] == '\0')
        return {QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(), true};
    return {QFileInfo(QFile::decodeName(map->l_name)).absoluteFilePath(), false};
}

}  // namespace

QString sqliteFunctionsPath()
{
    const HoldingBinary binary = holdingBinary();
    if (binary.path.isEmpty())
        return {};
    const QDir folder = QFileInfo(binary.path).absoluteDir();
    const QString beside = folder.absoluteFilePath(QLatin1String(kSqliteFunctionsFile));
    if (!binary.program || QFileInfo::exists(beside))
        return beside;
    // An installed program: the plug-in's folder, where the install put the
    // extension, as far from the program as the install made it.
    const QString installed = QDir::cleanPath(
        folder.absoluteFilePath(QStringLiteral(R20_SQLITE_FUNCTIONS_FROM_BIN "/") + kSqliteFunctionsFile));
    return QFileInfo::exists(installed) ? installed : beside;
}

void registerPlantDrivers()
{
    registerEmbeddedDriver();
    db_odbc::registerOdbcDriver(
        {std::make_shared<const PlantCatalog>(PlantCatalog::fromSchema()), sqliteFunctionsPath(),
            QStringLiteral("SELECT R20_LOGON(?, ?)"), QStringLiteral("SELECT R20_ENABLE_ROLE(?, ?)")});
}

}  // namespace plantdb
