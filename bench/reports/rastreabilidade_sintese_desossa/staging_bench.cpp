// r20_desossa_staging_bench [REPETITIONS]: the orders box staged through the
// plug-in's session on the tests' tiny demo plant, for 2,000 to 40,000 typed
// orders; prints the median time of each size and its ratio to 2,000's, which
// stays near the ratio of the sizes while staging is linear.
#include "r20/Staging.h"

#include "PlantaTeste.h"

#include "db/db.h"
#include "plantdb/embedded_driver.h"
#include "session/U_Global_Library.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QString ordersBox(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(QString::number(100000 + i));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, QString::fromUtf8(argv[1]).toInt()) : 5;
    plantdb::registerEmbeddedDriver();
    PlantaTeste &planta = PlantaTeste::compartilhada();
    planta.usaConfiguracao();
    TGlobal_Library session;
    auto &params = session.DBXConnection.params();
    params.set(db::ConnectionParams::Database, planta.banco());
    params.set(db::ConnectionParams::UserName, planta.usuario());
    params.set(db::ConnectionParams::Password, planta.senha());
    params.set(TGlobal_Library::DefaultCompanyParam, QStringLiteral("1"));
    session.DBXConnection.open();

    const int sizes[] = {2000, 10000, 20000, 40000};
    double base = 0;
    std::printf("%8s %12s %10s %10s\n", "orders", "median ms", "ratio", "size ratio");
    for (const int size : sizes) {
        const QString box = ordersBox(size);
        std::vector<double> times;
        for (int r = 0; r < repetitions; ++r) {
            QElapsedTimer clock;
            clock.start();
            r20::InsereOrdemProducao(session.DBXConnection, box);
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        db::Query staged(session.DBXConnection);
        staged.setSql(QStringLiteral("SELECT COUNT(*) FROM QUELM.CLAUSULA_IN WHERE CHAVE = 1"));
        staged.open();
        if (staged.field(0).asInt32() != size) {
            std::fprintf(stderr, "%d orders typed, %d staged\n", size, staged.field(0).asInt32());
            return 1;
        }
        const double ms = median(times);
        if (base == 0)
            base = ms;
        std::printf("%8d %12.1f %10.2f %10.1f\n", size, ms, ms / base, double(size) / sizes[0]);
    }
    return 0;
}
