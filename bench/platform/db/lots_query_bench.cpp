// A plain query over the stock lots through the whole stack (Oracle text,
// translation, embedded driver, typed fields, and the in-memory dataset the
// report walks) against the same query in the sqlite3 shell.
//
//   lots_query_bench DIR [REPETITIONS]
// DIR holds plant.db, connection.txt and r20.conf (r20-plantdb create --demo --size large DIR).
#include "db/db.h"
#include "plantdb/embedded_driver.h"
#include "session/ConnectionSettings.h"
#include "session/DeploymentSettings.h"
#include "session/RoleStatement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char *kColumns
    = "ID_LOTE_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, DATA_PRODUCAO, DATA_ABATE";

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double viaCursor(db::Connection &c, qint64 &rows)
{
    QElapsedTimer t;
    t.start();
    db::Query q(c);
    q.setSql(QStringLiteral("SELECT %1 FROM QUELM_PCP.LOTE_ENTRADA").arg(QLatin1String(kColumns)));
    rows = 0;
    double sink = 0;
    for (q.open(); !q.eof(); q.next()) {
        sink += q.field(0).asDouble() + q.field(4).asDouble();
        ++rows;
    }
    if (sink < 0)
        std::puts("");
    return double(t.nsecsElapsed()) / 1e6;
}

double viaDataset(db::Connection &c, qint64 &rows)
{
    QElapsedTimer t;
    t.start();
    db::Query q(c);
    q.setSql(QStringLiteral("SELECT %1 FROM QUELM_PCP.LOTE_ENTRADA").arg(QLatin1String(kColumns)));
    db::ClientDataset cds(q);
    cds.open();
    rows = cds.recordCount();
    return double(t.nsecsElapsed()) / 1e6;
}

double viaShell(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file});
    p.write(QStringLiteral(".output /dev/null\n.timer on\nSELECT %1 FROM quelm_pcp__lote_entrada;\n")
                .arg(QLatin1String(kColumns))
                .toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    static const QRegularExpression re(QStringLiteral("Run Time: real ([0-9.]+)"));
    const auto m = re.match(out);
    return m.hasMatch() ? m.captured(1).toDouble() * 1000.0 : -1.0;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: lots_query_bench DIR [REPETIÇÕES]\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int reps = argc > 2 ? std::max(1, atoi(argv[2])) : 7;
    try {
        plantdb::registerEmbeddedDriver();
        db::Connection c;
        c.params().set(db::ConnectionParams::DriverID, QStringLiteral("Ora"));
        session::ConnectionSettings::fromFile(dir + QStringLiteral("/connection.txt")).applyTo(c.params());
        const QString roleStatement = session::roleStatement(session::DeploymentSettings::readFromFile(
            dir + QStringLiteral("/r20.conf"), session::DeploymentSettings::RolePasswordKey));
        c.setAfterConnect([&](db::Connection &cn) {
            db::Query q(cn);
            q.setSql(roleStatement);
            q.execSQL();
        });
        c.open();
        std::vector<double> cursor, dataset, shell;
        qint64 rows = 0, loaded = 0;
        viaCursor(c, rows);  // warm the page cache
        for (int i = 0; i < reps; ++i) {
            cursor.push_back(viaCursor(c, rows));
            dataset.push_back(viaDataset(c, loaded));
            shell.push_back(viaShell(c.params().value(QStringLiteral("Database"))));
        }
        const double s = median(shell);
        std::printf("lots: %lld rows, %d repetitions, medians\n", static_cast<long long>(rows), reps);
        std::printf("sqlite3 shell (query only, output to /dev/null): %8.1f ms\n", s);
        std::printf("stack, forward cursor with typed reads:          %8.1f ms  ratio %.2f\n", median(cursor),
            median(cursor) / s);
        std::printf("stack, in-memory client dataset (%lld rows):    %8.1f ms  ratio %.2f\n",
            static_cast<long long>(loaded), median(dataset), median(dataset) / s);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
