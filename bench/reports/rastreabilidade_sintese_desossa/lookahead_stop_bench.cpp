// How soon the entries look-ahead stops once the user cancels, on a large
// plant: the month's run (as r20_desossa_run_bench makes it) with the readers
// at work, stopped at one order after another; the time stopLookAhead() takes
// from the cancel to every read session closed.
//
//   r20_desossa_lookahead_stop_bench DIR [STOPS] [DEADLINE_MS]
// DIR holds plant.db, connection.txt and r20.conf
// (r20-plantdb create --demo --size large DIR). Fails when the slowest stop
// takes longer than DEADLINE_MS (the goal, 100 ms, unless given: a sanitizer
// build on a busy machine is given more).
#include "r20/ReportData.h"

#include "month_run.h"
#include "session/RotinasBanco.h"

#include "db/db.h"
#include "plantdb/embedded_driver.h"
#include "session/ConnectionSettings.h"
#include "session/U_Global_Library.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Runs the month up to order `at` (the readers a few orders ahead, statements
// in flight), then stops the look-ahead; the milliseconds the stop took, or
// -1 when the readers had no session open there.
double stopAt(r20::ReportData &data, const r20::ReportParameters &p, int at)
{
    data.setLookAhead(r20::ReportData::kLookAheadSessions, r20::ReportData::kLookAheadDepth);
    const r20::RunFilters filters = data.prepare(p);
    db::ClientDataset &r = data.cds_Relatorio();
    double lastOrder = -1;
    int orders = 0;
    for (r.first(); !r.isEmpty() && !r.eof() && orders < at; r.next()) {
        const double op = r.fieldByName(QStringLiteral("OP")).asDouble();
        if (op == lastOrder)
            continue;
        lastOrder = op;
        if (++orders > 1)
            data.reopenEntries(p, filters);
    }
    // The pages at work on this order: the readers read the next ones.
    QThread::msleep(20);
    if (data.lookAheadSessions() == 0)
        return -1;
    QElapsedTimer t;
    t.start();
    data.stopLookAhead();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    data.closeMain();
    return ms;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: r20_desossa_lookahead_stop_bench DIR [PARADAS] [PRAZO_MS]\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int stops = argc > 2 ? std::max(1, atoi(argv[2])) : 9;
    const int deadlineMs = argc > 3 ? std::max(1, atoi(argv[3])) : 100;
    try {
        TGlobal_Library session;
        r20bench::openPlant(session, dir);
        db::Connection &c = session.DBXConnection;
        const r20::ReportParameters p = r20bench::month(c);
        r20::ReportData data(c);
        std::vector<double> each;
        for (int i = 0; i < stops; ++i) {
            const int at = 2 + i * 3;  // one order after another along the month
            const double ms = stopAt(data, p, at);
            if (ms >= 0)
                each.push_back(ms);
            std::printf("stop at order %d: %s\n", at,
                ms < 0 ? "no read session open" : QByteArray::number(ms, 'f', 1).constData());
        }
        if (each.empty())
            throw std::runtime_error("the readers never had a session open");
        std::sort(each.begin(), each.end());
        std::printf("look-ahead stop, %zu stops: median %s ms, slowest %s ms (deadline: %d ms)\n",
            each.size(), QByteArray::number(each[each.size() / 2], 'f', 1).constData(),
            QByteArray::number(each.back(), 'f', 1).constData(), deadlineMs);
        return each.back() <= deadlineMs ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "r20_desossa_lookahead_stop_bench: %s\n", e.what());
        return 1;
    }
}
