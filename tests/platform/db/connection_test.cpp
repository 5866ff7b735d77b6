#include "db/wall_clock.h"
#include "db/db.h"
#include "fake_driver.h"

#include <gtest/gtest.h>

using dbtest::FakeResult;
using dbtest::script;

namespace {

class DbFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbtest::registerFakeDriver();
        script() = dbtest::FakeScript{};
        conn.params().set("DriverID", "Fake");
        conn.params().set("User_Name", "ana");
    }
    db::Connection conn;
};

FakeResult lots()
{
    FakeResult r;
    r.fields = {{"ID_LOTE", db::FieldType::Int32, "NUMBER(8)"},
        {"Peso", db::FieldType::Double, "NUMBER(10,2)"}, {"DATA_PRODUCAO", db::FieldType::DateTime, "DATE"},
        {"SIGLA", db::FieldType::String, "VARCHAR2(4)"}, {"TOTAL", db::FieldType::Unknown, ""}};
    r.rows = {{qint64(1), 10.5, QString("2026-12-01 00:00:00"), QString("MI"), qint64(3)},
        {qint64(2), 20.25, QString("2026-12-02 06:00:00"), QVariant(), qint64(4)},
        {qint64(3), 30.0, QVariant(), QString("UE"), qint64(5)}};
    return r;
}

}  // namespace

TEST_F(DbFixture, AQueryOnAClosedConnectionOpensItAndRunsTheHookFirst)
{
    conn.setAfterConnect([](db::Connection &c) {
        db::Query setup(c);
        setup.setSql("SET ROLE QUELM_USER IDENTIFIED BY x");
        setup.execSQL();
        setup.setSql("BEGIN QUELM.SET_NLS_PARAMETERS; END;");
        setup.execSQL();
    });
    script().query = [](const QString &, const db::Params &) { return lots(); };
    EXPECT_FALSE(conn.isOpen());
    db::Query q(conn);
    q.setSql("SELECT * FROM LOTES");
    q.open();
    EXPECT_TRUE(conn.isOpen());
    EXPECT_EQ(script().log,
        (QStringList{"connect as ana", "exec: SET ROLE QUELM_USER IDENTIFIED BY x",
            "exec: BEGIN QUELM.SET_NLS_PARAMETERS; END;", "open: SELECT * FROM LOTES"}));
    // An open connection does not connect again.
    q.open();
    conn.open();
    EXPECT_EQ(script().log.count("connect as ana"), 1);
}

TEST_F(DbFixture, AFailingHookLeavesTheConnectionClosedAndTheErrorWhole)
{
    int runs = 0;
    conn.setAfterConnect([&](db::Connection &c) {
        ++runs;
        db::Query setup(c);
        setup.setSql("SET ROLE QUELM_USER IDENTIFIED BY wrong");
        setup.execSQL();
    });
    script().exec = [](const QString &, const db::Params &) {
        throw db::DbError("ORA-01979: missing or invalid password for role 'QUELM_USER'", 1979);
    };
    db::Query q(conn);
    q.setSql("SELECT 1 FROM DUAL");
    try {
        q.open();
        FAIL() << "open succeeded";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.oraCode(), 1979);
        EXPECT_EQ(e.message(), "ORA-01979: missing or invalid password for role 'QUELM_USER'");
    }
    EXPECT_FALSE(conn.isOpen());
    EXPECT_FALSE(q.isOpen());
    EXPECT_EQ(script().log.last(), "close");
    // The next query tries a fresh session, hook included.
    script().exec = [](const QString &, const db::Params &) {};
    q.open();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(conn.isOpen());
}

TEST_F(DbFixture, ALoginFailureLeavesTheConnectionClosed)
{
    script().connectFailures = 1;
    EXPECT_THROW(conn.open(), db::DbError);
    EXPECT_FALSE(conn.isOpen());
    conn.open();
    EXPECT_TRUE(conn.isOpen());
}

TEST_F(DbFixture, UnknownDriverIsAClearError)
{
    conn.params().set("DriverID", "Nope");
    try {
        conn.open();
        FAIL();
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().contains("Nope"));
    }
}

TEST_F(DbFixture, QueryLinesParamsCursorAndTypedReads)
{
    db::Params seen;
    script().query = [&](const QString &, const db::Params &p) {
        seen = p;
        return lots();
    };
    db::Query q(conn);
    q.setSql("SELECT *\nFROM (SELECT 1 FROM DUAL)\n/* Clausula WHERE */\n/* Clausula ORDER BY */");
    const int where = q.findLine("/* Clausula WHERE */");
    ASSERT_EQ(where, 2);
    q.sql().insert(where + 1, " WHERE SIGLA = :SIGLA");
    EXPECT_EQ(q.findLine("/* Clausula ORDER BY */"), 4);
    q.sql().removeAt(4);
    EXPECT_EQ(q.findLine("ORDER BY"), -1);
    q.params().setText("sigla", "MI");
    q.open();
    EXPECT_EQ(script().log.last(),
        "open: SELECT *\nFROM (SELECT 1 FROM DUAL)\n/* Clausula WHERE */\n WHERE SIGLA = :SIGLA");
    EXPECT_EQ(seen.value("SIGLA"), db::TaggedValue::fromText("MI"));

    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(q.fieldByName("id_lote").asInt32(), 1);
    EXPECT_EQ(q.fieldByName("PESO").asDouble(), 10.5);
    EXPECT_EQ(q.fieldByName("Data_Producao").asDateTime(), db::wallClock(QDate(2026, 12, 1)));
    EXPECT_EQ(q.fieldByName("Total").type(), db::FieldType::Int64);  // decided by the first value
    q.next();
    EXPECT_TRUE(q.fieldByName("SIGLA").isNull());
    q.next();
    EXPECT_TRUE(q.fieldByName("DATA_PRODUCAO").isNull());
    EXPECT_FALSE(q.eof());
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recNo(), 3);
    EXPECT_THROW(q.fieldByName("NO_SUCH"), db::DbError);
    q.close();
    EXPECT_THROW(q.fieldByName("SIGLA"), db::DbError);
}

TEST_F(DbFixture, AnEmptyResultIsEofAtOnce)
{
    db::Query q(conn);
    q.setSql("SELECT 1 FROM DUAL WHERE 1 = 0");
    q.open();
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.isEmpty());
}

TEST_F(DbFixture, ClosingTheConnectionClosesItsQueriesAndDestroyingItDetachesThem)
{
    script().query = [](const QString &, const db::Params &) { return lots(); };
    auto c = std::make_unique<db::Connection>();
    c->params().set("DriverID", "Fake");
    db::Query q(*c);
    q.setSql("SELECT 1");
    q.open();
    c->close();
    EXPECT_FALSE(q.isOpen());
    q.open();  // opens the connection again
    EXPECT_TRUE(c->isOpen());
    c.reset();
    EXPECT_FALSE(q.isOpen());
    EXPECT_EQ(q.connection(), nullptr);
    EXPECT_THROW(q.open(), db::DbError);
}

TEST_F(DbFixture, ClientDatasetNavigatesEditsAndReopensWithNewParams)
{
    script().query = [](const QString &, const db::Params &p) {
        FakeResult r = lots();
        r.rows = r.rows.mid(0, int(p.value("N").toInt64()));
        return r;
    };
    db::Query q(conn);
    q.setSql("SELECT * FROM LOTES WHERE ROWNUM <= :N");
    q.params().setInt32("N", 3);
    db::ClientDataset cds(q);
    cds.open();
    EXPECT_FALSE(q.isOpen());  // the provider's cursor is released once loaded
    ASSERT_EQ(cds.recordCount(), 3);
    EXPECT_EQ(cds.recNo(), 1);
    EXPECT_TRUE(cds.bof());
    cds.last();
    EXPECT_EQ(cds.recNo(), 3);
    EXPECT_EQ(cds.fieldByName("sigla").asString(), "UE");
    cds.next();
    EXPECT_TRUE(cds.eof());
    EXPECT_EQ(cds.recNo(), 3);
    cds.prior();
    EXPECT_FALSE(cds.eof());
    EXPECT_EQ(cds.recNo(), 2);
    cds.prior();
    cds.prior();
    EXPECT_TRUE(cds.bof());
    EXPECT_EQ(cds.recNo(), 1);

    // In-memory edit: cancel drops it, post keeps it, moving posts it.
    cds.edit();
    cds.setFieldValue("SIGLA", "XX");
    EXPECT_EQ(cds.fieldByName("SIGLA").asString(), "XX");
    cds.cancel();
    EXPECT_EQ(cds.fieldByName("SIGLA").asString(), "MI");
    cds.setFieldValue("sigla", "S");
    cds.post();
    cds.setRecNo(2);
    cds.setFieldValue("SIGLA", "T");
    cds.first();
    EXPECT_FALSE(cds.isEditing());
    EXPECT_EQ(cds.valueAt(0, cds.fieldIndex("SIGLA")).toString(), "S");
    EXPECT_EQ(cds.valueAt(1, cds.fieldIndex("SIGLA")).toString(), "T");
    EXPECT_THROW(cds.setFieldValue("NO_SUCH", 1), db::DbError);
    EXPECT_THROW(cds.setRecNo(4), db::DbError);

    // Re-bind and reopen: fresh rows, edits gone.
    cds.close();
    EXPECT_FALSE(cds.isOpen());
    EXPECT_THROW(cds.fieldByName("SIGLA"), db::DbError);
    cds.params().setInt32("N", 1);
    cds.open();
    EXPECT_EQ(cds.recordCount(), 1);
    EXPECT_EQ(cds.fieldByName("SIGLA").asString(), "MI");
    cds.params().setInt32("N", 0);
    cds.reopen();
    EXPECT_TRUE(cds.isEmpty());
    EXPECT_TRUE(cds.eof());
    EXPECT_EQ(cds.recNo(), 0);
    EXPECT_THROW(cds.edit(), db::DbError);
}

TEST_F(DbFixture, AFailingProviderLeavesTheDatasetClosed)
{
    script().query = [](const QString &, const db::Params &) -> FakeResult {
        throw db::DbError("ORA-00942: table or view does not exist", 942);
    };
    db::Query q(conn);
    q.setSql("SELECT * FROM NADA");
    db::ClientDataset cds(q);
    EXPECT_THROW(cds.open(), db::DbError);
    EXPECT_FALSE(cds.isOpen());
    db::ClientDataset orphan;
    EXPECT_THROW(orphan.open(), db::DbError);
}
