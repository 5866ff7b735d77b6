// The ODBC driver against a real PostgreSQL server through psqlODBC, through
// the data layer as the system uses it. A server that cannot start fails the
// tests: it is never a reason to skip them.
#include "postgres_server.h"

#include "ExpectOra.h"
#include "db/db.h"
#include "db/wall_clock.h"
#include "db_odbc/odbc_driver.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <cmath>
#include <future>

namespace {

using r20test::PostgresServer;

// The cluster the tests share: started before the first test, stopped after
// the last.
std::unique_ptr<PostgresServer> &sharedServerSlot()
{
    static std::unique_ptr<PostgresServer> server;
    return server;
}

PostgresServer &sharedServer()
{
    return *sharedServerSlot();
}

class ServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        sharedServerSlot() = std::make_unique<PostgresServer>();
        if (sharedServer().start())
            sharedServer().registerDataSource();
    }
    void TearDown() override { sharedServerSlot().reset(); }
};

[[maybe_unused]] ::testing::Environment *const kServerEnvironment
    = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

class OdbcServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_odbc::registerOdbcDriver();
        ASSERT_TRUE(sharedServer().isRunning()) << sharedServer().error().toStdString();
    }

    static void login(db::Connection &c, const PostgresServer &server, const QString &password)
    {
        c.params().set(db::ConnectionParams::DriverID, QStringLiteral("Ora"));
        c.params().set(db::ConnectionParams::Database, QStringLiteral("odbc:") + server.connectionString());
        c.params().set(db::ConnectionParams::UserName, PostgresServer::User);
        c.params().set(db::ConnectionParams::Password, password);
    }

    void connect(db::Connection &c) { login(c, sharedServer(), sharedServer().password()); }

    db::Connection conn;
};

// ---- every type, and its NULL ------------------------------------------------

struct TypeCase {
    const char *name;
    const char *columnType;
    db::TaggedValue bound;
    db::FieldType delivered;
    QVariant expected;  // invalid: NULL
};

void PrintTo(const TypeCase &c, std::ostream *os)
{
    *os << c.name;
}

class OdbcTypesTest : public OdbcServerTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(OdbcTypesTest, ValueRoundTrips)
{
    const TypeCase &c = GetParam();
    connect(conn);
    db::Query q(conn);
    q.setSql(QStringLiteral("CREATE TEMPORARY TABLE valor (v %1)").arg(QLatin1String(c.columnType)));
    q.execSQL();
    q.setSql(QStringLiteral("INSERT INTO valor (v) VALUES (:v)"));
    q.bind(QStringLiteral("v"), c.bound);
    EXPECT_EQ(q.execSQL(), 1);
    q.params().clear();
    q.setSql(QStringLiteral("SELECT v FROM valor"));
    q.open();
    ASSERT_FALSE(q.eof());
    const db::Field f = q.field(0);
    EXPECT_EQ(f.type(), c.delivered) << db::fieldTypeName(f.type()).toStdString();
    if (!c.expected.isValid()) {
        EXPECT_TRUE(f.isNull());
    } else {
        EXPECT_EQ(f.value(), c.expected) << f.asString().toStdString();
    }
}

const QString kAccents = QStringLiteral("Ação, coração, pé, avô, ÇÃO — € 🐂");

INSTANTIATE_TEST_SUITE_P(Types, OdbcTypesTest,
    ::testing::Values(TypeCase{"Integer", "integer", db::TaggedValue::fromInt32(-2147483647),
                          db::FieldType::Int64, QVariant(qint64(-2147483647))},
        TypeCase{"SmallInteger", "smallint", db::TaggedValue::fromInt16(-32000), db::FieldType::Int32,
            QVariant(qint64(-32000))},
        TypeCase{"BigInteger", "bigint", db::TaggedValue::fromInt64(9007199254740993LL), db::FieldType::Int64,
            QVariant(qint64(9007199254740993LL))},
        TypeCase{"NumberScale0", "numeric(8,0)", db::TaggedValue::fromInt32(12345678), db::FieldType::Int32,
            QVariant(qint64(12345678))},
        TypeCase{"Decimal", "numeric(12,3)", db::TaggedValue::fromFloat64(1520.654), db::FieldType::Double,
            QVariant(1520.654)},
        TypeCase{"Currency", "numeric(14,4)", db::TaggedValue::fromCurrencyUnits(-123456789),
            db::FieldType::Double, QVariant(-12345.6789)},
        TypeCase{"Timestamp", "timestamp",
            db::TaggedValue::fromDateTime(db::wallClock(QDate(2026, 12, 17), QTime(23, 59, 58))),
            db::FieldType::DateTime, QVariant(db::wallClock(QDate(2026, 12, 17), QTime(23, 59, 58)))},
        // São Paulo skipped this midnight in 2018: a wall clock keeps it.
        TypeCase{"SkippedMidnight", "date", db::TaggedValue::fromDateTime(db::wallClock(QDate(2018, 11, 4))),
            db::FieldType::DateTime, QVariant(db::wallClock(QDate(2018, 11, 4)))},
        TypeCase{"Utf8Text", "varchar(60)", db::TaggedValue::fromText(kAccents), db::FieldType::String,
            QVariant(kAccents)},
        TypeCase{"LongText", "text", db::TaggedValue::fromText(kAccents.repeated(3000)),
            db::FieldType::String, QVariant(kAccents.repeated(3000))},
        TypeCase{"EmptyTextIsNull", "varchar(10)", db::TaggedValue::fromText(QString()),
            db::FieldType::String, {}},
        TypeCase{"NullInteger", "integer", db::TaggedValue::null(), db::FieldType::Int64, {}},
        TypeCase{"NullDecimal", "numeric(12,3)", db::TaggedValue::null(), db::FieldType::Double, {}},
        TypeCase{"NullTimestamp", "timestamp", db::TaggedValue::null(), db::FieldType::DateTime, {}},
        TypeCase{"NullText", "varchar(10)", db::TaggedValue::null(), db::FieldType::String, {}},
        TypeCase{"NullLongText", "text", db::TaggedValue::null(), db::FieldType::String, {}},
        TypeCase{"NullBinary", "bytea", db::TaggedValue::null(), db::FieldType::Blob, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(OdbcServerTest, BinaryLogoArrivesWhole)
{
    connect(conn);
    QByteArray logo(300 * 1024, '\0');
    for (int i = 0; i < logo.size(); ++i)
        logo[i] = char((i * 131 + i / 7) & 0xff);
    db::Query q(conn);
    q.setSql(QStringLiteral("SELECT decode(:hex, 'hex') LOGOTIPO"));
    q.params().setText(QStringLiteral("hex"), QString::fromLatin1(logo.toHex()));
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.fieldByName(QStringLiteral("LOGOTIPO")).type(), db::FieldType::Blob);
    EXPECT_EQ(q.fieldByName(QStringLiteral("LOGOTIPO")).asBytes(), logo);
}

// ---- exact decimals, block fetch ------------------------------------------------

std::int64_t thousandths(const db::Field &f)
{
    return std::llround(f.asDouble() * 1000.0);
}

TEST_F(OdbcServerTest, HundredThousandWeightsSumExactly)
{
    connect(conn);
    db::Query q(conn);
    q.setSql(QStringLiteral("CREATE TEMPORARY TABLE pesagem (id integer, peso numeric(12,3))"));
    q.execSQL();
    q.setSql(QStringLiteral("INSERT INTO pesagem SELECT i, ((i * 7919) % 9999991) / 1000.0 FROM "
                            "generate_series(1, 100000) i"));
    EXPECT_EQ(q.execSQL(), 100000);

    q.setSql(QStringLiteral("SELECT id, peso FROM pesagem ORDER BY id"));
    q.open();
    std::int64_t sum = 0;
    int rows = 0;
    for (; !q.eof(); q.next(), ++rows) {
        EXPECT_EQ(q.field(0).asInt64(), rows + 1);
        sum += thousandths(q.field(1));
    }
    EXPECT_EQ(rows, 100000);
    q.close();

    q.setSql(QStringLiteral("SELECT SUM(peso) TOTAL, COUNT(*) N FROM pesagem"));
    q.open();
    // The server's exact sum, as the text it wrote, against ours in thousandths.
    const QString total = q.fieldByName(QStringLiteral("TOTAL")).asString();
    const QString ours = QString::number(sum / 1000) + QLatin1Char('.')
        + QString::number(sum % 1000).rightJustified(3, QLatin1Char('0'));
    EXPECT_EQ(total, ours);
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInt64(), 100000);
}

TEST_F(OdbcServerTest, BatchIsOnePreparedStatementAllOrNone)
{
    connect(conn);
    db::Query q(conn);
    q.setSql(
        QStringLiteral("CREATE TEMPORARY TABLE clausula_in (chave integer, numero numeric(12,3) NOT NULL)"));
    q.execSQL();
    q.setSql(QStringLiteral("INSERT INTO clausula_in (chave, numero) VALUES (:chave, :dados)"));
    std::vector<db::Params> rows(2000);
    for (int i = 0; i < int(rows.size()); ++i)
        rows[i].setInt32(QStringLiteral("chave"), 1).setFloat(QStringLiteral("dados"), i / 1000.0);
    EXPECT_EQ(q.execBatch(rows), 2000);

    rows.back().setNull(QStringLiteral("dados"));  // the last row breaks NOT NULL
    EXPECT_THROW(q.execBatch(rows), db::DbError);

    q.setSql(QStringLiteral("SELECT COUNT(*), SUM(numero) FROM clausula_in"));
    q.open();
    EXPECT_EQ(q.field(0).asInt64(), 2000);  // nothing of the failed batch stayed
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("1999"));
}

// ---- binds ------------------------------------------------------------------------

TEST_F(OdbcServerTest, BindUsedTwiceIsBoundTwice)
{
    connect(conn);
    db::Query q(conn);
    q.setSql(QStringLiteral("SELECT :a * 100 + :b * 10 + :A TOTAL, ':a' TEXTO /* :b */"));
    q.params().setInt32(QStringLiteral("A"), 3).setInt32(QStringLiteral("B"), 5);
    q.open();
    EXPECT_EQ(q.field(0).asInt64(), 353);
    EXPECT_EQ(q.field(1).asString(), QStringLiteral(":a"));
}

TEST_F(OdbcServerTest, UnboundNameIsOra01008)
{
    connect(conn);
    db::Query q(conn);
    q.setSql(QStringLiteral("SELECT :falta"));
    EXPECT_TRUE(r20test::throwsOra(1008, QStringLiteral(":FALTA"), [&] { q.open(); }));
}

// ---- errors -------------------------------------------------------------------------

TEST_F(OdbcServerTest, ServerErrorCarriesItsSqlState)
{
    connect(conn);
    db::Query q(conn);
    q.setSql(QStringLiteral("SELECT * FROM tabela_que_nao_existe"));
    try {
        q.open();
        FAIL() << "no error";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("42P01"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("42P01"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("tabela_que_nao_existe")))
            << e.message().toStdString();
    }
    q.setSql(QStringLiteral("SELECT 1"));  // the session goes on
    q.open();
    EXPECT_EQ(q.field(0).asInt64(), 1);
}

TEST_F(OdbcServerTest, RefusedLoginIsOra01017WithoutThePassword)
{
    const QString wrong = QStringLiteral("Errada%1;x}y").arg(QStringLiteral("Senha"));
    login(conn, sharedServer(), wrong);
    try {
        conn.open();
        FAIL() << "logged in with a wrong password";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.oraCode(), 1017) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("recusados"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(wrong));
        EXPECT_FALSE(e.message().contains(sharedServer().password()));
    }
    EXPECT_FALSE(conn.isOpen());
    // The next attempt with the right login works.
    connect(conn);
    EXPECT_NO_THROW(conn.open());
}

TEST_F(OdbcServerTest, UnreachableServerAndUnknownSourceSayWhy)
{
    conn.params().set(db::ConnectionParams::DriverID, QStringLiteral("Ora"));
    conn.params().set(db::ConnectionParams::Database,
        QStringLiteral(
            "odbc:Driver={" R20_PSQLODBC_DRIVER "};Servername=/nonexistent-r20;Port=5;Database=x"));
    EXPECT_TRUE(r20test::throwsOra(12541, QStringLiteral("não responde"), [&] { conn.open(); }));
    conn.params().set(db::ConnectionParams::Database, QStringLiteral("odbc:fonte_que_nao_existe"));
    EXPECT_TRUE(r20test::throwsOra(12154, QStringLiteral("não encontrada"), [&] { conn.open(); }));
}

TEST_F(OdbcServerTest, DataSourceNameConnects)
{
    conn.params().set(db::ConnectionParams::DriverID, QStringLiteral("Ora"));
    conn.params().set(
        db::ConnectionParams::Database, QStringLiteral("odbc:") + PostgresServer::dataSourceName());
    conn.params().set(db::ConnectionParams::UserName, PostgresServer::User);
    conn.params().set(db::ConnectionParams::Password, sharedServer().password());
    db::Query q(conn);
    q.setSql(QStringLiteral("SELECT current_user USUARIO"));
    q.open();
    EXPECT_EQ(q.field(0).asString(), PostgresServer::User);
}

TEST_F(OdbcServerTest, UnknownDialectIsRefused)
{
    connect(conn);
    conn.params().set(db::ConnectionParams::SqlDialect, QStringLiteral("cobol"));
    EXPECT_THROW(conn.open(), db::DbError);
    conn.params().set(db::ConnectionParams::SqlDialect, QStringLiteral("Oracle"));
    EXPECT_NO_THROW(conn.open());
}

TEST_F(OdbcServerTest, NativeSqlShowsMarkersAndNoRolePassword)
{
    connect(conn);
    EXPECT_EQ(conn.session().nativeSql(QStringLiteral("SELECT :a FROM dual WHERE x = ':b'")),
        QStringLiteral("SELECT ? FROM dual WHERE x = ':b'"));
    EXPECT_EQ(conn.session().nativeSql(QStringLiteral("SET ROLE QUELM_USER IDENTIFIED BY Segredo42")),
        QStringLiteral("SET ROLE QUELM_USER IDENTIFIED BY ********"));
}

TEST_F(OdbcServerTest, ServerStoppedMidSessionGivesClearErrorAndNextAttemptSaysWhy)
{
    PostgresServer own;
    ASSERT_TRUE(own.start()) << own.error().toStdString();
    login(conn, own, own.password());
    db::Query q(conn);
    q.setSql(QStringLiteral("SELECT 1"));
    q.open();
    q.close();
    ASSERT_TRUE(own.stopImmediately()) << own.error().toStdString();
    EXPECT_TRUE(r20test::throwsOra(3113, QStringLiteral("caiu"), [&] { q.open(); }));
    conn.close();
    EXPECT_TRUE(r20test::throwsOra(12541, QStringLiteral("não responde"), [&] { conn.open(); }));
    // The process goes on: another server still answers.
    db::Connection other;
    connect(other);
    EXPECT_NO_THROW(other.open());
}

// ---- cancel ---------------------------------------------------------------------

bool waitUntil(const std::function<bool()> &condition, int deadlineMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > deadlineMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

TEST_F(OdbcServerTest, CancelStopsARunningStatementAndTheSessionGoesOn)
{
    connect(conn);
    conn.open();
    db::Connection watcher;
    connect(watcher);
    auto sleeping = [&] {
        db::Query q(watcher);
        q.setSql(QStringLiteral(
            "SELECT COUNT(*) FROM pg_stat_activity WHERE state = 'active' AND pid <> pg_backend_pid() "
            "AND query LIKE '%pg' || '_sleep(60)%'"));
        q.open();
        return q.field(0).asInt64() > 0;
    };
    std::future<QString> running = std::async(std::launch::async, [&] {
        try {
            db::Query q(conn);
            q.setSql(QStringLiteral("SELECT pg_sleep(60)"));
            q.open();
            return QStringLiteral("no error");
        } catch (const db::DbError &e) {
            return e.message();
        }
    });
    ASSERT_TRUE(waitUntil(sleeping, 20000));
    conn.cancel();
    // Long before the minute that pg_sleep asked for.
    ASSERT_EQ(running.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(r20test::isOra(1013, QStringLiteral("cancel"), running.get()));
    conn.clearCancel();  // the cancel stands until the run clears it
    db::Query q(conn);
    q.setSql(QStringLiteral("SELECT 2"));
    q.open();
    EXPECT_EQ(q.field(0).asInt64(), 2);
}

// A cancel that lands while nothing runs is not lost: the next statement, or
// the next fetch of an open result, stops; once the run clears it, the
// session goes on.
TEST_F(OdbcServerTest, CancelBetweenStatementsStopsTheNextOne)
{
    connect(conn);
    conn.open();
    db::Query open(conn);
    open.setSql(QStringLiteral("SELECT i FROM generate_series(1, 5000) i"));
    open.open();
    conn.cancel();
    EXPECT_TRUE(r20test::throwsOra(1013, QStringLiteral("cancel"), [&] {
        while (!open.eof())
            open.next();
    }));
    db::Query q(conn);
    q.setSql(QStringLiteral("SELECT 3"));
    EXPECT_TRUE(r20test::throwsOra(1013, QStringLiteral("cancel"), [&] { q.open(); }));
    conn.clearCancel();
    q.open();
    EXPECT_EQ(q.field(0).asInt64(), 3);
}

// ---- decimals ---------------------------------------------------------------------

// A decimal goes as the fixed-notation text of its digits, with their
// precision and scale: the server reads back exactly what was bound.
TEST_F(OdbcServerTest, DecimalsTravelAsFixedTextWithTheirScale)
{
    connect(conn);
    const struct {
        double value;
        const char *text;
    } cases[] = {{0.0001, "0.0001"}, {1e15, "1000000000000000"}, {123456789012.345, "123456789012.345"},
        {-0.5, "-0.5"}, {1520.654, "1520.654"}};
    db::Query q(conn);
    q.setSql(QStringLiteral("SELECT CAST(CAST(:v AS numeric) AS text) T"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        q.close();
        q.params().setFloat(QStringLiteral("v"), c.value);
        q.open();
        EXPECT_EQ(q.field(0).asString(), QString::fromLatin1(c.text));
    }
}

// ---- passwords in messages ----------------------------------------------------------

// A message that holds the login's password is replaced whole: masked in
// place, a password that is a common word shows where it stood.
TEST_F(OdbcServerTest, AMessageHoldingThePasswordIsNotShown)
{
    connect(conn);
    const struct {
        const char *login;
        const char *password;
        const char *failing;  // a statement whose error holds the password
    } cases[] = {{"r20_palavra", "syntax", "SELECT 1 FROM"},
        {"r20_mesmo", "r20_mesmo", "SELECT * FROM r20_mesmo.tabela"},
        {"r20_simbolos", "a;b}c{d=e", "SELECT * FROM \"a;b}c{d=e\""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.login);
        const QString password = QString::fromUtf8(c.password);
        db::Query admin(conn);
        admin.setSql(QStringLiteral("DROP ROLE IF EXISTS %1").arg(QLatin1String(c.login)));
        admin.execSQL();
        admin.setSql(
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(QLatin1String(c.login), password));
        admin.execSQL();
        db::Connection user;
        login(user, sharedServer(), password);
        user.params().set(db::ConnectionParams::UserName, QString::fromUtf8(c.login));
        ASSERT_NO_THROW(user.open());
        db::Query q(user);
        q.setSql(QString::fromUtf8(c.failing));
        try {
            q.open();
            ADD_FAILURE() << "no error";
        } catch (const db::DbError &e) {
            EXPECT_FALSE(e.message().contains(password)) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QStringLiteral("****"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("senha"))) << e.message().toStdString();
        }
    }
}

// ---- concurrent sessions ------------------------------------------------------------

TEST_F(OdbcServerTest, TwentySessionsEachSeeOnlyTheirOwnStagingRows)
{
    constexpr int kSessions = 20;
    constexpr int kRows = 200;
    std::vector<std::future<QString>> sessions;
    for (int s = 1; s <= kSessions; ++s) {
        sessions.push_back(std::async(std::launch::async, [s] {
            try {
                db::Connection c;
                login(c, sharedServer(), sharedServer().password());
                db::Query q(c);
                q.setSql(QStringLiteral(
                    "CREATE TEMPORARY TABLE clausula_in (chave integer, caracter varchar(40))"));
                q.execSQL();
                q.setSql(QStringLiteral("INSERT INTO clausula_in (chave, caracter) VALUES (:chave, :dados)"));
                std::vector<db::Params> rows(kRows);
                for (int i = 0; i < kRows; ++i)
                    rows[i]
                        .setInt32(QStringLiteral("chave"), s)
                        .setText(QStringLiteral("dados"), QStringLiteral("sessão %1 linha %2").arg(s).arg(i));
                q.execBatch(rows);
                q.setSql(QStringLiteral("SELECT COUNT(*), MIN(chave), MAX(chave) FROM clausula_in"));
                q.open();
                const qint64 n = q.field(0).asInt64();
                if (n != kRows || q.field(1).asInt64() != s || q.field(2).asInt64() != s)
                    return QStringLiteral("session %1 saw %2 rows").arg(s).arg(n);
                return QString();
            } catch (const db::DbError &e) {
                return e.message();
            }
        }));
    }
    for (auto &s : sessions)
        EXPECT_EQ(s.get().toStdString(), "");
}

}  // namespace
