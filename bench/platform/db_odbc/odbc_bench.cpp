// The ODBC driver against a private PostgreSQL cluster, side by side in one
// run: how long a cancel takes to stop pg_sleep (median of several), and the
// peak memory of the process after streaming 100,000 and then 1,000,000 rows
// (block fetch keeps it flat, so the second adds next to nothing); and
// 1,000,000 rows fetched through the layer against unixODBC's own client
// (isql) for the same query on the same data source, alternated, medians.
#include "postgres_server.h"

#include "db/db.h"
#include "db_odbc/odbc_driver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <future>
#include <vector>

namespace {

long peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void login(db::Connection &c, const r20test::PostgresServer &server)
{
    c.params().set(db::ConnectionParams::DriverID, QStringLiteral("Ora"));
    c.params().set(db::ConnectionParams::Database, QStringLiteral("odbc:") + server.connectionString());
    c.params().set(db::ConnectionParams::UserName, r20test::PostgresServer::User);
    c.params().set(db::ConnectionParams::Password, server.password());
}

bool sleeping(db::Connection &watcher)
{
    db::Query q(watcher);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE state = 'active' AND pid <> "
                            "pg_backend_pid() AND query LIKE '%pg' || '_sleep(60)%'"));
    q.open();
    return q.field(0).asInt64() > 0;
}

qint64 cancelMs(db::Connection &conn, db::Connection &watcher)
{
    auto running = std::async(std::launch::async, [&] {
        try {
            db::Query q(conn);
            q.setSql(QStringLiteral("SELECT pg_sleep(60)"));
            q.open();
        } catch (const db::DbError &) {}
    });
    while (!sleeping(watcher))
        QThread::msleep(5);
    QElapsedTimer t;
    t.start();
    conn.cancel();
    running.wait();
    return t.elapsed();
}

qint64 streamRows(db::Connection &conn, int rows)
{
    db::Query q(conn);
    q.setSql(QStringLiteral("SELECT i, i / 1000.0 PESO, 'linha ' || i TEXTO FROM generate_series(1, :n) i"));
    q.params().setInt32(QStringLiteral("n"), rows);
    qint64 n = 0;
    for (q.open(); !q.eof(); q.next())
        ++n;
    return n;
}

// The same rows for the layer and for isql: a literal count, no bind.
const QString kMillionRows
    = QStringLiteral("SELECT i, i / 1000.0 PESO, 'linha ' || i TEXTO FROM generate_series(1, 1000000) i");

qint64 layerMs(db::Connection &conn)
{
    QElapsedTimer t;
    t.start();
    db::Query q(conn);
    q.setSql(kMillionRows);
    qint64 n = 0;
    for (q.open(); !q.eof(); q.next())
        ++n;
    if (n != 1000000)
        std::fprintf(stderr, "the layer fetched %lld rows\n", static_cast<long long>(n));
    return t.elapsed();
}

// isql on a data source of its own (a private odbc.ini holding the login,
// readable by its owner only), its rows written to nowhere.
qint64 isqlMs(const QString &odbcIni)
{
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ODBCINI"), odbcIni);
    isql.setProcessEnvironment(env);
    isql.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    isql.start(
        QStringLiteral("isql"), {QStringLiteral("-b"), QStringLiteral("-d,"), QStringLiteral("r20_bench")});
    isql.write(kMillionRows.toUtf8() + '\n');
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    if (isql.exitCode() != 0)
        std::fprintf(stderr, "isql: %s\n", isql.readAllStandardError().constData());
    return t.elapsed();
}

QString benchDataSource(const QTemporaryDir &dir, const r20test::PostgresServer &server)
{
    const QString path = dir.filePath(QStringLiteral("odbc.ini"));
    QFile ini(path);
    ini.open(QIODevice::WriteOnly);
    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString text = QStringLiteral("[r20_bench]\n")
        + server.connectionString().replace(QLatin1Char(';'), QLatin1Char('\n'));
    text.replace(QStringLiteral("Driver={"), QStringLiteral("Driver="))
        .replace(QStringLiteral("}\n"), QStringLiteral("\n"));
    ini.write((text
        + QStringLiteral("\nUsername=%1\nPassword=%2\n")
              .arg(r20test::PostgresServer::User, server.password()))
                  .toUtf8());
    return path;
}

long double median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0L;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    r20test::PostgresServer server;
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    db_odbc::registerOdbcDriver();
    db::Connection conn;
    db::Connection watcher;
    login(conn, server);
    login(watcher, server);

    std::vector<qint64> cancels;
    for (int i = 0; i < 9; ++i)
        cancels.push_back(cancelMs(conn, watcher));
    std::sort(cancels.begin(), cancels.end());
    std::printf("cancel of pg_sleep: median %lld ms (min %lld, max %lld, 9 runs)\n",
        static_cast<long long>(cancels[4]), static_cast<long long>(cancels.front()),
        static_cast<long long>(cancels.back()));

    const long before = peakRssKb();
    streamRows(conn, 100000);
    const long after100k = peakRssKb();
    streamRows(conn, 1000000);
    const long after1m = peakRssKb();
    std::printf("peak RSS: %ld kB at start, %ld kB after 100,000 rows, %ld kB after 1,000,000 rows\n", before,
        after100k, after1m);

    const QTemporaryDir dir;
    const QString odbcIni = benchDataSource(dir, server);
    std::vector<qint64> layer, isql;
    for (int i = 0; i < 5; ++i) {
        layer.push_back(layerMs(conn));
        isql.push_back(isqlMs(odbcIni));
    }
    QFile load(QStringLiteral("/proc/loadavg"));
    load.open(QIODevice::ReadOnly);
    const auto ms = [](long double v) { return QString::number(double(v), 'f', 0); };
    std::printf("1,000,000 rows, median of 5 alternated runs: layer %s ms, isql %s ms, ratio %s (load %s)\n",
        qPrintable(ms(median(layer))), qPrintable(ms(median(isql))),
        qPrintable(QString::number(double(median(layer) / median(isql)), 'f', 2)),
        load.readAll().left(14).constData());
    return 0;
}
