// Session objects: staging rows, company, date format, permitted companies,
// binding, column types and the traceability-code functions.
#include "server_fixture.h"

#include "plantdb/traceability_code.h"

#include "db/wall_clock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <thread>

using namespace plantdbtest;

namespace {

// Builds a connection that is not yet open; the tests run their queries on it directly. The
// after-connect callback prepares the session with the role password and the given default
// company, which is 1 when none is given.
std::unique_ptr<db::Connection> connect(const QString &user, const QString &password, double company = 1)
{
    auto c = std::make_unique<db::Connection>();
    c->params() = params(PlantFile::shared().path(), user, password);
    c->setAfterConnect([company](db::Connection &cn) { prepareSession(cn, Logins::rolePassword, company); });
    return c;
}

// Only the column name is pasted into the SQL text. The key and the value are bound, so the value
// keeps the type of its TaggedValue.
void stage(db::Connection &c, int key, const db::TaggedValue &value, const char *column)
{
    db::Query q(c);
    q.sql() << "INSERT INTO QUELM.CLAUSULA_IN ( CHAVE , " << QString::fromLatin1(column) + " ) "
            << "VALUES ( :CHAVE , :DADOS )";
    q.params().setInt32("CHAVE", key).set("DADOS", value);
    q.execSQL();
}

// Reads every row of the query and returns the field as text. A query with no rows gives an empty
// list.
QStringList column(db::Connection &c, const QString &sql, const QString &field)
{
    db::Query q(c);
    q.setSql(sql);
    QStringList out;
    for (q.open(); !q.eof(); q.next())
        out << q.fieldByName(field).asString();
    return out;
}

}  // namespace

TEST(ServerSession, StagingRowsArePrivateToEachConnectionAndOutliveEachStatement)
{
    auto ana = connect("ana", Logins::anaPassword);
    auto bruno = connect("bruno", Logins::brunoPassword, 3);
    stage(*ana, 1, db::TaggedValue::fromInt32(101), "NUMERO");
    stage(*ana, 3, db::TaggedValue::fromText("MI"), "CARACTER");
    // Bruno stages the same key 1 as ana. The two reads that follow show each session sees only
    // its own row.
    stage(*bruno, 1, db::TaggedValue::fromFloat64(202), "NUMERO");
    const QString byKey = "SELECT NUMERO, CARACTER FROM QUELM.CLAUSULA_IN WHERE CHAVE = 1";
    EXPECT_EQ(column(*ana, byKey, "NUMERO"), QStringList{"101"});
    EXPECT_EQ(column(*bruno, byKey, "NUMERO"), QStringList{"202"});

    // Clearing one key in one session touches nothing else.
    db::Query del(*bruno);
    del.setSql("DELETE QUELM.CLAUSULA_IN WHERE CHAVE = :Chave");
    del.params().setInt32("Chave", 1);
    // execSQL returns the number of rows affected. The count is 1 because ana's row with the same
    // key is out of bruno's reach.
    EXPECT_EQ(del.execSQL(), 1);
    EXPECT_TRUE(column(*bruno, byKey, "NUMERO").isEmpty());
    EXPECT_EQ(column(*ana, byKey, "NUMERO"), QStringList{"101"});
    EXPECT_EQ(column(*ana, "SELECT CARACTER FROM QUELM.CLAUSULA_IN WHERE CHAVE = 3", "CARACTER"),
        QStringList{"MI"});

    // A new session starts empty.
    ana->close();
    EXPECT_TRUE(column(*ana, byKey, "NUMERO").isEmpty());
}

TEST(ServerSession, ABatchInsertsEveryRowOrNone)
{
    auto ana = connect("ana", Logins::anaPassword);
    db::Query insert(*ana);
    insert.setSql("INSERT INTO QUELM.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )");
    // Each call builds the parameters of one row under key 6, so the rows differ only in their
    // value.
    auto row = [](int value) {
        db::Params p;
        p.setInt32("CHAVE", 6).setInt32("DADOS", value);
        return p;
    };
    const QString byKey = "SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 6 ORDER BY ROWID";
    // execBatch returns how many rows it inserted. Ordering by ROWID shows the rows kept the batch
    // order 3, 1, 2, not sorted values.
    EXPECT_EQ(insert.execBatch({row(3), row(1), row(2)}), 3);
    EXPECT_EQ(column(*ana, byKey, "NUMERO"), (QStringList{"3", "1", "2"}));

    // A row that fails takes the rows before it back out; the session goes on.
    db::Params unbound;
    // DADOS is never set, so the third row of the next batch fails to bind.
    unbound.setInt32("CHAVE", 6);
    EXPECT_THROW(insert.execBatch({row(4), row(5), unbound}), db::DbError);
    // Rows 4 and 5 were inserted before the failure, yet they are absent: the whole batch was
    // undone.
    EXPECT_EQ(column(*ana, byKey, "NUMERO"), (QStringList{"3", "1", "2"}));
    EXPECT_EQ(insert.execBatch({row(7)}), 1);
    EXPECT_EQ(column(*ana, byKey, "NUMERO"), (QStringList{"3", "1", "2", "7"}));
    // An empty batch inserts nothing and returns 0 without failing.
    EXPECT_EQ(insert.execBatch({}), 0);
}

TEST(ServerSession, TheCompanyIsPerSessionAndReadBackWhole)
{
    // The same login holds two sessions at once, with companies 2 and 0.
    auto one = connect("ana", Logins::anaPassword, 2);
    auto two = connect("ana", Logins::anaPassword, 0);
    const QString sql = "select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual";
    EXPECT_EQ(column(*one, sql, "EMPRESA"), QStringList{"2"});
    EXPECT_EQ(column(*two, sql, "EMPRESA"), QStringList{"0"});
    db::Query set(*two);
    set.setSql("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;");
    // The company is passed as a float. Reading it back as an int gives 1, so a whole float is
    // accepted as a company code.
    set.params().setFloat("empresa", 1.0);
    set.execSQL();
    db::Query get(*two);
    get.setSql(sql);
    get.open();
    EXPECT_EQ(get.fieldByName("EMPRESA").asInt32(), 1);
    // Changing the company in session two leaves session one as it was.
    EXPECT_EQ(column(*one, sql, "EMPRESA"), QStringList{"2"});
}

// SET_EMPRESA takes only a company the login is permitted (or 0, none, or
// NULL); anything else is refused with an error and the session keeps the
// company it had.
TEST(ServerSession, ACompanyOutsideThePermittedOnesIsRefused)
{
    auto ana = connect("ana", Logins::anaPassword, 1);
    const QString get = "select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual";
    // Ana may use companies 1 and 2, as the next test shows, so 3 is bruno's. 4294967297 is 2^32 +
    // 1, which would become 1, a permitted company, if it were cut to 32 bits. It must still be
    // refused.
    const struct {
        const char *name;
        db::TaggedValue company;
        int oraCode;  // 0: accepted
    } cases[] = {
        {"permitted", db::TaggedValue::fromFloat64(2), 0},
        {"none", db::TaggedValue::fromFloat64(0), 0},
        {"another login's company", db::TaggedValue::fromFloat64(3), 20001},
        {"no such company", db::TaggedValue::fromInt32(999), 20001},
        {"not whole", db::TaggedValue::fromFloat64(1.5), 20001},
        {"past 32 bits", db::TaggedValue::fromFloat64(4294967297.0), 20001},
        {"infinite", db::TaggedValue::fromFloat64(std::numeric_limits<double>::infinity()), 6502},
        {"text", db::TaggedValue::fromText("um"), 6502},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // value(0) gives an empty string when there is no row, so before can be compared even
        // then.
        const QString before = column(*ana, get, "EMPRESA").value(0);
        db::Query set(*ana);
        set.setSql("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;");
        set.params().set("empresa", c.company);
        try {
            set.execSQL();
            EXPECT_EQ(c.oraCode, 0);
        } catch (const db::DbError &e) {
            // Refusals of the value itself give 20001. A value that cannot be a number at all,
            // infinity or text, gives 6502.
            EXPECT_EQ(e.oraCode(), c.oraCode) << e.what();
            if (c.oraCode == 20001) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("não permitida para o usuário ANA")))
                    << e.what();
            }
            // After any error the company read back must equal the one held before the call.
            EXPECT_EQ(column(*ana, get, "EMPRESA").value(0), before);
        }
    }
    // The default company of a new session goes through the same check.
    auto refused = connect("bruno", Logins::brunoPassword, 1);
    try {
        column(*refused, get, "EMPRESA");
        ADD_FAILURE() << "a session opened on a company its login may not see";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.oraCode(), 20001) << e.what();
    }
    // A failed preparation must leave the connection closed, not half usable.
    EXPECT_FALSE(refused->isOpen());
}

TEST(ServerSession, PermittedCompaniesFollowTheLogin)
{
    auto ana = connect("ana", Logins::anaPassword);
    // The login is given in upper case here and still resolves to bruno's companies, so it is
    // matched without regard to case.
    auto bruno = connect("BRUNO", Logins::brunoPassword, 3);
    const QString sql = "SELECT CODIGO_EMPRESA FROM QUELM.EMPRESAS_PERMITIDAS ORDER BY CODIGO_EMPRESA";
    EXPECT_EQ(column(*ana, sql, "CODIGO_EMPRESA"), (QStringList{"1", "2"}));
    EXPECT_EQ(column(*bruno, sql, "CODIGO_EMPRESA"), QStringList{"3"});
}

TEST(ServerSession, LoginTablesStayOutOfReachAfterTheRole)
{
    auto ana = connect("ana", Logins::anaPassword);
    db::Query q(*ana);
    // sys__users keeps password hashes. Once the session has taken its role, even a plain read of
    // that table must fail.
    q.setSql("SELECT password_hash FROM sys__users");
    EXPECT_THROW(q.open(), db::DbError);
    q.setSql("SELECT CODIGO_EMPRESA FROM QUELM.EMPRESAS_PERMITIDAS");
    q.open();
    EXPECT_FALSE(q.eof());
}

TEST(ServerSession, ANameUsedTwiceTakesOneValue)
{
    auto ana = connect("ana", Logins::anaPassword);
    db::Query q(*ana);
    // :EMP appears twice. DECODE with 0 compares every row's company to itself, so 0 lists all
    // companies, and any other value lists only that company.
    q.sql() << "SELECT CODIGO_EMPRESA FROM QUELM_FIS.EMPRESA"
            << " WHERE CODIGO_EMPRESA = DECODE(:EMP, 0, CODIGO_EMPRESA, :EMP)"
            << " ORDER BY CODIGO_EMPRESA";
    // The name is set in lower case, and one value binds both upper-case uses.
    q.params().setInt32("emp", 2);
    QStringList got;
    for (q.open(); !q.eof(); q.next())
        got << q.fieldByName("codigo_empresa").asString();
    EXPECT_EQ(got, QStringList{"2"});
    q.params().setInt32("EMP", 0);
    got.clear();
    for (q.open(); !q.eof(); q.next())
        got << q.fieldByName("codigo_empresa").asString();
    EXPECT_EQ(got, (QStringList{"1", "2", "3"}));
    // With no parameters left, opening must fail with ORA-01008, the not-all-variables-bound
    // error, rather than treating :EMP as NULL.
    q.params().clear();
    try {
        q.open();
        ADD_FAILURE() << "opened with an unbound name";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.oraCode(), 1008);
    }
}

TEST(ServerSession, ColumnsAreTypedByTheirDeclaredOracleTypes)
{
    auto ana = connect("ana", Logins::anaPassword);
    // A date and time is staged so the DATA column can be read back below with its type.
    stage(*ana, 4, db::TaggedValue::fromDateTime(QDateTime(QDate(2026, 12, 15), QTime(6, 7, 8))), "DATA");
    db::Query q(*ana);
    q.setSql(
        "SELECT CODIGO_EMPRESA, SIF, RAZAO_SOCIAL, LOGOTIPO FROM QUELM_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");
    q.open();
    EXPECT_EQ(q.fieldByName("CODIGO_EMPRESA").type(), db::FieldType::Int64);  // NUMBER(10)
    EXPECT_EQ(q.fieldByName("SIF").type(), db::FieldType::Int32);             // NUMBER(6)
    EXPECT_EQ(q.fieldByName("RAZAO_SOCIAL").type(), db::FieldType::String);
    EXPECT_EQ(q.fieldByName("LOGOTIPO").type(), db::FieldType::Blob);
    EXPECT_TRUE(q.fieldByName("LOGOTIPO").isNull());
    q.setSql("SELECT CHAVE, DATA FROM QUELM.CLAUSULA_IN WHERE CHAVE = 4");
    q.open();
    EXPECT_EQ(q.fieldByName("DATA").type(), db::FieldType::DateTime);
    EXPECT_EQ(q.fieldByName("DATA").asDateTime(), db::wallClock(QDate(2026, 12, 15), QTime(6, 7, 8)));
    // CHAVE was staged from an int32, yet it comes back as Int64, the type of its declared column.
    EXPECT_EQ(q.fieldByName("CHAVE").type(), db::FieldType::Int64);  // NUMBER(10)
}

TEST(ServerSession, TraceabilityFunctionsInStatements)
{
    auto ana = connect("ana", Logins::anaPassword);
    db::Query q(*ana);
    q.sql()
        << "SELECT QUELM_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(E.CODIGO_EMPRESA, E.SIF, :DIA) COD,"
        << "       QUELM_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(E.CODIGO_EMPRESA, :GUARDADO) REF"
        << "  FROM QUELM_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :EMP";
    // Company 1's row gives the SIF passed as 1234 to the expected code below. :EMP filters the
    // row, and the stored code is reformatted for company 1.
    q.params()
        .setDateTime("DIA", QDateTime(QDate(2026, 12, 15), QTime(0, 0)))
        .setText("GUARDADO", "4321151226")
        .setInt32("EMP", 1);
    q.open();
    EXPECT_EQ(
        q.fieldByName("COD").asString(), *plantdb::formatTraceabilityCode(1, 1234, QDate(2026, 12, 15)));
    EXPECT_EQ(q.fieldByName("REF").asString(), *plantdb::reformatTraceabilityCode(1, "4321151226"));
    q.params().setInt32("EMP", 3);  // no inspection number: no code
    q.open();
    EXPECT_TRUE(q.fieldByName("COD").isNull());
}

TEST(TraceabilityCode, FormatIsDeterministicWithACheckDigit)
{
    // The code is built from the SIF padded to four digits, the date as ddMMyy, the company padded
    // to two digits and a check digit. The line below shows the same layout for company 7, SIF 56.
    EXPECT_EQ(plantdb::formatTraceabilityCode(1, 1234, QDate(2026, 12, 15)), QString("1234-151226-01-9"));
    EXPECT_EQ(plantdb::formatTraceabilityCode(7, 56, QDate(2026, 1, 2)),
        plantdb::formatTraceabilityCode(7, 56, QDate(2026, 1, 2)));
    EXPECT_TRUE(plantdb::formatTraceabilityCode(7, 56, QDate(2026, 1, 2))->startsWith("0056-020126-07-"));
    // With no SIF or with an invalid date, no code is produced.
    EXPECT_FALSE(plantdb::formatTraceabilityCode(1, std::nullopt, QDate(2026, 1, 2)));
    EXPECT_FALSE(plantdb::formatTraceabilityCode(1, 1234, QDate()));
    // Stored forms all come back in full form for the company asked.
    const QString full = *plantdb::formatTraceabilityCode(2, 1234, QDate(2026, 12, 15));
    // Each stored form is trimmed and expanded to company 2's code. The company comes from the
    // argument, even for the full form that ends in -01.
    for (const char *stored : {"1234151226", "1234-151226", " 1234-151226 ", "1234-151226-01-9"})
        EXPECT_EQ(plantdb::reformatTraceabilityCode(2, stored), full) << stored;
    // Text not shaped like a code is returned only trimmed.
    EXPECT_EQ(plantdb::reformatTraceabilityCode(2, " LOTE ANTIGO 7 "), QString("LOTE ANTIGO 7"));
    // 31/13/26 is not a date, so the text is returned as it was, not as a code.
    EXPECT_EQ(plantdb::reformatTraceabilityCode(2, "1234-311326"), QString("1234-311326"));  // no such date
    // A value made only of spaces has no code at all.
    EXPECT_FALSE(plantdb::reformatTraceabilityCode(2, "  "));
    EXPECT_EQ(plantdb::traceabilityCheckDigit("0"), 0);
}

// SQLite's own limits and faults reach the user in Oracle's terms, never as
// SQLite's raw English text.
TEST(ServerSession, SqlitesLimitsSpeakOracle)
{
    auto ana = connect("ana", Logins::anaPassword);
    // Columns C0 to C1000 make 1001 columns, one more than Oracle's limit of 1000.
    QString manyColumns = "SELECT 1 C0";
    for (int i = 1; i <= 1000; ++i)
        manyColumns += QStringLiteral(", 1 C%1").arg(i);
    QString dateChain = "SELECT SYSDATE";
    // A chain of 60 additions nests deeply enough for SQLite's parser to refuse it. No Oracle code
    // fits that case, so oraCode is expected to be 0 with a message of its own.
    for (int i = 0; i < 60; ++i)
        dateChain += " + 1";
    const struct {
        const char *name;
        QString sql;
        int oraCode;
        const char *text;
    } cases[] = {
        {"too many columns", manyColumns + " FROM DUAL", 1792, "ORA-01792: maximum number of columns"},
        {"nesting only SQLite's parser sees", dateChain + " D FROM DUAL", 0, "Comando SQL complexo demais"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::Query q(*ana);
        q.setSql(c.sql);
        try {
            q.open();
            ADD_FAILURE() << "opened";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.oraCode(), c.oraCode) << e.what();
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.text))) << e.what();
            EXPECT_FALSE(e.message().contains(QLatin1String("parser stack overflow"))) << e.what();
            EXPECT_FALSE(e.message().contains(QLatin1String("too many columns in result set"))) << e.what();
        }
    }
}

// A page damaged past the ones a session reads at its start shows when a
// statement reaches it: ORA-01578, not "database disk image is malformed".
TEST(ServerSession, ADamagedPageReadLaterIsNamedAsDamage)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("plant.db");
    ASSERT_TRUE(QFile::copy(PlantFile::shared().path(), copy));
    // The root page and the page size are read from the copy itself, so the offset below follows
    // this file's layout.
    qint64 rootPage = 0, pageSize = 0;
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(copy.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db,
            "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema "
            "WHERE name = 'quelm_fis__empresa'",
            -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        rootPage = sqlite3_column_int64(st, 0);
        pageSize = sqlite3_column_int64(st, 1);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Pages are numbered from 1, so page N starts at (N - 1) × page size. For example, root
        // page 5 with 4096-byte pages starts at byte 16384.
        ASSERT_TRUE(f.seek((rootPage - 1) * pageSize));
        // The whole root page of the table is overwritten with one repeated byte.
        f.write(QByteArray(int(pageSize), '\x55'));
    }
    db::Connection c;
    c.params() = params(copy, "ana", Logins::anaPassword);
    c.setAfterConnect([](db::Connection &conn) { prepareSession(conn); });
    db::Query q(c);
    q.setSql("SELECT RAZAO_SOCIAL FROM QUELM_FIS.EMPRESA");
    try {
        // The session opens normally because its first pages are intact. The damage must show only
        // while the rows are being read.
        for (q.open(); !q.eof(); q.next()) {}
        ADD_FAILURE() << "read a damaged page";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.oraCode(), 1578) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("danificado"))) << e.what();
    }
}

// Cancel from another thread stops a statement that would run for hours: it
// fails with ORA-01013, and the same session answers the next statement.
TEST(ServerSession, AQueryOpenedAgainStartsOverWithItsNewBinds)
{
    auto ana = connect("ana", Logins::anaPassword);
    // Key 5 holds 1, 2 and 3, and key 6 holds 9, so each bind gives a different result.
    for (int n : {1, 2, 3})
        stage(*ana, 5, db::TaggedValue::fromInt32(n), "NUMERO");
    stage(*ana, 6, db::TaggedValue::fromInt32(9), "NUMERO");
    db::Query q(*ana);
    q.setSql("SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = :C ORDER BY NUMERO");
    // Binds the key, reads every row and then closes, so each call starts from a closed query.
    const auto rows = [&q](const db::TaggedValue &key) {
        q.params().set("C", key);
        QStringList out;
        for (q.open(); !q.eof(); q.next())
            out << q.fieldByName("NUMERO").asString();
        q.close();
        return out;
    };
    // Left after its first row, then opened again: from the start.
    q.params().setInt32("C", 5);
    q.open();
    EXPECT_EQ(q.fieldByName("NUMERO").asString(), "1");
    q.close();
    EXPECT_EQ(rows(db::TaggedValue::fromInt32(5)), QStringList({"1", "2", "3"}));
    EXPECT_EQ(rows(db::TaggedValue::fromInt32(6)), QStringList{"9"});
    // A NULL key matches no row, because = NULL is never true.
    EXPECT_TRUE(rows(db::TaggedValue::null()).isEmpty());
    EXPECT_EQ(rows(db::TaggedValue::fromInt32(5)), QStringList({"1", "2", "3"}));
}

TEST(ServerSession, CancelStopsARunningStatementAndTheSessionGoesOn)
{
    auto ana = connect("ana", Logins::anaPassword);
    db::Query insert(*ana);
    insert.setSql("INSERT INTO QUELM.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( 9 , :N )");
    // 200 rows under key 9 make up the table that the cross join below multiplies.
    std::vector<db::Params> rows(200);
    for (int i = 0; i < 200; ++i)
        rows[std::size_t(i)].setInt32("N", i);
    insert.execBatch(rows);

    std::mutex lock;
    std::condition_variable ended;
    int oraCode = -1;
    bool finished = false;
    // The five-way cross join below has 200^5 = 3.2 × 10^11 combinations.
    std::thread running([&] {
        // 200^5 combinations: far beyond any deadline below.
        db::Query q(*ana);
        q.setSql("SELECT COUNT(*) N FROM QUELM.CLAUSULA_IN a, QUELM.CLAUSULA_IN b, QUELM.CLAUSULA_IN c, "
                 "QUELM.CLAUSULA_IN d, QUELM.CLAUSULA_IN e");
        // code stays 0 if open returns normally, which the check below counts as a failure of the
        // cancel.
        int code = 0;
        try {
            q.open();
        } catch (const db::DbError &e) {
            code = e.oraCode();
        }
        // The code and the flag are set under the lock, so the waiting predicate sees both
        // together.
        const std::lock_guard guard(lock);
        oraCode = code;
        finished = true;
        ended.notify_all();
    });
    // One cancel, whether it lands before the statement starts or while it
    // runs: it stands until cleared.
    ana->cancel();
    bool stopped = false;
    {
        std::unique_lock guard(lock);
        // wait_for with a predicate returns false only after 20 seconds pass without finished
        // being set.
        stopped = ended.wait_for(guard, std::chrono::seconds(20), [&] { return finished; });
    }
    if (!stopped) {
        ADD_FAILURE() << "the statement went on after the cancel";
        std::abort();  // a thread still running hours of work: nothing else can be told
    }
    running.join();
    EXPECT_EQ(oraCode, 1013);
    // The cancel stands for the next statement too, until the run clears it.
    EXPECT_THROW(column(*ana, "SELECT COUNT(*) N FROM QUELM.CLAUSULA_IN WHERE CHAVE = 9", "N"), db::DbError);
    ana->clearCancel();
    EXPECT_EQ(
        column(*ana, "SELECT COUNT(*) N FROM QUELM.CLAUSULA_IN WHERE CHAVE = 9", "N"), QStringList{"200"});
}
