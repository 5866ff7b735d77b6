// r20-plantdb: creates plant databases, empty or with a demo plant.
#include "command_line.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <exception>

namespace {

qint64 rowsOf(const plantdb::demo::RowCounts &rows, const char *table)
{
    const auto it = rows.find(table);
    return it == rows.end() ? 0 : it->second;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();

    r20plantdb::Command command;
    try {
        command = r20plantdb::parseArguments(args, QDate::currentDate());
    } catch (const r20plantdb::UsageError &e) {
        std::fprintf(stderr, "r20-plantdb: %s\n%s", e.what(), qPrintable(r20plantdb::usageText()));
        return 2;
    }
    if (command.help) {
        std::fputs(qPrintable(r20plantdb::usageText()), stdout);
        return 0;
    }

    try {
        QElapsedTimer timer;
        timer.start();
        const auto result = plantdb::demo::createPlant(command.create);
        const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;
        std::printf("plant database:      %s\n", qPrintable(result.databasePath));
        std::printf("connection settings: %s (user %s)\n", qPrintable(result.connectionPath), qPrintable(result.userName));
        std::printf("role password:       %s\n", qPrintable(result.configPath));
        if (command.create.demo) {
            const auto &demo = *command.create.demo;
            std::printf("demo plant:          size %s, seed %llu, production %s to %s\n",
                        plantdb::demo::demoSizeName(demo.size).data(), static_cast<unsigned long long>(demo.seed),
                        qPrintable(plantdb::demo::firstProductionDay(demo).toString(QStringLiteral("dd/MM/yyyy"))),
                        qPrintable(demo.lastProductionDay.toString(QStringLiteral("dd/MM/yyyy"))));
            std::printf("                     %lld production orders, %lld stock lots, %lld deboning weighings, "
                        "%lld slaughter records\n",
                        static_cast<long long>(rowsOf(result.rows, "quelm_pcp__tabela_pcp")),
                        static_cast<long long>(rowsOf(result.rows, "quelm_pcp__lote_entrada")),
                        static_cast<long long>(rowsOf(result.rows, "quelm_pec__pesagem_desossa")),
                        static_cast<long long>(rowsOf(result.rows, "quelm_pec__registro_abate")));
        }
        std::printf("%.2f s, %.1f MB\n", seconds,
                    static_cast<double>(QFileInfo(result.databasePath).size()) / (1024.0 * 1024.0));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "r20-plantdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
