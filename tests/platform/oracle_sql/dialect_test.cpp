// Date arithmetic, text-to-number conversion, rounding of dates and the range
// of numbers, each case with the value or the error Oracle gives. Dates come
// from a DATE column, from bound date parameters (the storage form the data
// layer binds) and from SYSDATE.
#include "fixture.h"
#include "target_db.h"

#include <oracle_sql/positional_binds.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <functional>

namespace oracle_sql::testing {
namespace {

struct Case {
    const char *expression;
    const char *expected;  // the value (NULL "~", a REAL with a trailing "r") or the error
};

const Case kCases[] = {
    // date +/- number is a date, for a bound date too.
    {":d - 1", "2025-01-01 00:00:00"},
    {":d + 1.5", "2025-01-03 12:00:00"},
    {"1 + :d", "2025-01-03 00:00:00"},
    {"DATA - 1", "2025-01-01 12:00:00"},
    {"DATA + :n", "2025-01-04 12:00:00"},
    {"CASE WHEN DATA > :d - 1 THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN DATA < :d - 1 THEN 1 ELSE 0 END", "0"},
    {"TO_CHAR(:d - 1, 'DD/MM/YYYY')", "01/01/2025"},
    // date - date is a number of days.
    {":d - :e", "8"},
    {"DATA - :d", "0.5r"},
    {"DATA - TO_DATE('01/01/2025')", "1.5r"},
    // What Oracle refuses.
    {"DATA + DATA", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
    {":d + :e", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
    {"SYSDATE * 2", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
    {"DATA / 2", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
    {":d * 2", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
    {"1 - DATA", "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
    {"1 - :d", "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
    {"SYSDATE - 'abc'", "ORA-01722: invalid number"},
    // A text compared with a number is read as a number, whatever gives the
    // text; SQLite would compare the two as texts.
    {"CASE WHEN SUBSTR(CARACTER, 1, 2) < 100 THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN 100 > SUBSTR(CARACTER, 1, 2) THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN SUBSTR(CARACTER, 1, 2) BETWEEN 9 AND 100 THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN SUBSTR(CARACTER, 1, 2) IN (12, 13) THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN NUMERO < SUBSTR(CARACTER, 1, 2) THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN '10' < 9 THEN 1 ELSE 0 END", "0"},
    {"CASE WHEN CARACTER = 12 THEN 1 ELSE 0 END", "ORA-01722: invalid number"},
    {"CASE WHEN SUBSTR(CARACTER, 3) >= NUMERO THEN 1 ELSE 0 END", "ORA-01722: invalid number"},
    {"CASE WHEN CARACTER = '12abc' THEN 1 ELSE 0 END", "1"},
    // So is a VARCHAR2 column compared with a parameter bound to a number
    // (SIGLA holds '01' and '2'); a text parameter compares as a text.
    {"(SELECT COUNT(*) FROM QUELM_PEC.DESTINO_ABATE U WHERE U.SIGLA = :u)", "1"},
    {"(SELECT COUNT(*) FROM QUELM_PEC.DESTINO_ABATE U WHERE U.SIGLA = 1)", "1"},
    {"(SELECT COUNT(*) FROM QUELM_PEC.DESTINO_ABATE U WHERE :n = U.SIGLA)", "1"},
    {"(SELECT COUNT(*) FROM QUELM_PEC.DESTINO_ABATE U WHERE U.SIGLA IN (:u, 7))", "1"},
    {"(SELECT COUNT(*) FROM QUELM_PEC.DESTINO_ABATE U WHERE U.SIGLA = :w)", "0"},
    {"CASE WHEN CARACTER = :n THEN 1 ELSE 0 END", "ORA-01722: invalid number"},
    // A column tied to a text column, which meets a text parameter: the
    // sub-select the tie keeps to the constant never reads the text as a number.
    {"(SELECT COUNT(*) FROM QUELM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM T, QUELM_PEC.DESTINO_ABATE U "
     "WHERE T.BANDA = U.SIGLA AND U.SIGLA = :w AND T.BANDA IN "
     "(SELECT B.BANDA FROM QUELM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM B))",
        "0"},
    {"(SELECT COUNT(*) FROM QUELM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM T, QUELM_PEC.DESTINO_ABATE U "
     "WHERE T.BANDA = U.SIGLA AND U.SIGLA = :u AND T.BANDA IN "
     "(SELECT B.BANDA FROM QUELM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM B))",
        "1"},
    // MINUS is Oracle's set difference, without repeats.
    {"(SELECT COUNT(*) FROM (SELECT NUMERO FROM QUELM.CLAUSULA_IN MINUS SELECT 5 FROM DUAL))", "0"},
    {"(SELECT COUNT(*) FROM (SELECT NUMERO FROM QUELM.CLAUSULA_IN C, DUAL MINUS SELECT 6 FROM DUAL))", "1"},
    // A joined DISTINCT branch of a compound view keeps its column's type:
    // the number meets the text '05' as a number.
    {"(SELECT COUNT(*) FROM (SELECT DISTINCT C.NUMERO N FROM QUELM.CLAUSULA_IN C, QUELM.CLAUSULA_IN D "
     "UNION ALL SELECT 7 FROM DUAL) V WHERE V.N IN (SELECT '05' FROM DUAL))",
        "1"},
    // A text in arithmetic must read whole as a number.
    {"'12abc' + 1", "ORA-01722: invalid number"},
    {"CARACTER + 1", "ORA-01722: invalid number"},
    {"'12' + 1", "13"},
    {"' 2.5 ' * 2", "5"},
    {":n * 3", "6"},
    {":t + 1", "ORA-01722: invalid number"},
    // Unary minus reads a text or a parameter the same way.
    {"-'12abc'", "ORA-01722: invalid number"},
    {"-CARACTER", "ORA-01722: invalid number"},
    {"-:t", "ORA-01722: invalid number"},
    {"-'12'", "-12"},
    {"-' 2.5 '", "-2.5r"},
    {"-:n", "-2"},
    {"-NUMERO", "-5"},
    {"-(NULL)", "~"},
    {"-DATA", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
    {"-:d", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
    {"-TO_NUMBER('0')", "0"},
    {"NULL + :d", "~"},
    // TRUNC and ROUND of a date by their format models (17/05/2025 13:40 is a Saturday).
    {"TRUNC(:s, 'YYYY')", "2025-01-01 00:00:00"},
    {"ROUND(:s, 'YEAR')", "2025-01-01 00:00:00"},
    {"ROUND(TO_DATE('01/07/2025'), 'YYYY')", "2026-01-01 00:00:00"},
    {"TRUNC(:s, 'Q')", "2025-04-01 00:00:00"},
    {"ROUND(:s, 'Q')", "2025-07-01 00:00:00"},
    {"TRUNC(:s, 'MM')", "2025-05-01 00:00:00"},
    {"ROUND(:s, 'MM')", "2025-06-01 00:00:00"},
    {"ROUND(TO_DATE('15/05/2025'), 'MONTH')", "2025-05-01 00:00:00"},
    {"TRUNC(:s, 'WW')", "2025-05-14 00:00:00"},
    {"TRUNC(:s, 'IW')", "2025-05-12 00:00:00"},
    {"TRUNC(:s, 'DAY')", "2025-05-11 00:00:00"},
    {"ROUND(:s, 'DAY')", "2025-05-18 00:00:00"},
    {"TRUNC(:s)", "2025-05-17 00:00:00"},
    {"ROUND(:s)", "2025-05-18 00:00:00"},
    {"ROUND(:s, 'DD')", "2025-05-18 00:00:00"},
    {"TRUNC(:s, 'HH24')", "2025-05-17 13:00:00"},
    {"ROUND(:s, 'HH')", "2025-05-17 14:00:00"},
    {"ROUND(:s, 'MI')", "2025-05-17 13:40:00"},
    {"TRUNC(:s, 'CC')", "2001-01-01 00:00:00"},
    {"TRUNC(DATA, 'mm')", "2025-01-01 00:00:00"},
    {"TRUNC(:s, 'XX')", "ORA-01821: date format not recognized"},
    // Numbers past Oracle's range.
    {"TO_NUMBER('1e400')", "ORA-01426: numeric overflow"},
    {"TO_NUMBER('1e200')", "ORA-01426: numeric overflow"},
    {"TO_NUMBER('1e100') * TO_NUMBER('1e100')", "ORA-01426: numeric overflow"},
    {"1e400 + 0", "ORA-01426: numeric overflow"},
    {"TO_NUMBER('-1e125') / 1", "-1e+125r"},
    {"TO_NUMBER('1e-400')", "0"},
    // Numbers in texts and literals read in the C form whatever the C library's
    // locale is (a Brazilian one writes the decimals after a comma).
    {"ROUND(1.5)", "2"},
    {"TRUNC(2.75, 1)", "2.7r"},
    {"TO_NUMBER('1.5')", "1.5r"},
    {"1.5", "1.5r"},
    {"ROUND(-2.5) + TRUNC(-2.75, 1)", "-5.7r"},
    {"TO_CHAR(1520.654)", "1520.654"},
    {"TO_CHAR(0.5)", ".5"},
};

class DialectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.execute("BEGIN QUELM.SET_NLS_PARAMETERS; END;");
        db.exec("INSERT INTO temp.quelm__clausula_in (CHAVE, NUMERO, CARACTER, DATA) VALUES (1, 5, '12abc', "
                "'2025-01-02 12:00:00')");
        db.exec("INSERT INTO quelm_pec__destino_abate (ID_DESTINO_ABATE, SIGLA) VALUES (1, '01'), (2, '2')");
        db.exec("INSERT INTO quelm_pec__historico_abertura_camara_item (ID_HISTORICO_ABERTURA_CAMARA, BANDA) "
                "VALUES (1, 1), (1, 2)");
    }
    FixtureCatalog catalog;
    FixtureDb db{catalog};
};

// Where a plant on PostgreSQL does not give Oracle's answer yet, not
// compared there; each with the reason.
const char *const kNotYetOnPostgresql[] = {
    // orafce refuses the model with its own words (SQLSTATE 22007, which
    // other conversions share), not ORA-01821.
    "TRUNC(:s, 'XX')",
    // The exact value has 126 digits, more than psqlODBC announces for a
    // NUMERIC without precision.
    "TO_NUMBER('-1e125') / 1",
};

// The same rows on each target, written as Oracle statements.
class DialectTableTest : public ::testing::TestWithParam<Target> {
protected:
    void SetUp() override
    {
        db = openTarget(GetParam(), catalog);
        db->execute("BEGIN QUELM.SET_NLS_PARAMETERS; END;");
        db->execute("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO, CARACTER, DATA) VALUES (1, 5, '12abc', "
                    "TO_DATE('2025-01-02 12:00:00', 'YYYY-MM-DD HH24:MI:SS'))");
        db->execute("INSERT INTO QUELM_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA) VALUES (1, '01')");
        db->execute("INSERT INTO QUELM_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA) VALUES (2, '2')");
        for (int banda : {1, 2})
            db->execute("INSERT INTO QUELM_PEC.HISTORICO_ABERTURA_CAMARA_ITEM (ID_HISTORICO_ABERTURA_CAMARA, "
                        "BANDA) VALUES (1, :b)",
                {{"B", static_cast<long long>(banda)}});
    }
    FixtureCatalog catalog;
    std::unique_ptr<TargetDb> db;
};

TEST_P(DialectTableTest, DatesNumbersAndTextsAsOracleComputesThem)
{
    const Params params = {{"D", std::string("2025-01-02 00:00:00")},
        {"E", std::string("2024-12-25 00:00:00")}, {"S", std::string("2025-05-17 13:40:00")}, {"N", 2LL},
        {"T", std::string("abc")}, {"U", 1LL}, {"W", std::string("x")}};
    for (const Case &c : kCases) {
        std::string got;
        try {
            const std::string sql = std::string("SELECT ") + c.expression + " X FROM QUELM.CLAUSULA_IN";
            Params used;
            for (const auto &name : toPositionalBinds(sql).params)
                used[name] = params.at(name);
            Rows rows = db->query(sql, used);
            got = rows.size() == 1 ? rows[0] : "(rows: " + std::to_string(rows.size()) + ")";
        } catch (const std::exception &e) {
            got = e.what();
        }
        if (GetParam() == Target::Sqlite) {
            EXPECT_EQ(got, c.expected) << c.expression;
            continue;
        }
        if (std::find(std::begin(kNotYetOnPostgresql), std::end(kNotYetOnPostgresql),
                std::string_view(c.expression))
            == std::end(kNotYetOnPostgresql)) {
            EXPECT_TRUE(sameAnswer(c.expected, got))
                << c.expression << "\n  Oracle: " << c.expected << "\n  got:    " << got;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, DialectTableTest, ::testing::Values(Target::Sqlite, Target::Postgresql),
    [](const auto &info) { return targetName(info.param); });

// The text of the first column after each run of one prepared statement.
std::vector<std::string> twoRuns(sqlite3 *db, const char *sql, const std::function<void()> &between)
{
    sqlite3_stmt *st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    std::vector<std::string> values;
    for (int run = 0; run < 2; ++run) {
        if (run)
            between();
        EXPECT_EQ(sqlite3_step(st), SQLITE_ROW) << sqlite3_errmsg(db);
        values.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return values;
}

// SYSDATE and USER change from one run to the next: a prepared statement run
// again reads them again, and SQLite refuses them where it would keep one
// value for good, as it refuses every function it may not take for a
// function of its arguments alone.
TEST_F(DialectTest, SysdateAndUserAreReadOnEachRun)
{
    std::chrono::system_clock::time_point now = std::chrono::system_clock::from_time_t(1735787045);
    db.session().clock = [&now] { return now; };
    db.session().user = "OPERADOR";
    const std::string sysdate = db.sqlOf("SELECT SYSDATE FROM DUAL");
    auto dates = twoRuns(db.db(), sysdate.c_str(), [&now] { now += std::chrono::hours(25); });
    EXPECT_NE(dates[0], dates[1]);
    const std::string user = db.sqlOf("SELECT USER FROM DUAL");
    auto users = twoRuns(db.db(), user.c_str(), [this] { db.session().user = "CONFERENTE"; });
    EXPECT_EQ(users, (std::vector<std::string>{"OPERADOR", "CONFERENTE"}));
    for (const char *call : {"ORA_SYSDATE()", "ORA_USER()", "USER()"}) {
        try {
            db.exec(std::string("CREATE INDEX quelm__when ON quelm__clausula_in (") + call + ")");
            ADD_FAILURE() << call << " was taken for a deterministic function";
        } catch (const std::runtime_error &e) {
            EXPECT_NE(std::string(e.what()).find("non-deterministic functions prohibited"), std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
}  // namespace oracle_sql::testing
