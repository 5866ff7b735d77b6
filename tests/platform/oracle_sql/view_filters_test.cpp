// Key filters of the inline views SQLite builds whole: the same rows with the
// filter and without it, over tiny random tables full of NULLs and duplicate
// rows, over the system's entries statements, and no filter where a view or
// its join does not allow one.
#include "engine.h"
#include "fixture.h"
#include "parser.h"
#include "shipped_statements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace oracle_sql::testing {
namespace {

namespace S = shipped;

Translation translated(const Catalog &catalog, const std::string &oracle, bool filterViews)
{
    Statement st = parseStatement(oracle);
    Translation t;
    Engine(catalog, t, filterViews).translate(st);
    return t;
}

Rows sortedRows(FixtureDb &db, const Translation &t, const Params &params)
{
    std::vector<Value> binds;
    for (const std::string &name : t.params)
        binds.push_back(params.at(name));
    Rows rows = runSql(db.db(), t.sql, binds);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The rows of the statement with the filters and without them; true when a
// filter was written.
bool expectSameRows(FixtureDb &db, const Catalog &catalog, const std::string &oracle, const Params &params)
{
    const Translation whole = translated(catalog, oracle, false);
    const Translation filtered = translated(catalog, oracle, true);
    EXPECT_EQ(sortedRows(db, filtered, params), sortedRows(db, whole, params)) << oracle << "\n"
                                                                               << filtered.sql;
    return filtered.sql != whole.sql;
}

class ViewFilterTables : public ::testing::Test {
protected:
    ViewFilterTables()
    {
        for (int i = 0; i < 3; ++i)
            catalog.addTable({"QUELM", "R" + std::to_string(i), "quelm__r" + std::to_string(i),
                {{"A", "NUMBER(2)"}, {"B", "NUMBER(2)"}, {"C", "VARCHAR2(2)"}}});
        db = std::make_unique<FixtureDb>(catalog);
    }
    FixtureCatalog catalog;
    std::unique_ptr<FixtureDb> db;
};

// Each round fills three tables with a few rows (values 0 to 2, one in four
// NULL, repeats likely) and joins a DISTINCT or grouped view of R2 to R0 or
// to R1, inner or outer, with or without a term on the view's columns.
TEST_F(ViewFilterTables, RandomBlocksGiveTheSameRowsWithTheFilterAndWithout)
{
    const char *views[] = {
        "SELECT DISTINCT A, B FROM QUELM.R2",
        "SELECT A, COUNT(*) N, SUM(B) S FROM QUELM.R2 GROUP BY A",
        "SELECT DISTINCT B X, A FROM QUELM.R2 WHERE C IS NULL OR C <> 'z'",
        "SELECT A, B, COUNT(1) N FROM QUELM.R2 GROUP BY A, B",
    };
    const char *viewTerms[] = {"", " AND V.A IS NULL", " AND NVL(V.A, 9) <> 1"};
    std::mt19937 rng(20261216);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int filtered = 0;
    for (int round = 0; round < 250; ++round) {
        for (int t = 0; t < 3; ++t) {
            db->exec("DELETE FROM quelm__r" + std::to_string(t));
            for (int r = pick(0, 4); r > 0; --r) {
                auto cell
                    = [&] { return pick(0, 3) == 0 ? std::string("NULL") : std::to_string(pick(0, 2)); };
                db->exec("INSERT INTO quelm__r" + std::to_string(t) + " VALUES (" + cell() + ", " + cell()
                    + ", " + (pick(0, 1) ? "'z'" : "NULL") + ")");
            }
        }
        const bool t1Outer = pick(0, 1);
        const bool viewOuter = pick(0, 1);
        const std::string keyTable = pick(0, 1) ? "T1" : "T0";
        const std::string sql = std::string("SELECT T0.A, T0.B, T1.B, V.A FROM QUELM.R0 T0, QUELM.R1 T1, (")
            + views[pick(0, 3)] + ") V WHERE T0.A = T1.A" + (t1Outer ? "(+)" : "") + " AND " + keyTable
            + ".B = V.A" + (viewOuter ? "(+)" : "") + " AND T0.B = :K" + viewTerms[pick(0, 2)];
        const Value k = pick(0, 3) == 0 ? Value() : Value(static_cast<long long>(pick(0, 2)));
        if (expectSameRows(*db, catalog, sql, {{"K", k}}))
            ++filtered;
        if (::testing::Test::HasFailure())
            break;
    }
    // Most rounds had their view filtered (the others join it through T1 outer
    // joined, which the filter keeps too).
    EXPECT_GT(filtered, 200);
}

// A column tied to a constant by the block's equalities, tested against a
// sub-select: the sub-select keeps only that constant's rows.
TEST_F(ViewFilterTables, RandomInSubSelectsGiveTheSameRowsWithTheFilterAndWithout)
{
    const char *subSelects[] = {
        "SELECT A FROM QUELM.R2",
        "SELECT A FROM QUELM.R2 WHERE B IS NOT NULL GROUP BY A",
        "SELECT DISTINCT B FROM QUELM.R2",
        "SELECT A FROM QUELM.R2 GROUP BY A, B HAVING COUNT(*) > 1",
    };
    const char *ties[] = {"T0.A = :K", "T0.A = T1.A AND T1.A = :K", "T1.A = T0.A AND 1 = T1.A"};
    std::mt19937 rng(20261217);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int filtered = 0;
    for (int round = 0; round < 200; ++round) {
        for (int t = 0; t < 3; ++t) {
            db->exec("DELETE FROM quelm__r" + std::to_string(t));
            for (int r = pick(0, 5); r > 0; --r) {
                auto cell
                    = [&] { return pick(0, 3) == 0 ? std::string("NULL") : std::to_string(pick(0, 2)); };
                db->exec("INSERT INTO quelm__r" + std::to_string(t) + " VALUES (" + cell() + ", " + cell()
                    + ", NULL)");
            }
        }
        const std::string sql = std::string("SELECT T0.A, T0.B, T1.B FROM QUELM.R0 T0, QUELM.R1 T1 WHERE ")
            + ties[pick(0, 2)] + (pick(0, 1) ? " AND T0.B = T1.B" : "") + " AND T0.A IN ("
            + subSelects[pick(0, 3)] + ")";
        const Value k = pick(0, 3) == 0 ? Value() : Value(static_cast<long long>(pick(0, 2)));
        if (expectSameRows(*db, catalog, sql, {{"K", k}}))
            ++filtered;
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_EQ(filtered, 200);
}

// Where the rows of the view or its join could change, the view stays whole.
TEST_F(ViewFilterTables, NoFilterWhereItCouldChangeTheRows)
{
    const std::pair<const char *, const char *> cases[] = {
        {"a view SQLite merges anyway",
            "SELECT T0.A FROM QUELM.R0 T0, (SELECT A FROM QUELM.R2) V "
            "WHERE T0.A = V.A AND T0.B = :K"},
        {"a compound view",
            "SELECT T0.A FROM QUELM.R0 T0, (SELECT A FROM QUELM.R1 UNION SELECT A FROM QUELM.R2) V "
            "WHERE T0.A = V.A AND T0.B = :K"},
        {"a key that is not a grouped column",
            "SELECT T0.A FROM QUELM.R0 T0, (SELECT A, COUNT(*) N FROM QUELM.R2 GROUP BY A) V "
            "WHERE T0.A = V.N AND T0.B = :K"},
        {"a key that is an expression",
            "SELECT T0.A FROM QUELM.R0 T0, (SELECT DISTINCT NVL(A, 0) A FROM QUELM.R2) V "
            "WHERE T0.A = V.A AND T0.B = :K"},
        {"a key compared with a text",
            "SELECT T0.A FROM QUELM.R0 T0, (SELECT DISTINCT A FROM QUELM.R2) V "
            "WHERE T0.C = V.A AND T0.B = :K"},
        {"no term that keeps rows of one table",
            "SELECT T0.A FROM QUELM.R0 T0, (SELECT DISTINCT A FROM QUELM.R2) V WHERE T0.A = V.A"},
        {"only a correlated term",
            "SELECT T0.A, (SELECT MAX(V.A) FROM QUELM.R1 T1, (SELECT DISTINCT A FROM QUELM.R2) V "
            "WHERE T1.A = V.A AND T1.B = T0.B) M FROM QUELM.R0 T0 WHERE T0.B = :K"},
        {"only a sub-select term",
            "SELECT T0.A FROM QUELM.R0 T0, (SELECT DISTINCT A FROM QUELM.R2) V "
            "WHERE T0.A = V.A AND T0.B IN (SELECT B FROM QUELM.R1)"},
    };
    db->exec("INSERT INTO quelm__r0 VALUES (1, 1, '1'), (2, NULL, NULL)");
    db->exec("INSERT INTO quelm__r1 VALUES (1, 1, 'z'), (1, 1, 'z')");
    db->exec("INSERT INTO quelm__r2 VALUES (1, 2, NULL), (1, 2, NULL), (NULL, 0, 'z')");
    for (const auto &[why, sql] : cases)
        EXPECT_FALSE(expectSameRows(*db, catalog, sql, {{"K", 1LL}})) << why;
}

// The key subquery of a view filter: from " IN (" to its closing parenthesis.
std::string keySubSelect(const std::string &sql)
{
    const size_t start = sql.find(" IN (");
    if (start == std::string::npos)
        return {};
    int depth = 0;
    for (size_t i = start + 4; i < sql.size(); ++i) {
        depth += sql[i] == '(' ? 1 : sql[i] == ')' ? -1 : 0;
        if (depth == 0)
            return sql.substr(start, i + 1 - start);
    }
    return {};
}

// A table that no term ties to the outer key's table only multiplies the
// subquery's rows: it stays out. A table tied through a join term stays in.
TEST_F(ViewFilterTables, TheKeySubSelectKeepsOnlyTheTablesTiedToTheOuterKey)
{
    db->exec("INSERT INTO quelm__r0 VALUES (1, 1, '1'), (2, 1, NULL), (0, 2, 'z')");
    db->exec("INSERT INTO quelm__r1 VALUES (1, 1, 'z'), (2, 1, 'z'), (1, 0, NULL)");
    db->exec("INSERT INTO quelm__r2 VALUES (1, 2, NULL), (2, 2, NULL), (NULL, 0, 'z')");
    const std::string head
        = "SELECT T0.A, T1.A FROM QUELM.R0 T0, QUELM.R1 T1, (SELECT DISTINCT A FROM QUELM.R2) V "
          "WHERE T0.A = V.A AND T0.B = :K ";
    const struct {
        const char *terms;
        bool keepsR1;
    } cases[] = {
        {"AND T1.B = :K", false},
        {"AND T1.A = T0.B", true},
        {"AND T1.B(+) = T0.B", true},
    };
    for (const auto &c : cases) {
        const std::string sql = head + c.terms;
        EXPECT_TRUE(expectSameRows(*db, catalog, sql, {{"K", 1LL}})) << c.terms;
        const std::string keys = keySubSelect(translated(catalog, sql, true).sql);
        EXPECT_NE(keys.find("quelm__r0"), std::string::npos) << keys;
        EXPECT_EQ(keys.find("quelm__r1") != std::string::npos, c.keepsR1) << c.terms << "\n" << keys;
    }
}

// The system's entries statements on the fixture plant, whose lots come from
// receptions: one lot from two receptions of different origins, one from a
// destination without its company, one reception repeated, one lot without.
class ViewFilterStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.loadPlant();
        db.execute(S::kSetNls);
        for (auto [key, value] : {std::pair{1, 100.0}, {1, 101.0}, {1, 103.0}, {4, 103.0}})
            db.execute(S::insereClausulaIn("NUMERO"), {{"CHAVE", (long long)key}, {"DADOS", value}});
        db.exec(R"SQL(
UPDATE quelm_pcp__lote_entrada SET ID_ITEM_RECEPCAO_PRODUTO = 70 WHERE ID_LOTE_ENTRADA IN (5000, 5010);
UPDATE quelm_pcp__lote_entrada SET ID_ITEM_RECEPCAO_PRODUTO = 71 WHERE ID_LOTE_ENTRADA = 5001;
INSERT INTO quelm_ven__item_recepcao_produto VALUES (70, 60, NULL), (70, 61, 300), (71, 62, 100), (71, 62, 100);
INSERT INTO quelm_pcp__recepcao_item_rastreado (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, SIF)
  VALUES (60, 50, 100), (61, 51, NULL), (62, 52, 999);
INSERT INTO quelm_ven__recepcao_produto VALUES (50, 1), (51, 2), (52, 3);
INSERT INTO quelm_pcp__quarteio VALUES (801, 5001, 1), (802, 5010, 1), (803, 5010, 1);
)SQL");
    }
    static Value day(const char *d) { return std::string(d) + " 00:00:00"; }
    static Params entries(double order, const char *production, double grouping)
    {
        return {{"ID_LINHA_PRODUCAO", 0.0}, {"AGRUPAR_HABILITACAO", grouping}, {"FILTRAR_DATA_ABATE", 0LL},
            {"DATA_ABATE_INICIAL", day("2024-03-01")}, {"DATA_ABATE_FINAL", day("2024-03-31")},
            {"FILTRAR_DESTINO", 0LL}, {"ID_TABELA_PCP", order}, {"DATA_PRODUCAO", day(production)},
            {"CODIGO_PRODUTO", 0.0}};
    }
    FixtureCatalog catalog;
    FixtureDb db{catalog};
};

TEST_F(ViewFilterStatements, EntriesOfEachOrderAreTheSameWithTheFilterAndWithout)
{
    const std::pair<double, const char *> orders[]
        = {{100, "2024-03-05"}, {101, "2024-03-20"}, {103, "2024-03-06"}};
    for (const auto &[order, production] : orders) {
        for (double grouping : {0.0, 1.0}) {
            SCOPED_TRACE(order);
            // The receipt view of the detailed list is filtered; the rows stay.
            EXPECT_TRUE(expectSameRows(db, catalog, S::relEntradas(), entries(order, production, grouping)));
            expectSameRows(db, catalog, S::relEntrTotalPorHabilit(), entries(order, production, grouping));
        }
    }
    // The receptions reach the rows: the lot with two origins lists both.
    const Rows rows = db.query(S::relEntradas(), entries(100, "2024-03-05", 0));
    EXPECT_GT(rows.size(), 2u);
}

}  // namespace
}  // namespace oracle_sql::testing
