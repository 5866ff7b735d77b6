// The demo plant through the ODBC driver in the "sqlite" dialect (the SQLite
// ODBC driver with the plant's SQL-functions extension) answers as through the
// embedded driver, both reached by the one session set-up; and the extension
// on its own, loaded into a plain SQLite connection.
#include "broken_plant_file.h"
#include "plantdb/demo/plant_creator.h"
#include "plantdb/plant_drivers.h"
#include "session/ConnectionSettings.h"
#include "session/U_Global_Library.h"

#include "db/db.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <future>

#include <sqlite3.h>

namespace {

// The plant, its settings, and a deployment file that names the dialect.
struct DemoPlant {
    QTemporaryDir dir;
    QString database;
    session::ConnectionSettings settings;

    DemoPlant()
    {
        plantdb::demo::CreateRequest request;
        request.directory = dir.path();
        request.demo = plantdb::demo::DemoOptions{plantdb::demo::DemoSize::Tiny, 3, QDate(2026, 3, 2)};
        database = plantdb::demo::createPlant(request).databasePath;
        settings = session::ConnectionSettings::fromFile(dir.filePath(QStringLiteral("connection.txt")));
        QFile conf(dir.filePath(QStringLiteral("r20.conf")));
        if (!conf.open(QIODevice::Append) || conf.write("SQL DIALECT=sqlite\n") < 0)
            throw std::runtime_error("r20.conf could not be written");
    }

    QString odbcServerName() const
    {
        return QStringLiteral("odbc:Driver=%1;Database=%2")
            .arg(QStringLiteral(R20_SQLITEODBC_DRIVER), database);
    }
};

DemoPlant &plant()
{
    static DemoPlant *p = [] {
        plantdb::registerPlantDrivers();
        auto *made = new DemoPlant;
        qputenv("R20_CONFIG", QFile::encodeName(made->dir.filePath(QStringLiteral("r20.conf"))));
        return made;
    }();
    return *p;
}

// One statement's rows, each value with the type it arrived as.
QStringList rows(db::Connection &connection, const QString &sql)
{
    db::Query q(connection);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (; !q.eof(); q.next()) {
        QStringList row;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const db::Field f = q.field(i);
            const QString value = f.type() == db::FieldType::Blob
                ? QString::fromLatin1(f.asBytes().toHex()).left(64)
                : f.asString();
            row << QStringLiteral("%1=%2:%3")
                       .arg(f.name(), db::fieldTypeName(f.type()),
                           f.isNull() ? QStringLiteral("NULL") : value);
        }
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

struct StatementCase {
    const char *name;
    const char *sql;
};

void PrintTo(const StatementCase &c, std::ostream *os)
{
    *os << c.name;
}

class SqliteDialectThroughOdbc : public ::testing::TestWithParam<StatementCase> {
protected:
    void openBoth()
    {
        session::ConnectionSettings embedded = plant().settings;
        embedded.applyTo(embedded_.DBXConnection.params());
        session::ConnectionSettings odbc = plant().settings;
        odbc.serverName = plant().odbcServerName();
        odbc.applyTo(odbc_.DBXConnection.params());
        embedded_.DBXConnection.open();
        odbc_.DBXConnection.open();
    }

    TGlobal_Library embedded_;
    TGlobal_Library odbc_;
};

TEST_P(SqliteDialectThroughOdbc, AnswersAsTheEmbeddedDriver)
{
    ASSERT_NO_THROW(openBoth());
    const QString sql = QString::fromUtf8(GetParam().sql);
    const QStringList expected = rows(embedded_.DBXConnection, sql);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(rows(odbc_.DBXConnection, sql), expected);
}

INSTANTIATE_TEST_SUITE_P(DemoPlant, SqliteDialectThroughOdbc,
    ::testing::Values(StatementCase{"SessionCompanyAndUser",
                          "select QUELM.PKG_QUELM.Get_Empresa EMPRESA, USER USUARIO from dual"},
        StatementCase{
            "PermittedCompaniesView", "SELECT codigo_empresa FROM quelm.empresas_permitidas ORDER BY 1"},
        StatementCase{"AccentsAndConcatenation",
            "select (l.id_linha_producao||' - '||l.descricao) descricao from quelm_pcp.linha_producao l "
            "where l.ativa = 1 order by l.id_linha_producao"},
        StatementCase{"DatesNumbersAndTraceability",
            "select i.data_producao, i.codigo_empresa, trunc(i.data_producao) dia, "
            "to_char(i.data_producao, 'DD/MM/YYYY') texto, "
            "QUELM_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(i.codigo_empresa, 1234, i.data_producao) "
            "cod "
            "from quelm_pcp.item_tabela_pcp i order by 1, 2"},
        StatementCase{"TheLogo",
            "SELECT LOGOTIPO FROM QUELM_FIS.EMPRESA WHERE CODIGO_EMPRESA = QUELM.PKG_QUELM.GET_EMPRESA"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SqliteDialectSession, StagedRowsStayInTheirSessionAndTheCompanyChanges)
{
    TGlobal_Library a;
    TGlobal_Library b;
    for (TGlobal_Library *library : {&a, &b}) {
        session::ConnectionSettings odbc = plant().settings;
        odbc.serverName = plant().odbcServerName();
        odbc.applyTo(library->DBXConnection.params());
        ASSERT_NO_THROW(library->DBXConnection.open());
    }
    db::Query stage(a.DBXConnection);
    stage.setSql(QStringLiteral("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:CHAVE, :NUMERO)"));
    stage.params().setInt32(QStringLiteral("CHAVE"), 7).setInt32(QStringLiteral("NUMERO"), 42);
    EXPECT_EQ(stage.execSQL(), 1);
    const QString staged = QStringLiteral("SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 7");
    EXPECT_EQ(rows(a.DBXConnection, staged), QStringList{QStringLiteral("NUMERO=Double:42")});
    EXPECT_TRUE(rows(b.DBXConnection, staged).isEmpty());

    db::Query company(b.DBXConnection);
    company.setSql(QStringLiteral("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:EMPRESA); END;"));
    company.params().setInt32(QStringLiteral("EMPRESA"), 2);
    company.execSQL();
    const QString current = QStringLiteral("select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual");
    EXPECT_NE(rows(a.DBXConnection, current), rows(b.DBXConnection, current));
}

// A text column compared with a parameter bound to a number is read as a
// number, as Oracle reads it ('01' = 1); bound to a text, it compares as a text.
TEST(SqliteDialectSession, ATextColumnMeetsANumberBindAsOracleCompares)
{
    TGlobal_Library library;
    session::ConnectionSettings odbc = plant().settings;
    odbc.serverName = plant().odbcServerName();
    odbc.applyTo(library.DBXConnection.params());
    ASSERT_NO_THROW(library.DBXConnection.open());
    db::Query stage(library.DBXConnection);
    stage.setSql(QStringLiteral("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, CARACTER) VALUES (8, '01')"));
    ASSERT_EQ(stage.execSQL(), 1);
    const struct {
        const char *name;
        db::TaggedValue bound;
        const char *expected;
    } cases[] = {
        {"integer 1", db::TaggedValue::fromInt32(1), "N=Double:1"},
        {"float 1.0", db::TaggedValue::fromFloat64(1.0), "N=Double:1"},
        {"integer 2", db::TaggedValue::fromInt32(2), "N=Double:0"},
        {"text '1'", db::TaggedValue::fromText(QStringLiteral("1")), "N=Double:0"},
        {"text '01'", db::TaggedValue::fromText(QStringLiteral("01")), "N=Double:1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::Query q(library.DBXConnection);
        q.setSql(QStringLiteral(
            "SELECT COUNT(*) N FROM QUELM.CLAUSULA_IN U WHERE U.CHAVE = 8 AND U.CARACTER = :P"));
        q.params().set(QStringLiteral("P"), c.bound);
        ASSERT_NO_THROW(q.open());
        ASSERT_FALSE(q.eof());
        const db::Field n = q.field(0);
        EXPECT_EQ(QStringLiteral("%1=%2:%3").arg(n.name(), db::fieldTypeName(n.type()), n.asString()),
            QString::fromLatin1(c.expected));
    }
}

TEST(SqliteDialectSession, AWrongPasswordIsRefused)
{
    TGlobal_Library library;
    session::ConnectionSettings odbc = plant().settings;
    odbc.serverName = plant().odbcServerName();
    odbc.password += QStringLiteral("x");
    odbc.applyTo(library.DBXConnection.params());
    try {
        library.DBXConnection.open();
        FAIL() << "a wrong password connected";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.oraCode(), 1017) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(odbc.password)) << "the password is shown";
    }
}

// A connection through the SQLite ODBC driver to another file: the plant's
// settings with the server name changed.
void openOdbc(TGlobal_Library &library, const QString &serverName)
{
    session::ConnectionSettings odbc = plant().settings;
    odbc.serverName = serverName;
    odbc.applyTo(library.DBXConnection.params());
    library.DBXConnection.open();
}

QString odbcServerNameFor(const QString &file)
{
    return QStringLiteral("odbc:Driver=%1;Database=%2").arg(QStringLiteral(R20_SQLITEODBC_DRIVER), file);
}

QByteArray checksum(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST(SqliteDialectSession, ThePlantFileIsReadOnlyButTheStagingTable)
{
    const QByteArray before = checksum(plant().database);
    TGlobal_Library library;
    ASSERT_NO_THROW(openOdbc(library, plant().odbcServerName()));
    for (const char *sql :
        {"DELETE FROM QUELM_PCP.ORDEM_PRODUCAO", "UPDATE QUELM_VEN.PRODUTO SET DESCRICAO = 'x'",
            "INSERT INTO QUELM_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, DESCRICAO, ATIVA) VALUES (99, 'x', "
            "1)"}) {
        SCOPED_TRACE(sql);
        try {
            library.DBXConnection.session().execute(QString::fromUtf8(sql), {});
            ADD_FAILURE() << "the plant file was written";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.oraCode(), 16000) << e.message().toStdString();
        }
    }
    EXPECT_EQ(library.DBXConnection.session().execute(
                  QStringLiteral("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 2)"), {}),
        1);
    library.DBXConnection.close();
    EXPECT_EQ(checksum(plant().database), before);
}

TEST(SqliteDialectSession, RoutinesWithoutBindsRunAndTheSessionSetUpTakes)
{
    TGlobal_Library embedded;
    TGlobal_Library odbc;
    session::ConnectionSettings settings = plant().settings;
    settings.applyTo(embedded.DBXConnection.params());
    ASSERT_NO_THROW(embedded.DBXConnection.open());
    ASSERT_NO_THROW(openOdbc(odbc, plant().odbcServerName()));
    // Dates as the session set-up's NLS settings write and read them.
    const QString dates = QStringLiteral(
        "select to_char(min(data_producao)) primeira, count(*) n from quelm_pcp.item_tabela_pcp "
        "where data_producao >= '01/01/2026'");
    EXPECT_EQ(rows(odbc.DBXConnection, dates), rows(embedded.DBXConnection, dates));
    EXPECT_TRUE(rows(odbc.DBXConnection, dates).value(0).contains(QStringLiteral("/2026|N=")))
        << rows(odbc.DBXConnection, dates).join(QLatin1Char('\n')).toStdString();
    for (TGlobal_Library *library : {&embedded, &odbc})
        library->DBXConnection.session().execute(
            QStringLiteral("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(2); END;"), {});
    const QString current = QStringLiteral("select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual");
    EXPECT_TRUE(rows(odbc.DBXConnection, current).value(0).endsWith(QStringLiteral(":2")))
        << rows(odbc.DBXConnection, current).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(rows(odbc.DBXConnection, current), rows(embedded.DBXConnection, current));
}

using testutil::BrokenPlantFile;

class SqliteDialectBrokenFile : public ::testing::TestWithParam<BrokenPlantFile> {};

// What the extension cannot start on is an ordinary connection error that
// says why, never a crash: the driver goes on without the extension, whose
// functions must not outlive it.
TEST_P(SqliteDialectBrokenFile, IsAConnectionErrorWithTheReason)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("plant.db"));
    ASSERT_TRUE(QFile::copy(plant().database, copy));
    const std::shared_ptr<void> held = GetParam().damage(copy);
    TGlobal_Library library;
    try {
        openOdbc(library, odbcServerNameFor(copy));
        FAIL() << "connected";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.oraCode(), GetParam().oraCode) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().reason))) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(DemoPlant, SqliteDialectBrokenFile,
    ::testing::Values(
        testutil::kTruncatedPlantFile, testutil::kNotADatabase, testutil::kPlantFileLockedByAWriter),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SqliteDialectSession, AMissingFileOrDriverIsToldAndNothingIsCreated)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("planta-que-nao-existe.db"));
    TGlobal_Library library;
    try {
        openOdbc(library, odbcServerNameFor(missing));
        ADD_FAILURE() << "connected";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.oraCode(), 12154) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("não encontrado"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(missing));
    try {
        openOdbc(library, QStringLiteral("odbc:Driver=DriverQueNaoExiste;Database=%1").arg(plant().database));
        ADD_FAILURE() << "connected";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.oraCode(), 12154) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("driver ODBC não encontrado")))
            << e.message().toStdString();
    }
}

// The first row of sql, as a reader that stops there (EmpresaAtual, a
// lookup) takes it.
QString firstRow(db::Connection &connection, const QString &sql)
{
    db::Query q(connection);
    q.setSql(sql);
    q.open();
    return q.eof() ? QStringLiteral("(nenhuma linha)") : q.field(0).asString();
}

// A statement whose reader stopped before its last row answers in full the
// next time it runs, whether its values come row by row (a function's) or in
// blocks (a table's).
TEST(SqliteDialectSession, AStatementClosedBeforeItsEndAnswersAgain)
{
    TGlobal_Library embedded;
    TGlobal_Library odbc;
    plant().settings.applyTo(embedded.DBXConnection.params());
    ASSERT_NO_THROW(embedded.DBXConnection.open());
    ASSERT_NO_THROW(openOdbc(odbc, plant().odbcServerName()));
    for (const char *text : {"select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual",
             "select to_char(sysdate, 'YYYY') ANO from dual",
             "select id_tabela_pcp from quelm_pcp.ordem_producao order by 1"}) {
        SCOPED_TRACE(text);
        const QString sql = QString::fromUtf8(text);
        const QString first = firstRow(embedded.DBXConnection, sql);
        for (int run = 0; run < 3; ++run)
            EXPECT_EQ(firstRow(odbc.DBXConnection, sql), first) << "run " << run;
        EXPECT_EQ(rows(odbc.DBXConnection, sql), rows(embedded.DBXConnection, sql));
    }
}

// A cancel that lands while no statement runs stops the next one, until the
// run clears it; on both drivers.
TEST(SqliteDialectSession, ACancelBetweenStatementsStopsTheNextOne)
{
    TGlobal_Library embedded;
    TGlobal_Library odbc;
    plant().settings.applyTo(embedded.DBXConnection.params());
    ASSERT_NO_THROW(embedded.DBXConnection.open());
    ASSERT_NO_THROW(openOdbc(odbc, plant().odbcServerName()));
    const QString sql = QStringLiteral("select count(*) n from quelm_pcp.ordem_producao");
    for (TGlobal_Library *library : {&embedded, &odbc}) {
        db::Connection &c = library->DBXConnection;
        c.cancel();
        try {
            rows(c, sql);
            ADD_FAILURE() << "the statement after the cancel ran";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.oraCode(), 1013) << e.message().toStdString();
        }
        EXPECT_THROW(
            c.session().execute(QStringLiteral("BEGIN QUELM.SET_NLS_PARAMETERS; END;"), {}), db::DbError);
        c.clearCancel();
        EXPECT_EQ(rows(c, sql).size(), 1);
    }
}

// The extension on its own: a plain SQLite connection that loads it runs the
// dialect's functions, keeps its own company and staging rows, and checks the
// plant's logins.
struct Loaded {
    sqlite3 *db = nullptr;
    explicit Loaded(const QString &file)
    {
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
        char *error = nullptr;
        if (sqlite3_load_extension(
                db, QFile::encodeName(plantdb::sqliteFunctionsPath()).constData(), nullptr, &error)
            != SQLITE_OK) {
            const std::string why = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(why);
        }
    }
    ~Loaded() { sqlite3_close_v2(db); }

    // The first value of sql as text, or "error: <message>".
    std::string value(const char *sql) const
    {
        sqlite3_stmt *st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_ROW && sqlite3_column_text(st, 0))
                out = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            else if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                out = std::string("error: ") + sqlite3_errmsg(db);
        } else {
            out = std::string("error: ") + sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
        return out;
    }
};

TEST(SqliteFunctionsExtension, LoadsIntoAPlainConnection)
{
    std::unique_ptr<Loaded> a;
    std::unique_ptr<Loaded> b;
    ASSERT_NO_THROW(a = std::make_unique<Loaded>(plant().database));
    ASSERT_NO_THROW(b = std::make_unique<Loaded>(plant().database));
    EXPECT_EQ(a->value("SELECT \"QUELM_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE\"(1, 1234, "
                       "'2026-12-15 00:00:00')"),
        "1234-151226-01-9");
    EXPECT_EQ(a->value("SELECT count(*) FROM DUAL"), "1");
    EXPECT_EQ(a->value("SELECT R20_LOGON('nobody', 'x')"),
        "error: ORA-01017: invalid username/password; logon denied");
    const std::string logon = "SELECT R20_LOGON('" + plant().settings.userName.toStdString() + "', '"
        + plant().settings.password.toStdString() + "')";
    EXPECT_EQ(a->value(logon.c_str()), "");
    EXPECT_EQ(a->value("SELECT count(*) > 0 FROM quelm__empresas_permitidas"), "1");
    EXPECT_EQ(b->value("SELECT count(*) FROM quelm__empresas_permitidas"), "0");  // no login there
    EXPECT_EQ(a->value("SELECT \"QUELM.PKG_QUELM.SET_EMPRESA\"(2)"), "");
    EXPECT_EQ(a->value("SELECT \"QUELM.PKG_QUELM.GET_EMPRESA\"()"), "2");
    EXPECT_EQ(b->value("SELECT \"QUELM.PKG_QUELM.GET_EMPRESA\"()"), "");
    // A company outside the login's permitted ones is refused, as the package
    // refuses it; without a login none is permitted, and 0 stands for none.
    EXPECT_EQ(a->value("SELECT \"QUELM.PKG_QUELM.SET_EMPRESA\"(987654)"),
        "error: ORA-20001: empresa 987654 não permitida para o usuário "
            + plant().settings.userName.toUpper().toStdString());
    EXPECT_EQ(a->value("SELECT \"QUELM.PKG_QUELM.GET_EMPRESA\"()"), "2");
    EXPECT_EQ(b->value("SELECT \"QUELM.PKG_QUELM.SET_EMPRESA\"(2)"),
        "error: ORA-20001: empresa 2 não permitida para o usuário ");
    EXPECT_EQ(b->value("SELECT \"QUELM.PKG_QUELM.SET_EMPRESA\"(0)"), "");
    EXPECT_EQ(a->value("INSERT INTO temp.quelm__clausula_in (CHAVE, NUMERO) VALUES (1, 2)"), "");
    EXPECT_EQ(a->value("SELECT count(*) FROM temp.quelm__clausula_in"), "1");
    EXPECT_EQ(b->value("SELECT count(*) FROM temp.quelm__clausula_in"), "0");
}

}  // namespace
