// r20-sql --script against the run: the lists the run staged, staged again
// in one r20-sql session with the shared routines' own statements, then
// Q_Relatorio with the run's binds, give the rows of the run's cds_Relatorio.
#include "r20/ReportData.h"
#include "r20/ReportStatements.h"

#include "ChildProcess.h"
#include "PlantaRelatorio.h"
#include "PlantaTeste.h"
#include "SessaoTeste.h"
#include "csv_output.h"

#include "report/csv.h"
#include "session/RotinasBanco.h"
#include "session/SessionStatements.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A bound value in the form r20-sql types back to the same kind.
QString valueForm(const db::TaggedValue &v)
{
    using K = db::TaggedValue::Kind;
    switch (v.kind()) {
    case K::Empty:
    case K::Null:
        return QStringLiteral("null");
    case K::Float32:
    case K::Float64:
    case K::Currency:
        return QString::number(v.toDouble(), 'f', 6);
    case K::DateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case K::AnsiText:
    case K::WideText:
        return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
    default:
        return QString::number(v.toInt64());
    }
}

QString assign(const QString &name, const db::TaggedValue &v)
{
    return QStringLiteral("EXEC :%1 := %2\n/\n").arg(name, valueForm(v));
}

QString statement(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n')) + QStringLiteral("\n/\n");
}

// The staging of one key as LimpaClausulaIn and InsereClausulaIn send it.
QString stagingOf(int key, const QList<double> &numbers)
{
    QString s = assign(QStringLiteral("Chave"), db::TaggedValue::fromInt32(key))
        + statement({session::kLimpaClausulaIn});
    for (double n : numbers)
        s += assign(QStringLiteral("DADOS"), db::TaggedValue::fromFloat64(n))
            + statement(InsereClausulaInLinhas(QStringLiteral("NUMERO")));
    return s;
}

// cds_Relatorio as r20-sql prints a query.
QString csvOf(db::ClientDataset &ds)
{
    QStringList header;
    for (const db::FieldDef &d : ds.fieldDefs())
        header << d.name;
    QString out = report::csvLine(header);
    for (ds.first(); !ds.isEmpty() && !ds.eof(); ds.next()) {
        QStringList row;
        for (int c = 0; c < ds.fieldCount(); ++c)
            row << r20sql::fieldText(ds.field(c));
        out += report::csvLine(row);
    }
    return out;
}

struct ScriptCase {
    const char *name;
    std::function<void(r20::ReportParameters &)> set;
};

class R20SqlScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(R20SqlScript, StagingThenTheMainQueryGivesTheRunsRows)
{
    PlantaRelatorio::prepara();
    SessaoTeste sessao;
    r20::ReportData data(sessao.con());
    r20::ReportParameters p;
    p.productionStart = p.productionEnd = PlantaRelatorio::kDia;
    p.slaughterStart = p.slaughterEnd = PlantaRelatorio::kAbate;
    GetParam().set(p);
    data.prepare(p);
    const QString expected = csvOf(data.cds_Relatorio());
    ASSERT_GT(data.cds_Relatorio().recordCount(), 0);
    ASSERT_TRUE(sessao.caracteres(3).isEmpty());  // no destination typed in these cases

    // The run's own staging rows, key by key, then its main query and binds.
    QString script;
    for (int key : {1, 2, 4})
        script += stagingOf(key, sessao.numeros(key));
    for (const auto &[name, value] : data.cds_Relatorio().params().items())
        script += assign(name, value);
    script += statement(r20::kQ_Relatorio);
    data.closeMain();

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("relatorio.sql")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();
    const PlantaTeste &planta = PlantaTeste::compartilhada();
    testutil::ChildProcess tool(QStringLiteral(R20_SQL_BIN),
        {QStringLiteral("--settings"), planta.pasta() + QStringLiteral("/planta/connection.txt"),
            QStringLiteral("--script"), file.fileName()});
    const testutil::ChildResult r = tool.set(QStringLiteral("R20_CONFIG"), planta.configuracao()).run();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, expected);
}

const ScriptCase kScriptCases[] = {
    {"OrdersTyped", [](auto &p) { p.ordersText = QStringLiteral("9001\n9004"); }},
    {"OrdersFoundByLineAndDates", [](auto &p) { p.lineKey = PlantaRelatorio::kLinha; }},
    {"LotBreakWithoutQuarterTypes",
        [](auto &p) {
            p.ordersText = QStringLiteral("9001");
            p.lotBreak = true;
            p.hindquarter = p.shortPlate = p.forequarter = false;
        }},
};

INSTANTIATE_TEST_SUITE_P(Cases, R20SqlScript, ::testing::ValuesIn(kScriptCases),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
