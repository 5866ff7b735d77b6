// In Oracle's dialect the text that reaches the ODBC driver is the system's
// statement as written, only its binds turned into markers: read back from
// the driver manager's own trace (Trace=Yes in a private odbcinst.ini). Any
// driver shows it, even one that then refuses the Oracle text; the SQLite
// ODBC driver needs no server.
#include "db/db.h"
#include "db_odbc/odbc_driver.h"
#include "oracle_sql/positional_binds.h"
#include "shipped_statements.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct Traced {
    QString text;  // as the trace shows it: a long text cut, ending in "..."
    qsizetype length = 0;
};

QList<Traced> tracedStatements(const QString &traceFile)
{
    QFile file(traceFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The driver manager writes each UTF-16 unit of a wide text as one byte:
    // the Portuguese texts of the statements read back as Latin-1.
    const QString trace = QString::fromLatin1(file.readAll());
    static const QRegularExpression entry(QStringLiteral("\\tSQL = \\[(.*?)\\]\\[length = (\\d+)\\]"),
        QRegularExpression::DotMatchesEverythingOption);
    QList<Traced> out;
    for (auto it = entry.globalMatch(trace); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(1), m.captured(2).toLongLong()});
    }
    return out;
}

std::vector<std::string> systemStatements()
{
    namespace S = oracle_sql::shipped;
    return {S::kSetNls, S::kSetEmpresa, S::kLogotipo, S::kEmpresaAtual, S::kDataHoraServidor, S::kBuscaCampo,
        S::limpaClausulaIn(), S::insereClausulaIn("NUMERO"), S::insereClausulaIn("DATA"),
        S::insereClausulaIn("CARACTER"), S::parametrosEmissao(), S::pickOrdens("01/03/2026", "31/03/2026", 2),
        S::pickDestinos(), S::pickProdutos(), S::ordensFiltradas(3, true, true), S::linhaProducao(),
        S::retiraOrdensNaoPermitidas(), S::entradasSemSaidas(), S::relatorio(), S::relEntradas(),
        S::relEntrTotalPorHabilit()};
}

TEST(OdbcOracleText, EverySystemStatementReachesTheDriverAsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString trace = dir.filePath(QStringLiteral("trace.log"));
    QFile ini(dir.filePath(QStringLiteral("odbcinst.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[ODBC]\nTrace=Yes\nTraceFile=%1\n\n[R20 SQLite]\nDriver=%2\n")
                  .arg(trace, QStringLiteral(R20_SQLITEODBC_DRIVER))
                  .toUtf8());
    ini.close();
    // Before the process's first ODBC call: the driver manager reads them once.
    qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
    qputenv("ODBCINI", QFile::encodeName(dir.filePath(QStringLiteral("odbc.ini"))));

    db_odbc::registerOdbcDriver();
    db::Connection connection;
    connection.params().set(db::ConnectionParams::DriverID, QStringLiteral("Ora"));
    connection.params().set(db::ConnectionParams::Database,
        QStringLiteral("odbc:Driver={R20 SQLite};Database=%1").arg(dir.filePath(QStringLiteral("x.db"))));
    ASSERT_NO_THROW(connection.open());
    const std::vector<std::string> statements = systemStatements();
    for (const std::string &statement : statements) {
        try {
            connection.session().execute(QString::fromStdString(statement), {});
        } catch (const db::DbError &) {
            // SQLite refuses Oracle's text: the trace has it already.
        }
    }
    connection.close();

    const QList<Traced> traced = tracedStatements(trace);
    ASSERT_EQ(traced.size(), qsizetype(statements.size())) << "trace: " << trace.toStdString();
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const QString expected = QString::fromStdString(oracle_sql::toPositionalBinds(statements[i]).sql);
        const Traced &t = traced[qsizetype(i)];
        SCOPED_TRACE(statements[i]);
        // The trace cuts a long text; what it shows and the length it counts
        // must both be the statement's.
        EXPECT_EQ(t.length, expected.size());
        if (t.text.endsWith(QLatin1String("...")) && t.text.size() - 3 < expected.size())
            EXPECT_TRUE(expected.startsWith(t.text.chopped(3))) << t.text.toStdString();
        else
            EXPECT_EQ(t.text, expected);
    }
}

}  // namespace
