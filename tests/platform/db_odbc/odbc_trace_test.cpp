// In Oracle's dialect the text that reaches the ODBC driver is the system's
// statement as written, only its binds turned into markers: read back from
// the driver manager's own trace (Trace=Yes in a private odbcinst.ini). Any
// driver shows it, even one that then refuses the Oracle text; the SQLite
// ODBC driver needs no server.
#include "db/db.h"
#include "db_odbc/odbc_driver.h"
#include "odbc_values.h"
#include "oracle_sql/positional_binds.h"
#include "postgres_server.h"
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

// A table of decimals bound in Oracle's dialect through psqlODBC on a private
// cluster: each reaches the server as the fixed-notation text of its digits,
// with their precision and scale (the trace's Col Def and Scale of each
// SQLBindParameter, and the text's length as its Value Max: the trace gives
// the buffer's address, not its bytes), and reads back exactly.
TEST(OdbcOracleText, DecimalsAreBoundAsFixedTextWithTheirPrecisionAndScale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString trace = dir.filePath(QStringLiteral("trace.log"));
    traceInto(dir, trace);
    r20test::PostgresServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();

    db_odbc::registerOdbcDriver();
    db::Connection connection;
    connection.params().set(db::ConnectionParams::DriverID, QStringLiteral("Ora"));
    connection.params().set(
        db::ConnectionParams::Database, QStringLiteral("odbc:") + server.connectionString());
    connection.params().set(db::ConnectionParams::UserName, r20test::PostgresServer::User);
    connection.params().set(db::ConnectionParams::Password, server.password());
    // The deployment allows the trace: this test reads it.
    connection.params().set(db::ConnectionParams::OdbcTrace, QStringLiteral("permitido"));
    ASSERT_NO_THROW(connection.open());
    const struct {
        double value;
        const char *text;
        int precision, scale;
    } cases[] = {{0.0001, "0.0001", 4, 4}, {1e15, "1000000000000000", 16, 0},
        {123456789012.345, "123456789012.345", 15, 3}, {-0.5, "-0.5", 1, 1}, {1520.654, "1520.654", 7, 3}};
    db::Query q(connection);
    q.setSql(QStringLiteral("CREATE TEMPORARY TABLE decimais (n integer, v numeric)"));
    q.execSQL();
    q.setSql(QStringLiteral("INSERT INTO decimais (n, v) VALUES (:n, :v)"));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        q.params().setInt32(QStringLiteral("n"), i).setFloat(QStringLiteral("v"), cases[i].value);
        EXPECT_EQ(q.execSQL(), 1);
    }
    q.params().clear();
    q.setSql(QStringLiteral("SELECT CAST(v AS text) FROM decimais ORDER BY n"));
    q.open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.field(0).asString(), QString::fromLatin1(c.text));
        q.next();
    }
    q.close();
    connection.close();

    const QString traced = QString::fromLatin1(readAll(trace));
    static const QRegularExpression decimal(QStringLiteral(
        "SQLBindParameter\\.[^\\n]*\\n(?:\\t+[^\\n]*\\n)*?\\t+SQL Type = 3 SQL_DECIMAL\\s*\\n\\t+Col Def = "
        "(\\d+)\\s*\\n\\t+Scale = (\\d+)\\s*\\n\\t+Rgb Value = [^\\n]*\\n\\t+Value Max = (\\d+)"));
    QStringList bound;
    for (auto it = decimal.globalMatch(traced); it.hasNext();) {
        const auto m = it.next();
        bound << QStringLiteral("%1,%2 in %3").arg(m.captured(1), m.captured(2), m.captured(3));
    }
    QStringList expected;
    for (const auto &c : cases)
        expected << QStringLiteral("%1,%2 in %3").arg(c.precision).arg(c.scale).arg(qstrlen(c.text));
    EXPECT_EQ(bound, expected) << traced.left(4000).toStdString();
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
