// In Oracle's dialect the text that reaches the ODBC driver is the system's
// statement as written, only its binds turned into markers: read back from
// the driver manager's own trace (Trace=Yes in a private odbcinst.ini). Any
// driver shows it, even one that then refuses the Oracle text; the SQLite
// ODBC driver needs no server.
#include "db/db.h"
#include "db_odbc/odbc_driver.h"
#include "odbc_values.h"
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

// Turns the driver manager's trace on for this process, into trace; the
// SQLite ODBC driver registered as "R20 SQLite".
void traceInto(const QTemporaryDir &dir, const QString &trace)
{
    QFile ini(dir.filePath(QStringLiteral("odbcinst.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[ODBC]\nTrace=Yes\nTraceFile=%1\n\n[R20 SQLite]\nDriver=%2\n")
                  .arg(trace, QStringLiteral(R20_SQLITEODBC_DRIVER))
                  .toUtf8());
    ini.close();
    // Before the process's first ODBC call: the driver manager reads them once.
    qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
    qputenv("ODBCINI", QFile::encodeName(dir.filePath(QStringLiteral("odbc.ini"))));
}

QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Under the trace, whose file others may read, the connection is refused
// before the login or the role's statement is sent.
TEST(OdbcTrace, AConnectionUnderTheTraceIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString trace = dir.filePath(QStringLiteral("trace.log"));
    traceInto(dir, trace);
    db_odbc::registerOdbcDriver();
    db::Connection connection;
    connection.params().set(db::ConnectionParams::DriverID, QStringLiteral("Ora"));
    connection.params().set(db::ConnectionParams::Database,
        QStringLiteral("odbc:Driver={R20 SQLite};Database=%1").arg(dir.filePath(QStringLiteral("x.db"))));
    connection.params().set(db::ConnectionParams::UserName, QStringLiteral("usuario"));
    connection.params().set(db::ConnectionParams::Password, QStringLiteral("abc;SenhaDoLogin}{=x"));
    try {
        connection.open();
        connection.session().execute(QStringLiteral("SET ROLE QUELM_USER IDENTIFIED BY SenhaDoPapel"), {});
        ADD_FAILURE() << "connected under the trace";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ODBC TRACE=permitido")))
            << e.message().toStdString();
    }
    connection.close();
    const QByteArray traced = readAll(trace);
    EXPECT_FALSE(traced.contains("SenhaDoLogin")) << traced.toStdString();
    EXPECT_FALSE(traced.contains("SenhaDoPapel")) << traced.toStdString();
}

TEST(OdbcOracleText, EverySystemStatementReachesTheDriverAsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString trace = dir.filePath(QStringLiteral("trace.log"));
    traceInto(dir, trace);

    db_odbc::registerOdbcDriver();
    db::Connection connection;
    connection.params().set(db::ConnectionParams::DriverID, QStringLiteral("Ora"));
    connection.params().set(db::ConnectionParams::Database,
        QStringLiteral("odbc:Driver={R20 SQLite};Database=%1").arg(dir.filePath(QStringLiteral("x.db"))));
    // The deployment allows the trace: this test reads it.
    connection.params().set(db::ConnectionParams::OdbcTrace, QStringLiteral("permitido"));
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

namespace {

// A length the driver gives that is no byte count (SQL_NO_TOTAL, any other
// negative) is an error that names the column, never a read out of bounds.
TEST(OdbcColumnLengths, NoTotalAndNegativeLengthsAreErrors)
{
    db_odbc::ColumnBuffer raw;
    raw.def.name = QStringLiteral("CODIGO");
    raw.def.type = db::FieldType::Blob;
    raw.cType = SQL_C_BINARY;
    raw.width = 16;
    db_odbc::ColumnBuffer text = raw;
    text.def.type = db::FieldType::String;
    text.cType = SQL_C_WCHAR;
    text.width = 34;
    const std::vector<char> data(64, 'x');
    const struct {
        const db_odbc::ColumnBuffer &column;
        SQLLEN ind;
        const char *says;  // empty: the value is read
    } cases[] = {{raw, SQL_NO_TOTAL, "maior"}, {raw, -7, "inválido"}, {raw, 16, ""}, {raw, 17, "maior"},
        {text, SQL_NO_TOTAL, "maior"}, {text, -2, "inválido"}, {text, 32, ""}, {raw, SQL_NULL_DATA, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ind);
        try {
            db_odbc::checkFits(c.column, c.ind);
            (void)db_odbc::columnValue(c.column, data.data(), c.ind);
            EXPECT_STREQ(c.says, "");
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says)) && *c.says)
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("CODIGO"))) << e.message().toStdString();
        }
    }
}

}  // namespace
