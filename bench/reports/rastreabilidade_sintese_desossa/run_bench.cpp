// The month's R20 run on a large plant: the whole run through the stack (the
// plug-in's session, staging, the exits and each order's entries as the band
// logic fetches them) against the same translated statements, with the same
// staging rows and binds, in the sqlite3 shell on the same file.
//
//   r20_desossa_run_bench DIR [REPETITIONS [SCRIPT]]
// DIR holds plant.db, connection.txt and r20.conf
// (r20-plantdb create --demo --size large DIR). The month is the plant's last
// 30 production days, every other filter as the window opens (the run of
// `r20-report --production FIRST:LAST`). SCRIPT keeps the shell's statements,
// to read their plans or to time the shell alone (scripts/bench-month-report.sh).
#include "month_run.h"
#include "r20/ReportData.h"
#include "r20/ReportStatements.h"
#include "session/RotinasBanco.h"

#include "db/db.h"
#include "plantdb/embedded_driver.h"
#include "plantdb/plant_catalog.h"
#include "plantdb/schema.h"
#include "session/ConnectionSettings.h"
#include "session/U_Global_Library.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

double cpuMsNow()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// Median and slowest of one statement's times per order.
struct PerOrder {
    std::vector<std::pair<double, int>> times;  // ms, order
    void print(const char *what) const
    {
        if (times.empty())
            return;
        std::vector<double> each;
        for (const auto &[ms, op] : times)
            each.push_back(ms);
        const auto worst = *std::max_element(times.begin(), times.end());
        std::printf("    %-44s median %7.2f ms, slowest %7.2f ms (order %d)\n", what, median(each),
            worst.first, worst.second);
    }
};

// Each entries statement of each order alone, through the stack: a query of
// the connection with the parameters the band logic bound.
void timeStatements(db::Connection &c, const QStringList &sql,
    const std::vector<std::pair<db::Params, int>> &runs, PerOrder &wall, PerOrder &cpu)
{
    db::Query q(c);
    q.setSql(sql);
    for (const auto &[params, op] : runs) {
        q.params() = params;
        QElapsedTimer t;
        t.start();
        const double start = cpuMsNow();
        for (q.open(); !q.eof(); q.next()) {}
        q.close();
        cpu.times.push_back({cpuMsNow() - start, op});
        wall.times.push_back({msSince(t), op});
    }
}

// A bound value as a SQL literal for the shell's .parameter set, in the form
// the embedded driver binds it.
QString literal(const db::TaggedValue &v)
{
    using K = db::TaggedValue::Kind;
    switch (v.kind()) {
    case K::Empty:
    case K::Null:
        return QStringLiteral("NULL");
    case K::Float32:
    case K::Float64:
    case K::Currency:
        return QString::number(v.toDouble(), 'f', 6);
    case K::DateTime:
        return QLatin1Char('\'')
            + v.toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            + QLatin1Char('\'');
    case K::AnsiText:
    case K::WideText: {
        const QString t = v.toString();
        return t.isEmpty() ? QStringLiteral("NULL")
                           : QLatin1Char('\'') + QString(t).replace(QLatin1Char('\''), QStringLiteral("''"))
                + QLatin1Char('\'');
    }
    default:
        return QString::number(v.toInt64());
    }
}

// Builds the shell script: one translated statement with its binds at a time.
class Script {
public:
    explicit Script(const oracle_sql::Catalog &catalog) : translator_(catalog) {}
    QString text;
    int statements = 0;
    void add(const QStringList &lines, const db::Params &params)
    {
        const auto translation = translator_.translate(lines.join(QLatin1Char('\n')).toStdString());
        const oracle_sql::Translation &t = *translation;
        text += QStringLiteral(".parameter clear\n");
        for (std::size_t i = 0; i < t.params.size(); ++i)
            text += QStringLiteral(".parameter set ?%1 \"%2\"\n")
                        .arg(i + 1)
                        .arg(literal(params.value(QString::fromStdString(t.params[i]))));
        text += QString::fromStdString(t.sql) + QStringLiteral(";\n");
        ++statements;
    }

private:
    oracle_sql::Translator translator_;
};

struct ShellRun {
    double totalMs = 0;
    double cpuMs = 0;  // user + system
    std::vector<double> each;
    std::vector<double> eachCpu;
};

ShellRun runShell(const QString &plant, const QString &script)
{
    QTemporaryFile file;
    file.open();
    file.write(script.toUtf8());
    file.close();
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), plant});
    p.write(QStringLiteral(".load %1\n.output /dev/null\n.read %2\n")
                .arg(QStringLiteral(R20_SQLITE_FUNCTIONS), file.fileName())
                .toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    static const QRegularExpression re(
        QStringLiteral("Run Time: real ([0-9.]+) user ([0-9.]+) sys ([0-9.]+)"));
    ShellRun r;
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        const double ms = m.captured(1).toDouble() * 1000.0;
        const double cpu = (m.captured(2).toDouble() + m.captured(3).toDouble()) * 1000.0;
        r.each.push_back(ms);
        r.eachCpu.push_back(cpu);
        r.totalMs += ms;
        r.cpuMs += cpu;
    }
    static const QRegularExpression error(QStringLiteral("(Parse error|Runtime error|Error)[^\n]*"));
    if (const auto m = error.match(out); m.hasMatch())
        std::fprintf(stderr, "sqlite3: %s\n", qPrintable(m.captured(0)));
    return r;
}

struct StackRun {
    double totalMs = 0;
    double cpuMs = 0;
    int orders = 0;
    int rows = 0;
};

// The run as the window and the band logic make it: prepare, then each
// order's entries at its first row.
StackRun runStack(r20::ReportData &data, const r20::ReportParameters &p,
    std::vector<std::pair<double, int>> *perOrder = nullptr)
{
    QElapsedTimer t;
    t.start();
    const std::clock_t cpu = std::clock();
    const r20::RunFilters filters = data.prepare(p);
    db::ClientDataset &r = data.cds_Relatorio();
    double lastOrder = -1;
    int orders = 0;
    for (r.first(); !r.isEmpty() && !r.eof(); r.next()) {
        const double op = r.fieldByName(QStringLiteral("OP")).asDouble();
        if (op == lastOrder)
            continue;
        lastOrder = op;
        ++orders;
        if (orders == 1)
            continue;  // prepare fetched the first order's entries
        QElapsedTimer e;
        e.start();
        data.reopenEntries(p, filters);
        if (perOrder)
            perOrder->push_back({msSince(e), int(op)});
    }
    StackRun run{msSince(t), double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC, orders, r.recordCount()};
    data.closeMain();
    return run;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: r20_desossa_run_bench DIR [REPETIÇÕES]\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int reps = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    try {
        TGlobal_Library session;
        r20bench::openPlant(session, dir);
        db::Connection &c = session.DBXConnection;
        const QString plant = c.params().value(db::ConnectionParams::Database);
        const r20::ReportParameters p = r20bench::month(c);

        r20::ReportData data(c);
        std::vector<double> stack, stackCpu;
        StackRun shape;
        std::vector<std::pair<double, int>> perOrder;
        runStack(data, p);  // warm the page cache

        // The same statements for the shell, as the last run bound them.
        const plantdb::PlantCatalog catalog = plantdb::PlantCatalog::fromSchema();
        Script script(catalog);
        // The session as the stack prepares it: the login (USER) and the date format.
        script.text
            += QStringLiteral("SELECT R20_LOGON(%1, %2);\nSELECT \"QUELM.SET_NLS_PARAMETERS\"();\n")
                   .arg(literal(db::TaggedValue::fromText(c.params().value(db::ConnectionParams::UserName))),
                       literal(db::TaggedValue::fromText(c.params().value(db::ConnectionParams::Password))));
        script.text += QString::fromUtf8(
            plantdb::schema::stagingTableDdl().data(), int(plantdb::schema::stagingTableDdl().size()));
        db::Query staged(c);
        staged.setSql(
            QStringLiteral("SELECT CHAVE, NUMERO, CARACTER FROM QUELM.CLAUSULA_IN ORDER BY CHAVE, ROWID"));
        int stagedRows = 0;
        for (staged.open(); !staged.eof(); staged.next(), ++stagedRows)
            script.text += QStringLiteral(
                "INSERT INTO temp.quelm__clausula_in (CHAVE, NUMERO, CARACTER) VALUES (%1, %2, %3);\n")
                               .arg(staged.field(0).asInt32())
                               .arg(staged.field(1).isNull()
                                       ? QStringLiteral("NULL")
                                       : literal(db::TaggedValue::fromFloat64(staged.field(1).asDouble())))
                               .arg(staged.field(2).isNull()
                                       ? QStringLiteral("NULL")
                                       : literal(db::TaggedValue::fromText(staged.field(2).asString())));
        staged.close();
        script.text += QStringLiteral(".timer on\n");
        // Orders found by the (absent) filters and the orders without output,
        // then the exits and every order's two entries statements.
        script.add(r20::ordensFiltradasSql(0, false, false), {});
        db::Params semSaidas;
        semSaidas.setFloat(QStringLiteral("ID_LINHA_PRODUCAO"), 0)
            .setInt32(QStringLiteral("FILTRAR_DATA_ABATE"), 0)
            .setDateTime(QStringLiteral("DATA_ABATE_INICIAL"), p.slaughterStart.startOfDay())
            .setDateTime(QStringLiteral("DATA_ABATE_FINAL"), p.slaughterEnd.startOfDay())
            .setFloat(QStringLiteral("CODIGO_PRODUTO"), 0)
            .setDateTime(QStringLiteral("DATA_INICIAL"), p.productionStart.startOfDay())
            .setDateTime(QStringLiteral("DATA_FINAL"), p.productionEnd.startOfDay());
        script.add(r20::kQ_EntradasSemSaidas, semSaidas);
        const r20::RunFilters filters = data.prepare(p);
        script.add(r20::kQ_Relatorio, data.cds_Relatorio().params());
        const int firstEntries = script.statements;
        std::vector<int> entriesOrder;
        std::vector<std::pair<db::Params, int>> entradasRuns, totalRuns;
        db::ClientDataset &r = data.cds_Relatorio();
        double lastOrder = -1;
        for (r.first(); !r.isEmpty() && !r.eof(); r.next()) {
            const double op = r.fieldByName(QStringLiteral("OP")).asDouble();
            if (op == lastOrder)
                continue;
            lastOrder = op;
            data.reopenEntries(p, filters);
            script.add(r20::kQ_RelEntradas, data.cds_RelEntradas().params());
            script.add(r20::kQ_RelEntrTotalPorHabilit, data.cds_RelEntrTotalPorHabilit().params());
            entradasRuns.push_back({data.cds_RelEntradas().params(), int(op)});
            totalRuns.push_back({data.cds_RelEntrTotalPorHabilit().params(), int(op)});
            entriesOrder.push_back(int(op));
        }
        data.closeMain();

        if (argc > 3) {  // keep the script, to read plans in the shell
            QFile keep(QString::fromLocal8Bit(argv[3]));
            if (keep.open(QIODevice::WriteOnly))
                keep.write(script.text.toUtf8());
        }
        // Side by side, alternating, so both see the same load of the machine.
        std::vector<double> shell, shellCpu;
        ShellRun lastShell;
        for (int i = 0; i < reps; ++i) {
            shape = runStack(data, p, i == reps - 1 ? &perOrder : nullptr);
            stack.push_back(shape.totalMs);
            stackCpu.push_back(shape.cpuMs);
            lastShell = runShell(plant, script.text);
            shell.push_back(lastShell.totalMs);
            shellCpu.push_back(lastShell.cpuMs);
        }

        const double st = median(stack), sh = median(shell);
        const double stc = median(stackCpu), shc = median(shellCpu);
        std::printf("R20 month run, %s to %s: %d orders, %d exit rows, %d staging rows\n",
            qPrintable(p.productionStart.toString(QStringLiteral("dd/MM/yyyy"))),
            qPrintable(p.productionEnd.toString(QStringLiteral("dd/MM/yyyy"))), shape.orders, shape.rows,
            stagedRows);
        std::printf("medians of %d runs\n", reps);
        std::printf("  stack, whole run (staging, exits, entries per order): %9.1f ms\n", st);
        std::printf(
            "  sqlite3 shell, the same %d statements:              %9.1f ms\n", script.statements, sh);
        std::printf(
            "  ratio stack / shell:                                   %9.2f\n", sh > 0 ? st / sh : 0.0);
        std::printf("  processor time (user + system): stack %.1f ms, shell %.1f ms, ratio %.2f\n", stc, shc,
            shc > 0 ? stc / shc : 0.0);

        if (!perOrder.empty()) {
            std::vector<double> each;
            for (const auto &[ms, op] : perOrder)
                each.push_back(ms);
            const auto worst = *std::max_element(perOrder.begin(), perOrder.end());
            std::printf(
                "  stack, both entries statements of one order: median %.2f ms, slowest %.2f ms (order %d)\n",
                median(each), worst.first, worst.second);
        }
        // Each entries statement per order, alone: through the stack (with the
        // staging rows of the run, still in the session) and in the shell.
        PerOrder stackEntradas, stackEntradasCpu, stackTotal, stackTotalCpu;
        data.prepare(p);
        timeStatements(c, r20::kQ_RelEntradas, entradasRuns, stackEntradas, stackEntradasCpu);
        timeStatements(c, r20::kQ_RelEntrTotalPorHabilit, totalRuns, stackTotal, stackTotalCpu);
        data.closeMain();
        PerOrder shellEntradas, shellEntradasCpu, shellTotal, shellTotalCpu;
        for (std::size_t i = std::size_t(firstEntries); i < lastShell.each.size(); ++i) {
            const std::size_t k = i - std::size_t(firstEntries);
            const int op = entriesOrder[k / 2];
            (k % 2 ? shellTotal : shellEntradas).times.push_back({lastShell.each[i], op});
            (k % 2 ? shellTotalCpu : shellEntradasCpu).times.push_back({lastShell.eachCpu[i], op});
        }
        std::printf("  each entries statement of one order (%zu orders):\n", entriesOrder.size());
        stackEntradasCpu.print("stack, Q_RelEntradas, processor time");
        stackTotalCpu.print("stack, Q_RelEntrTotalPorHabilit, processor time");
        shellEntradasCpu.print("shell, Q_RelEntradas, processor time");
        shellTotalCpu.print("shell, Q_RelEntrTotalPorHabilit, processor time");
        stackEntradas.print("stack, Q_RelEntradas, wall clock");
        stackTotal.print("stack, Q_RelEntrTotalPorHabilit, wall clock");
        shellEntradas.print("shell, Q_RelEntradas, wall clock");
        shellTotal.print("shell, Q_RelEntrTotalPorHabilit, wall clock");
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
