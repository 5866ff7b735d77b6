#include "demo_plant.h"

#include "plantdb/demo/plant_creator.h"
#include "plantdb/embedded_driver.h"

#include <QFile>

#include <stdexcept>

namespace r20test {

namespace {

QString settingOf(const QString &path, const QString &name)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("demo plant: cannot read " + path.toStdString());
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

}  // namespace

DemoPlant::DemoPlant(plantdb::demo::DemoSize size, std::uint64_t seed, QDate lastProductionDay)
{
    plantdb::demo::CreateRequest request;
    request.directory = dir_.path() + QStringLiteral("/planta");
    request.demo = plantdb::demo::DemoOptions{size, seed, lastProductionDay};
    const auto created = plantdb::demo::createPlant(request);
    first_ = plantdb::demo::firstProductionDay(*request.demo);
    last_ = lastProductionDay;

    plantdb::registerEmbeddedDriver();
    qputenv("R20_CONFIG", QFile::encodeName(created.configPath));
    library_ = std::make_unique<TGlobal_Library>();
    db::ConnectionParams &p = library_->DBXConnection.params();
    p.set(db::ConnectionParams::Database, created.databasePath);
    p.set(db::ConnectionParams::UserName, settingOf(created.connectionPath, QStringLiteral("USER NAME")));
    p.set(db::ConnectionParams::Password, settingOf(created.connectionPath, QStringLiteral("PASSWORD")));
    p.set(TGlobal_Library::DefaultCompanyParam,
        settingOf(created.connectionPath, QStringLiteral("DEFAULT COMPANY")));
}

DemoPlant::~DemoPlant()
{
    library_.reset();
    qunsetenv("R20_CONFIG");
}

void askForEverything(PagesFixture &f, const DemoPlant &plant)
{
    f.parameters.productionStart = plant.firstProductionDay();
    f.parameters.productionEnd = plant.lastProductionDay();
    f.parameters.slaughterStart = plant.firstProductionDay().addDays(-1);
    f.parameters.slaughterEnd = plant.lastProductionDay().addDays(-1);
    f.parameters.productionDatesTicked = true;
}

}  // namespace r20test
