// Oracle's meaning of single expressions, each with the value Oracle gives
// (rows print NULL as "~" and a REAL with a trailing "r").
#include "fixture.h"
#include "target_db.h"

#include <gtest/gtest.h>

namespace oracle_sql::testing {
namespace {

struct Case {
    const char *expression;
    const char *expected;  // or the error text
};

const Case kCases[] = {
    // '' is NULL; || skips NULL and gives NULL when empty.
    {"CASE WHEN '' IS NULL THEN 'nulo' END", "nulo"},
    {"NVL('', 'a')", "a"},
    {"NVL(NULL, 5)", "5"},
    {"'a' || NULL || 'b'", "ab"},
    {"NULL || ''", "~"},
    {"'x' || 0.5 || 3", "x.53"},
    // DECODE matches NULL with NULL and compares as its first search value's type.
    {"DECODE(NULL, NULL, 'nulo', 'outro')", "nulo"},
    {"DECODE(2, 1, 'um', 2, 'dois')", "dois"},
    {"DECODE(3, 1, 'um')", "~"},
    {"DECODE(3, 1, 'um', 'outro')", "outro"},
    {"DECODE('1', 1, 'numero')", "numero"},
    // Numbers written as Oracle writes them.
    {"TO_CHAR(0.5)", ".5"},
    {"TO_CHAR(-0.5)", "-.5"},
    {"TO_CHAR(10 / 4)", "2.5"},
    {"TO_CHAR(1.50)", "1.5"},
    {"TO_CHAR(3)", "3"},
    {"TO_CHAR(20.1, 'fm90.90')", "20.10"},
    {"TO_CHAR(5, 'fm90.90')", "5.00"},
    {"TO_CHAR(0.5, 'fm90.90')", "0.50"},
    {"TO_CHAR(-1.5, 'fm90.90')", "-1.50"},
    {"TO_CHAR(99.999, 'fm90.90')", "######"},
    {"TO_CHAR(100, 'fm90.90')", "######"},
    {"TO_CHAR(1.5, '90.90')", "  1.50"},
    {"TO_CHAR(1.5, 'fm99.99')", "1.5"},
    {"TO_CHAR(1234.5, 'fm9,990.00')", "1,234.50"},
    {"TO_CHAR(12, 'X9')", "ORA-01481: invalid number format model"},
    {"REPLACE(TO_CHAR(ROUND(20.105, 2), 'fm90.90'), '.', ',')", "20,11"},
    {"TO_NUMBER('12.50')", "12.5r"},
    {"TO_NUMBER(' 7 ')", "7"},
    {"TO_NUMBER('7a')", "ORA-01722: invalid number"},
    {"ROUND(3)", "3"},
    {"ROUND(2.5)", "3"},
    {"ROUND(-2.5)", "-3"},
    {"ROUND(2.675, 2)", "2.68r"},
    {"ROUND(1234.5678, -2)", "1200"},
    {"TRUNC(15.79, 1)", "15.7r"},
    {"TRUNC(-2.5)", "-2"},
    // '/' divides exactly; a zero divisor rejects the statement.
    {"10 / 4", "2.5r"},
    {"10 / 5", "2"},
    {"7 / NULL", "~"},
    {"1 / 0", "ORA-01476: divisor is equal to zero"},
    // NULLIF gives NULL for equal values, so a zero divisor can become NULL.
    {"NULLIF(0, 0)", "~"},
    {"NULLIF(3, 0)", "3"},
    {"NULLIF(0.0, 0)", "~"},
    {"10 / NULLIF(0, 0)", "~"},
    {"10 / NULLIF(4, 0)", "2.5r"},
    {"MOD(7, 3)", "1"},
    // Dates: stored "YYYY-MM-DD HH:MM:SS", read and written through format models.
    {"SYSDATE", "2024-03-15 14:30:05"},
    {"TRUNC(SYSDATE)", "2024-03-15 00:00:00"},
    {"TO_DATE('31/12/2023 23:59:58', 'DD/MM/YYYY HH24:MI:SS')", "2023-12-31 23:59:58"},
    {"TO_DATE('05/03/2024')", "2024-03-05 00:00:00"},
    {"TO_DATE('5-3-24', 'DD/MM/RR')", "2024-03-05 00:00:00"},
    {"TO_DATE('2024-02-30', 'YYYY-MM-DD')",
        "ORA-01847: day of month must be between 1 and last day of month"},
    {"TO_DATE('13/13/2024')", "ORA-01843: not a valid month"},
    {"TO_DATE('05/03/2024 10')", "ORA-01830: date format picture ends before converting entire input string"},
    {"TO_DATE('aa/03/2024')", "ORA-01858: a non-numeric character was found where a numeric was expected"},
    {"TRUNC(TO_DATE('05/03/2024 18:45', 'DD/MM/YYYY HH24:MI'))", "2024-03-05 00:00:00"},
    {"TRUNC(TO_DATE('05/03/2024'), 'MM')", "2024-03-01 00:00:00"},
    {"TO_CHAR(TO_DATE('05/03/2024'), 'DD/MM/YYYY HH24:MI')", "05/03/2024 00:00"},
    {"TO_CHAR(TO_DATE('05/03/2024'), 'fmDD \"de\" MONTH')", "5 de MARCH"},
    {"TO_DATE('05/03/2024') + 1", "2024-03-06 00:00:00"},
    {"TO_DATE('05/03/2024') - TO_DATE('01/03/2024')", "4"},
    {"'Em ' || TO_DATE('05/03/2024')", "Em 05/03/2024"},
    {"CASE WHEN TO_DATE('05/03/2024') = '05/03/2024' THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN TO_DATE('05/03/2024') BETWEEN '01/03/2024' AND '04/03/2024' THEN 1 ELSE 0 END", "0"},
    // Text functions over all of Unicode.
    {"UPPER('ação çé')", "AÇÃO ÇÉ"},
    {"LOWER('ÁÉÍÓÚ ÇÃ')", "áéíóú çã"},
    {"UPPER(1.5)", "1.5"},
    {"REPLACE('1.50', '.', ',')", "1,50"},
    {"REPLACE('abc', 'b')", "ac"},
    {"REPLACE('a', 'a', '')", "~"},
    {"SUBSTR('ação', 2, 2)", "çã"},
    {"LENGTH('ação')", "4"},
    {"USER", "OPERADOR"},
    // LIKE is case-sensitive and counts characters, not bytes.
    {"CASE WHEN 'abc' LIKE 'A%' THEN 1 ELSE 0 END", "0"},
    {"CASE WHEN 'abc' LIKE 'a%' THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN 'ação' LIKE 'a_ão' THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN 'a%c' LIKE 'a\\%c' ESCAPE '\\' THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN 'abc' LIKE 'a\\%c' ESCAPE '\\' THEN 1 ELSE 0 END", "0"},
    {"CASE WHEN NULL LIKE '%' THEN 1 ELSE 0 END", "0"},
    {"CASE WHEN 'abcbc' LIKE 'a%bc' THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN 'abc' LIKE '%%' THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa' LIKE '%a%a%a%a%a%a%a%a%a%a%a%a%b' THEN 1 ELSE 0 "
     "END",
        "0"},
    {"CASE WHEN 1 IN (1, NULL) THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN 2 NOT IN (1, NULL) THEN 1 ELSE 0 END", "0"},
};

class SemanticsTest : public ::testing::Test {
protected:
    void SetUp() override { db.execute("BEGIN QUELM.SET_NLS_PARAMETERS; END;"); }
    FixtureCatalog catalog;
    FixtureDb db{catalog};
};

// What a plant on PostgreSQL answers otherwise, and why; nullptr: not
// compared.
const Case kPostgresqlAnswers[] = {
    // The server's own clock, which a test cannot set.
    {"SYSDATE", nullptr},
    {"TRUNC(SYSDATE)", nullptr},
    // Not yet Oracle's: PostgreSQL prints a number too wide for its model
    // with the model's punctuation and takes an unknown letter as text, where
    // Oracle refuses the model.
    {"TO_CHAR(12, 'X9')", nullptr},
    // PostgreSQL tells a wrong day or month with one SQLSTATE (22008), and a
    // letter for a digit with 22007, which other conversions share: the text
    // is the server's, not ORA-01847, ORA-01843 or ORA-01858.
    {"TO_DATE('2024-02-30', 'YYYY-MM-DD')", nullptr},
    {"TO_DATE('13/13/2024')", nullptr},
    {"TO_DATE('aa/03/2024')", nullptr},
    // PostgreSQL's to_timestamp ignores what follows the model.
    {"TO_DATE('05/03/2024 10')", nullptr},
};

class SemanticsTableTest : public ::testing::TestWithParam<Target> {
protected:
    void SetUp() override
    {
        db = openTarget(GetParam(), catalog);
        db->execute("BEGIN QUELM.SET_NLS_PARAMETERS; END;");
    }
    FixtureCatalog catalog;
    std::unique_ptr<TargetDb> db;
};

TEST_P(SemanticsTableTest, ExpressionsGiveOraclesValues)
{
    for (Case c : kCases) {
        std::string got;
        try {
            Rows rows = db->query(std::string("SELECT ") + c.expression + " X FROM DUAL");
            got = rows.size() == 1 ? rows[0] : "(rows: " + std::to_string(rows.size()) + ")";
        } catch (const std::exception &e) {
            got = e.what();
        }
        if (GetParam() == Target::Sqlite) {
            EXPECT_EQ(got, c.expected) << c.expression;
            continue;
        }
        for (const Case &other : kPostgresqlAnswers) {
            if (std::string(other.expression) == c.expression)
                c.expected = other.expected;
        }
        if (c.expected) {
            EXPECT_TRUE(sameAnswer(c.expected, got))
                << c.expression << "\n  Oracle: " << c.expected << "\n  got:    " << got;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, SemanticsTableTest, ::testing::Values(Target::Sqlite, Target::Postgresql),
    [](const auto &info) { return targetName(info.param); });

TEST_F(SemanticsTest, NullsSortLastAscendingAndFirstDescending)
{
    db.exec("INSERT INTO quelm_pcp__familia VALUES (1, 2), (2, NULL), (3, 1)");
    EXPECT_EQ(db.query("select id_familia from quelm_pcp.familia order by referencia_rastreabilidade"),
        (Rows{"3", "1", "2"}));
    EXPECT_EQ(db.query("select id_familia from quelm_pcp.familia order by referencia_rastreabilidade desc"),
        (Rows{"2", "1", "3"}));
    EXPECT_EQ(
        db.query(
            "select id_familia from quelm_pcp.familia order by referencia_rastreabilidade desc nulls last"),
        (Rows{"1", "3", "2"}));
}

TEST_F(SemanticsTest, UnquotedNamesFoldToUpperCaseQuotedOnesKeepTheirText)
{
    EXPECT_EQ(db.columnsOf("select 1 sel, 2 \"Sel\", 3 AS ativo, 4 \"Ordem de Produção\" from dual"),
        (std::vector<std::string>{"SEL", "Sel", "ATIVO", "Ordem de Produção"}));
    EXPECT_EQ(db.query("select \"Sel\" from (select 1 sel, 2 \"Sel\" from dual)"), Rows{"2"});
}

TEST_F(SemanticsTest, CommentsAndBlanksInMarkers)
{
    db.exec("INSERT INTO quelm_pcp__grupo VALUES (1, 1), (2, 9)");
    db.exec("INSERT INTO quelm_pcp__familia VALUES (1, 3)");
    EXPECT_EQ(db.query("select g.id_grupo, f.referencia_rastreabilidade -- fim\n"
                       "  from quelm_pcp.grupo g, /* famílias */ quelm_pcp.familia f\n"
                       " where g.id_familia = f.id_familia ( + ) order by 1"),
        (Rows{"1|3", "2|~"}));
}

}  // namespace
}  // namespace oracle_sql::testing
