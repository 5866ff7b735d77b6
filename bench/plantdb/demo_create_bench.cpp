// Time and size of a new demo plant: `r20-plantdb create --demo --size S`
// without the process start-up. Runs each size several times and reports the
// median, with the rows of the main tables.
//
//   plantdb_demo_create_bench [--size tiny|small|large] [--runs N]
#include "plantdb/demo/plant_creator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    plantdb::demo::DemoSize size = plantdb::demo::DemoSize::Large;
    int runs = 3;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--size")) {
            const auto parsed = plantdb::demo::parseDemoSize(args[i + 1].toStdString());
            if (!parsed) {
                std::fprintf(stderr, "unknown size\n");
                return 2;
            }
            size = *parsed;
        } else if (args[i] == QLatin1String("--runs")) {
            runs = std::max(1, args[i + 1].toInt());
        }
    }

    std::vector<double> seconds;
    qint64 bytes = 0;
    plantdb::demo::RowCounts rows;
    for (int r = 0; r < runs; ++r) {
        QTemporaryDir dir;
        plantdb::demo::CreateRequest request;
        request.directory = dir.path();
        request.demo = plantdb::demo::DemoOptions{size, 1, QDate(2026, 12, 16)};
        QElapsedTimer timer;
        timer.start();
        const auto result = plantdb::demo::createPlant(request);
        seconds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        bytes = QFileInfo(result.databasePath).size();
        rows = result.rows;
    }
    std::sort(seconds.begin(), seconds.end());
    qint64 total = 0;
    for (const auto &[table, n] : rows)
        total += n;
    std::printf("create --demo --size %s: median %.3f s (min %.3f, max %.3f, %d runs), %.1f MB, %lld rows\n",
        plantdb::demo::demoSizeName(size).data(), seconds[seconds.size() / 2], seconds.front(),
        seconds.back(), runs, static_cast<double>(bytes) / (1024.0 * 1024.0), static_cast<long long>(total));
    for (const char *table :
        {"quelm_pcp__tabela_pcp", "quelm_pcp__item_tabela_pcp", "quelm_pcp__lote_entrada",
            "quelm_pec__pesagem_desossa", "quelm_pec__registro_abate", "quelm_pcp__quarteio"})
        std::printf("  %-32s %8lld\n", table, static_cast<long long>(rows.count(table) ? rows.at(table) : 0));
    return 0;
}
