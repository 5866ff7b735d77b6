// The translator's contract: result names, parameters, errors in Oracle's
// words, parse errors with line and token, SET ROLE kept out of every text,
// the cache.
#include "fixture.h"
#include "parser.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace oracle_sql::testing {
namespace {

// Each test gets a fresh catalog and a database built over it. The catalog is declared before db,
// so it is constructed first, because db is handed a reference to it.
class TranslatorTest : public ::testing::Test {
protected:
    FixtureCatalog catalog;
    FixtureDb db{catalog};

    // Returns the OracleError message and leaves *code untouched when translation succeeds. In
    // that case it returns the sentinel "(no error)", which the nesting search compares against.
    // Only OracleError is caught, so any other exception escapes and fails the test.
    std::string errorOf(const std::string &oracle, int *code = nullptr)
    {
        try {
            // The translation itself is thrown away; only whether it throws matters here.
            db.translator().translate(oracle);
        } catch (const OracleError &e) {
            if (code)
                *code = e.code();
            return e.what();
        }
        return "(no error)";
    }
};

// Unquoted names come out upper-cased, a quoted alias keeps its case and accent, and an expression
// without an alias is named by its own text, as in COUNT(1). A bare literal 0 is typed NUMBER,
// while catalog columns keep their declared sizes.
TEST_F(TranslatorTest, ResultColumnsAreNamedAsOracleNamesThem)
{
    auto t = db.translator().translate(
        "select t.id_tabela_pcp, t.descricao \"Descrição\", 0 sel, t.Data_Programacao as data, count(1) "
        "from quelm_pcp.tabela_pcp t group by t.id_tabela_pcp, t.descricao, t.Data_Programacao");
    EXPECT_EQ(t->kind, StatementKind::Query);
    EXPECT_EQ(
        t->columns, (std::vector<std::string>{"ID_TABELA_PCP", "Descrição", "SEL", "DATA", "COUNT(1)"}));
    EXPECT_EQ(
        t->columnTypes, (std::vector<std::string>{"NUMBER(10)", "VARCHAR2(60)", "NUMBER", "DATE", "NUMBER"}));
}

// :cod appears twice but takes one entry in params, and the positional :1 is listed under the name
// "1".
TEST_F(TranslatorTest, NamedParametersUsedSeveralTimesTakeOneSlot)
{
    auto t = db.translator().translate(
        "select 1 from quelm_ven.produto p where p.codigo_produto = decode(:cod, 0, p.codigo_produto, :cod) "
        "and p.sequencial_produto > :1");
    EXPECT_EQ(t->params, (std::vector<std::string>{"COD", "1"}));
    // With two distinct names the slots are ?1 and ?2. Finding no ?3 shows that the second :cod
    // reused ?1 instead of taking a new slot.
    EXPECT_EQ(t->sql.find("?3"), std::string::npos);
}

// A star over a plain table gives the catalog's columns in their declared order. T.* over an
// inline view gives the view's own names: SEL upper-cased, and the quoted "Família" kept as
// written.
TEST_F(TranslatorTest, StarExpandsToTheSourcesColumns)
{
    EXPECT_EQ(db.columnsOf("select * from quelm_pcp.familia"),
        (std::vector<std::string>{"ID_FAMILIA", "REFERENCIA_RASTREABILIDADE"}));
    EXPECT_EQ(
        db.columnsOf("SELECT T.*  FROM (select 0 SEL, f.id_familia \"Família\" from quelm_pcp.familia f) T"),
        (std::vector<std::string>{"SEL", "Família"}));
}

TEST_F(TranslatorTest, RowidIsNamedButNeverPartOfAStar)
{
    // Two rows go into the backing table directly. The query below then finds the row whose rowid
    // is 2 through the view's rowid column, and it comes back first, before id_familia, as "2|8".
    db.exec("INSERT INTO quelm_pcp__familia VALUES (7, 1), (8, 2)");
    EXPECT_EQ(
        db.query("SELECT * FROM (select f.rowid, f.id_familia from quelm_pcp.familia f) where ROWID = 2"),
        Rows{"2|8"});
    // Even after the rowid was selected by name above, a plain star still lists only the declared
    // columns.
    EXPECT_EQ(db.columnsOf("select * from quelm_pcp.familia"),
        (std::vector<std::string>{"ID_FAMILIA", "REFERENCIA_RASTREABILIDADE"}));
    // DELETE is written without FROM, and R is bound by name as 1. Exactly one row must go.
    EXPECT_EQ(db.execute("DELETE QUELM_PCP.FAMILIA WHERE ROWID = :r", {{"R", 1LL}}), 1);
}

TEST_F(TranslatorTest, ErrorsInOraclesWords)
{
    // Each case pairs a statement with the ORA number that errorOf must report and the exact
    // message text.
    struct Case {
        const char *sql;
        int code;
        const char *message;
    } cases[] = {
        {"select x from quelm_pcp.nada", 942, "ORA-00942: table or view does not exist"},
        {"select nada from quelm_pcp.familia", 904, "ORA-00904: \"NADA\": invalid identifier"},
        {"select f.nada from quelm_pcp.familia f", 904, "ORA-00904: \"F\".\"NADA\": invalid identifier"},
        {"select descricao from quelm_pcp.linha_producao, quelm_pcp.tabela_pcp", 918,
            "ORA-00918: column ambiguously defined"},
        {"select nvl(1) from dual", 909, "ORA-00909: invalid number of arguments"},
        {"select quelm.pkg_nada.f(1) from dual", 904,
            "ORA-00904: \"QUELM\".\"PKG_NADA\".\"F\": invalid identifier"},
        {"select 1 from quelm_pcp.grupo g, quelm_pcp.familia f where g.id_familia(+) = f.id_familia and "
         "f.id_familia(+) = g.id_familia",
            1416, "ORA-01416: two tables cannot be outer-joined to each other"},
        {"select 1 from quelm_pcp.grupo g, quelm_pcp.familia f where g.id_familia(+) = f.id_familia(+)", 1468,
            "ORA-01468: a predicate may reference only one outer-joined table"},
        {"select 1 from quelm_pcp.grupo g, quelm_pcp.familia f where g.id_familia(+) = f.id_familia or "
         "g.id_grupo = 1",
            1719, "ORA-01719: outer join operator (+) not allowed in operand of OR or IN"},
        {"select g.id_familia(+) from quelm_pcp.grupo g", 30563,
            "ORA-30563: outer join operator (+) is not allowed here"},
        {"BEGIN QUELM.NAO_EXISTE; END;", 6550,
            "ORA-06550: PLS-00201: identifier 'QUELM.NAO_EXISTE' must be declared"},
    };
    for (const Case &c : cases) {
        // Starting at -1 means a statement that wrongly translates, and so leaves code untouched,
        // fails the second check as well.
        int code = -1;
        EXPECT_EQ(errorOf(c.sql, &code), c.message) << c.sql;
        EXPECT_EQ(code, c.code) << c.sql;
    }
}

TEST_F(TranslatorTest, ParseErrorsNameLineColumnAndToken)
{
    // Parse errors carry code 0 rather than an ORA number, and their message is in Portuguese with
    // a 1-based line and column.
    int code = -1;
    EXPECT_EQ(errorOf("select 1\n  from dual\n where ) x", &code),
        "Erro de sintaxe SQL na linha 3, coluna 8, em \")\": esperada uma expressão");
    EXPECT_EQ(code, 0);
    // An unterminated quote is reported at the quote itself: "select " is 7 characters, so the
    // quote is at column 8.
    EXPECT_EQ(errorOf("select 'abc from dual"),
        "Erro de sintaxe SQL na linha 1, coluna 8, em \"'\": símbolo inválido");
    // Counting "select 1 from dual where 1 = 1 " gives 31 characters, putting "@" at column 32.
    EXPECT_EQ(errorOf("select 1 from dual where 1 = 1 @"),
        "Erro de sintaxe SQL na linha 1, coluna 32, em \"@\": símbolo inválido");
    // At the end of input the column is one past the last character: the text is 13 characters
    // long, so the column is 14.
    EXPECT_EQ(errorOf("select a from"),
        "Erro de sintaxe SQL na linha 1, coluna 14, em fim do comando: esperado nome de tabela");
    EXPECT_EQ(errorOf("select 1 from dual /* sem fim"),
        "Erro de sintaxe SQL na linha 1, coluna 20, em \"/*\": símbolo inválido");
}

// Concatenates text the given number of times; zero or a negative count yields an empty string.
std::string repeat(const std::string &text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST_F(TranslatorTest, TreesTooDeepAreRefusedNotCrashed)
{
    // A flat chain of 3001 terms must be refused as "too many terms", not as nesting, and with
    // code 0.
    std::string chain = "select 1";
    for (int i = 0; i < 3000; ++i)
        chain += " + 1";
    int code = -1;
    EXPECT_NE(errorOf(chain + " from dual", &code).find("expressão com termos demais"), std::string::npos);
    EXPECT_EQ(code, 0);
    // 500 nested parentheses must be refused with the nesting message instead of being handed on
    // to deepen the parse.
    std::string nested = "select " + std::string(500, '(') + "1" + std::string(500, ')') + " from dual";
    EXPECT_NE(errorOf(nested).find("comando aninhado demais"), std::string::npos);
}

// A flat list of terms is one level, however long: 250 conditions joined by
// AND or OR and a sum of 250 terms translate and run.
TEST_F(TranslatorTest, FlatListsOfTermsAreNotNesting)
{
    // Four flat chains of 250 terms each, built side by side in one loop.
    std::string sum = "select 1", all = "1 = 1", any = "1 = 0", product = "select 1";
    for (int i = 0; i < 250; ++i) {
        sum += " + 1";
        all += " AND " + std::to_string(i) + " = " + std::to_string(i);
        any += " OR " + std::to_string(i) + " = 249";
        product += " * 1";
    }
    // The sum is 1 plus 250 ones, so 251.
    EXPECT_EQ(db.query(sum + " x from dual"), Rows{"251"});
    EXPECT_EQ(db.query(product + " x from dual"), Rows{"1"});
    // Every added term i = i is true, so the AND chain keeps the one row of dual.
    EXPECT_EQ(db.query("select 1 x from dual where " + all), Rows{"1"});
    // Only the last added term, 249 = 249, is true, which is enough for the OR chain to keep the
    // row.
    EXPECT_EQ(db.query("select 1 x from dual where " + any), Rows{"1"});
}

// Correlated EXISTS, each inside the condition of the one before, the way an
// audit of a lot's history is written.
std::string correlatedExists(int n)
{
    // Builds from the innermost level outward. For n = 2, k = 3 first wraps "1 = 1" in an EXISTS
    // over c3 correlated to c2. Then k = 2 wraps that in an EXISTS over c2 correlated to c1. The
    // result is n EXISTS levels, and n of zero or less leaves the bare "1 = 1".
    std::string condition = "1 = 1";
    for (int k = n + 1; k > 1; --k) {
        const std::string inner = "c" + std::to_string(k), outer = "c" + std::to_string(k - 1);
        condition = "exists (select 1 from quelm.clausula_in " + inner + " where " + inner
            + ".chave = " + outer + ".chave and " + condition + ")";
    }
    // The outermost alias is always c1, which the first level's correlation refers to.
    return "select 1 x from quelm.clausula_in c1 where " + condition;
}

// Each shape of nesting is refused by the translator before SQLite's parser
// would overflow (the deepest statement the translator accepts runs), yet
// close to SQLite's own limit: the depth in the table, a little under where
// SQLite 3.40's parser stack overflows, is accepted.
TEST_F(TranslatorTest, TheNestingBoundIsBelowSqlitesParserLimit)
{
    // accepted is the least depth the translator must still take. build turns a depth into a
    // statement; the lambdas capture nothing, so they convert to plain function pointers, and
    // correlatedExists fits the same slot.
    const struct {
        const char *name;
        int accepted;  // beside it, the deepest SQLite parses
        std::string (*build)(int depth);
    } shapes[] = {
        {"parenthesised sums", 27,  // SQLite: 30
            [](int n) {
                // At depth 2 this gives "select 1 + (1 + (1)) x from dual".
                return "select " + repeat("1 + (", n) + "1" + std::string(n, ')') + " x from dual";
            }},
        {"function arguments", 27,  // SQLite: 29
            [](int n) { return "select " + repeat("NVL(", n) + "1" + repeat(", 0)", n) + " x from dual"; }},
        {"divisions", 27,  // SQLite: 29
            [](int n) {
                return "select " + std::string(n, '(') + "1" + repeat(" / 1)", n) + " x from dual";
            }},
        {"scalar sub-selects", 9,  // SQLite: 16
            [](int n) {
                return "select " + repeat("(select ", n) + "1" + repeat(" from dual)", n) + " x from dual";
            }},
        {"IN sub-selects", 6,  // SQLite: 9
            [](int n) {
                return "select 1 x from dual where " + repeat("1 in (select 1 from dual where ", n) + "1 = 1"
                    + std::string(n, ')');
            }},
        {"CASE", 16,  // SQLite: 18
            [](int n) {
                return "select " + repeat("case when 1 = 1 then ", n) + "1" + repeat(" end", n)
                    + " x from dual";
            }},
        {"NOT", 26,  // SQLite: 90
            [](int n) {
                return "select 1 x from dual where " + repeat("not (", n) + "1 = 0" + std::string(n, ')');
            }},
        {"bound comparisons", 75,  // SQLite: past 119
            [](int n) {
                // The only shape with a bind variable; the run at the end of the loop binds P for
                // every shape.
                return "select 1 x from dual where " + repeat("(:p = 1 and ", n) + "1 = 1"
                    + std::string(n, ')');
            }},
        {"inline views", 13,  // SQLite: 14
            [](int n) {
                return repeat("select * from (", n) + "select 1 x from dual" + std::string(n, ')');
            }},
        {"EXISTS", 10,  // SQLite: 12
            [](int n) {
                return "select 1 x from dual where " + repeat("exists (select 1 from dual where ", n)
                    + "1 = 1" + std::string(n, ')');
            }},
        {"correlated EXISTS", 8, correlatedExists},  // SQLite: 10
        {"IN lists", 13,                             // SQLite: 15
            [](int n) {
                return "select 1 x from dual where " + repeat("1 in (1, ", n) + "1" + std::string(n, ')');
            }},
        {"unary minus", 27,  // SQLite: 45
            [](int n) { return "select " + repeat("-(", n) + "1" + std::string(n, ')') + " x from dual"; }},
    };
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.name);
        // Starting from depth 1, the loop keeps going while depth + 1 is still accepted. It stops
        // at the first refused depth, so depth ends as the deepest accepted one, or at 200.
        int depth = 1;
        while (depth < 200 && errorOf(shape.build(depth + 1)) == "(no error)")
            ++depth;
        // ASSERT_LT returns from the whole test, so a shape that is never refused stops all later
        // shapes too.
        ASSERT_LT(depth, 200) << "never refused";
        EXPECT_GE(depth, shape.accepted);
        // The first refused depth must be refused for nesting, not for some other error.
        EXPECT_NE(errorOf(shape.build(depth + 1)).find("comando aninhado demais"), std::string::npos);
        // The deepest accepted statement must also run in SQLite, which shows the bound sits below
        // the parser's own limit.
        EXPECT_NO_THROW(db.query(shape.build(depth), {{"P", 1LL}})) << "depth " << depth;
    }
}

TEST_F(TranslatorTest, SetRoleKeepsThePasswordOutOfSqlAndErrors)
{
    // The password is split into rolePassword, and sql stays empty, so no statement text carrying
    // it is ever built.
    auto t = db.translator().translate("SET ROLE QUELM_USER IDENTIFIED BY 9SEGREDO0ABC");
    EXPECT_EQ(t->kind, StatementKind::SetRole);
    EXPECT_EQ(t->role, "QUELM_USER");
    EXPECT_EQ(t->rolePassword, "9SEGREDO0ABC");
    EXPECT_TRUE(t->sql.empty());
    // Never cached: two translations are two objects.
    EXPECT_NE(t, db.translator().translate("SET ROLE QUELM_USER IDENTIFIED BY 9SEGREDO0ABC"));
    // Neither trailing text nor a misspelled keyword may make the error message echo the password.
    std::string err = errorOf("SET ROLE QUELM_USER IDENTIFIED BY 9SEGREDO0ABC EXTRA");
    EXPECT_EQ(err.find("SEGREDO"), std::string::npos) << err;
    err = errorOf("SET ROLE QUELM_USER IDENTIFICADO 9SEGREDO0ABC");
    EXPECT_EQ(err.find("SEGREDO"), std::string::npos) << err;
}

// The cache is keyed by the statement text. The same text yields the same handle until clearCache,
// and after that a new one.
TEST_F(TranslatorTest, TranslationsAreCachedByText)
{
    const char *sql = "select descricao from quelm_pcp.procedencia";
    auto a = db.translator().translate(sql);
    EXPECT_EQ(a, db.translator().translate(sql));
    db.translator().clearCache();
    EXPECT_NE(a, db.translator().translate(sql));
}

TEST_F(TranslatorTest, CallsBecomeOneSelectOfTheRoutines)
{
    auto t = db.translator().translate("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;");
    EXPECT_EQ(t->kind, StatementKind::Call);
    // The block becomes a single SELECT of a function named by the full dotted name. NULLIF(?1,
    // '') turns an empty string bind into NULL.
    EXPECT_EQ(t->sql, "SELECT \"QUELM.PKG_QUELM.SET_EMPRESA\"(NULLIF(?1, ''))");
    EXPECT_EQ(t->params, std::vector<std::string>{"EMPRESA"});
}

TEST_F(TranslatorTest, DmlWithoutFromAndInsertValues)
{
    // The FROM is supplied, the staging table lives in the temp schema, and the numeric column
    // compares against ORA_NUMBER_ARG of the bind.
    EXPECT_EQ(db.sqlOf("DELETE QUELM.CLAUSULA_IN WHERE CHAVE = :Chave"),
        "DELETE FROM temp.quelm__clausula_in WHERE (\"CHAVE\" = ORA_NUMBER_ARG(NULLIF(?1, '')))");
    // The line breaks inside the INSERT vanish, and each value is wrapped by its column's type:
    // ORA_NUMBER_ARG for CHAVE, ORA_DATE_ARG for DATA.
    EXPECT_EQ(db.sqlOf("INSERT INTO QUELM.CLAUSULA_IN ( CHAVE , \nDATA )\nVALUES ( :CHAVE , :DADOS )"),
        "INSERT INTO temp.quelm__clausula_in (\"CHAVE\", \"DATA\") VALUES (ORA_NUMBER_ARG(NULLIF(?1, '')), "
        "ORA_DATE_ARG(NULLIF(?2, '')))");
}

// The printed translation is one statement, one clause a line: plain items
// comma-joined in written order, then the null-supplying ones as LEFT JOINs
// in dependency order (D after O, O after I), whatever order they are written in.
TEST_F(TranslatorTest, OuterJoinChainTranslation)
{
    EXPECT_EQ(
        db.sqlOf("select i.id_item_tabela_pcp, nvl(d.sigla, 'MI') sigla\n"
                 "  from quelm_pec.destino_abate d, quelm_ven.ordem_venda o, quelm_pcp.item_tabela_pcp i\n"
                 " where d.id_destino_abate(+) = o.id_destino_abate\n"
                 "   and o.id_ordem_venda (+) = i.id_ordem_venda\n"
                 "   and i.id_tabela_pcp = :op\n"
                 " order by 2"),
        "SELECT \"I\".\"ID_ITEM_TABELA_PCP\" AS \"ID_ITEM_TABELA_PCP\", ORA_NVL(\"D\".\"SIGLA\", 'MI') AS "
        "\"SIGLA\"\n"
        "FROM quelm_pcp__item_tabela_pcp AS \"I\"\n"
        "LEFT JOIN quelm_ven__ordem_venda AS \"O\" ON (\"O\".\"ID_ORDEM_VENDA\" = \"I\".\"ID_ORDEM_VENDA\")\n"
        "LEFT JOIN quelm_pec__destino_abate AS \"D\" ON (\"D\".\"ID_DESTINO_ABATE\" = "
        "\"O\".\"ID_DESTINO_ABATE\")\n"
        "WHERE (\"I\".\"ID_TABELA_PCP\" = ORA_NUMBER_ARG(NULLIF(?1, '')))\n"
        "ORDER BY 2 ASC NULLS LAST");
}

// The plan step that reads a table by its alias ("SCAN R", "SEARCH L USING
// ..."): its position in the plan, or -1.
int stepOf(const Rows &plan, const std::string &alias)
{
    // The text after the first space must either start with the alias followed by a space, or be
    // exactly the alias. For example, alias D matches "SEARCH D USING ..." but not "SCAN DUAL".
    for (size_t i = 0; i < plan.size(); ++i) {
        const std::string &step = plan[i];
        const size_t space = step.find(' ');
        if (space != std::string::npos && step.compare(space + 1, alias.size() + 1, alias + " ") == 0)
            return int(i);
        if (space != std::string::npos && step.substr(space + 1) == alias)
            return int(i);
    }
    return -1;
}

TEST_F(TranslatorTest, AnInnerTableJoinedOnlyThroughOuterJoinedOnesFollowsThem)
{
    // D can only be looked up once L is known, and SQLite never moves a table
    // across a LEFT JOIN, so D comes after it and is looked up, not scanned.
    const Rows plan
        = db.planOf("select r.id_registro_abate, d.sigla\n"
                    "  from quelm_pec.destino_abate d, quelm_pec.registro_abate r, quelm_pec.lote_abate l\n"
                    " where r.id_lote_abate = l.id_lote_abate(+)\n"
                    "   and nvl(l.id_destino_abate, 6) = d.id_destino_abate");
    // L must be in the plan, and D must come after it.
    const int l = stepOf(plan, "L"), d = stepOf(plan, "D");
    ASSERT_GE(l, 0) << ::testing::PrintToString(plan);
    ASSERT_GT(d, l) << ::testing::PrintToString(plan);
    // rfind(x, 0) == 0 tests for a prefix: D's step has to start with "SEARCH D ".
    EXPECT_EQ(plan[size_t(d)].rfind("SEARCH D ", 0), 0u) << plan[size_t(d)];
}

// The staged lists are looked up, never walked: the staging table's columns
// are compared bare, so the plant's index on (CHAVE, NUMERO) serves the
// report's per-row test, the pick list's exclusion and the staging routines.
TEST_F(TranslatorTest, StagedListLookupsAreSearches)
{
    // The index sits beside the staging table in the temp schema. Each case names the label its
    // plan step shows: the bare table name, the alias, or the qualified name for the DELETE.
    db.exec("CREATE INDEX temp.staged_key ON quelm__clausula_in (CHAVE, NUMERO)");
    const std::pair<const char *, const char *> cases[] = {
        {"select tp.id_tabela_pcp from quelm_pcp.tabela_pcp tp\n"
         " where exists (select 1 from quelm.clausula_in where chave = 4 and numero = tp.id_tabela_pcp)",
            "CLAUSULA_IN"},
        {"select t.id_tabela_pcp from quelm_pcp.tabela_pcp t\n"
         " where t.Id_Tabela_Pcp not in (select numero from quelm.clausula_in where chave = 1)",
            "CLAUSULA_IN"},
        {"select c.numero from quelm.clausula_in c where c.chave = :chave and c.numero = :op", "C"},
        {"DELETE QUELM.CLAUSULA_IN WHERE CHAVE = :Chave", "temp.quelm__clausula_in"},
    };
    for (const auto &[sql, alias] : cases) {
        const Rows plan = db.planOf(sql);
        const int step = stepOf(plan, alias);
        ASSERT_GE(step, 0) << sql << "\n" << ::testing::PrintToString(plan);
        // The step must be a SEARCH and must name staged_key, not merely some index.
        EXPECT_EQ(plan[size_t(step)].rfind("SEARCH ", 0), 0u) << sql << "\n" << plan[size_t(step)];
        EXPECT_NE(plan[size_t(step)].find("staged_key"), std::string::npos) << sql << "\n"
                                                                            << plan[size_t(step)];
    }
}

TEST_F(TranslatorTest, TheColumnsOfAJoinedDistinctBranchAreOnlyRead)
{
    // A bare key column would draw SQLite into walking its table in key order
    // (SCAN R USING INDEX) instead of looking the rows up through the join.
    db.exec("CREATE INDEX ra_key ON quelm_pec__registro_abate (ID_REGISTRO_ABATE)");
    db.exec("CREATE INDEX la_key ON quelm_pec__lote_abate (ID_LOTE_ABATE)");
    const Rows plan = db.planOf("select distinct r.id_registro_abate, l.id_destino_abate\n"
                                "  from quelm_pec.registro_abate r, quelm_pec.lote_abate l\n"
                                " where r.id_lote_abate = l.id_lote_abate\n"
                                "union all\n"
                                "select 1, 2 from dual");
    // Matching the exact text "SCAN R" means R is read without an index, while L is looked up
    // through la_key.
    EXPECT_NE(std::find(plan.begin(), plan.end(), "SCAN R"), plan.end()) << ::testing::PrintToString(plan);
    EXPECT_NE(
        std::find(plan.begin(), plan.end(), "SEARCH L USING INDEX la_key (ID_LOTE_ABATE=?)"), plan.end())
        << ::testing::PrintToString(plan);
    // Outside a compound query the columns keep their affinity (a derived
    // table joined on them can be looked up), and one table keeps its index.
    EXPECT_EQ(db.sqlOf("select distinct r.id_registro_abate, l.id_destino_abate\n"
                       "  from quelm_pec.registro_abate r, quelm_pec.lote_abate l\n"
                       " where r.id_lote_abate = l.id_lote_abate"),
        "SELECT DISTINCT \"R\".\"ID_REGISTRO_ABATE\" AS \"ID_REGISTRO_ABATE\", "
        "\"L\".\"ID_DESTINO_ABATE\" AS \"ID_DESTINO_ABATE\"\n"
        "FROM quelm_pec__registro_abate AS \"R\", quelm_pec__lote_abate AS \"L\"\n"
        "WHERE (\"R\".\"ID_LOTE_ABATE\" = \"L\".\"ID_LOTE_ABATE\")");
}

TEST_F(TranslatorTest, PrintedTreeParsesBackToTheSameTranslation)
{
    const char *sql
        = "select a.id_grupo, nvl(f.referencia_rastreabilidade, 0) r from quelm_pcp.grupo a, "
          "quelm_pcp.familia f where a.id_familia = f.id_familia ( + ) and f.id_familia in (1, 2) "
          "and not exists (select 1 from dual where a.id_grupo between 1 and 3) order by 2 desc";
    // The statement is parsed, printed back to Oracle text, and translated again; both
    // translations must be identical.
    std::string printed = parseStatement(sql).toString();
    EXPECT_EQ(db.sqlOf(printed), db.sqlOf(sql)) << printed;
    // Keywords used as quoted aliases, and a doubled quote inside an alias, must survive the
    // printing.
    const char *quoted = "select 1 \"FROM\", 2 \"select\", 3 \"A\"\"B\" from dual";
    printed = parseStatement(quoted).toString();
    EXPECT_EQ(db.sqlOf(printed), db.sqlOf(quoted)) << printed;
    // The "( + )" written with spaces is still taken as an outer join and produces a LEFT JOIN of
    // F.
    EXPECT_NE(db.sqlOf(sql).find("LEFT JOIN quelm_pcp__familia AS \"F\" ON"), std::string::npos);
}

}  // namespace
}  // namespace oracle_sql::testing
