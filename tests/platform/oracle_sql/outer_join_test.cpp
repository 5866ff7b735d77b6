// The (+) outer joins: the same rows whatever the order of the FROM items and
// of the WHERE terms, and the same rows as a small reference evaluator of
// Oracle's (+) meaning over tiny random tables.
#include "fixture.h"
#include "parser.h"
#include "shipped_statements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>

namespace oracle_sql::testing {
namespace {

namespace S = shipped;

// ---- permutations of the written statements -------------------------------------

void splitAnd(ExprPtr e, std::vector<ExprPtr> &out)
{
    // Flattens nested AND nodes into their conjuncts, moving each one out of the tree; any other
    // node, an OR included, stays one term. (a AND b) AND c gives a, b, c.
    if (e->kind == ExprKind::Binary && e->text == "AND") {
        splitAnd(std::move(e->args[0]), out);
        splitAnd(std::move(e->args[1]), out);
    } else {
        out.push_back(std::move(e));
    }
}

// Declared ahead because permuteExpr and permuteQuery call each other.
void permuteQuery(Query &q, std::mt19937 &rng);

// Visits every argument and any subquery, so nested SELECTs are permuted with the same generator.
void permuteExpr(Expr &e, std::mt19937 &rng)
{
    for (auto &a : e.args)
        permuteExpr(*a, rng);
    if (e.query)
        permuteQuery(*e.query, rng);
}

// For each SELECT: shuffles the FROM items, recurses into inline views, then shuffles the WHERE
// conjuncts and recurses into each of them.
void permuteQuery(Query &q, std::mt19937 &rng)
{
    for (auto &s : q.selects) {
        std::shuffle(s->from.begin(), s->from.end(), rng);
        for (auto &src : s->from)
            if (src->view)
                permuteQuery(*src->view, rng);
        if (s->where) {
            std::vector<ExprPtr> terms;
            splitAnd(std::move(s->where), terms);
            std::shuffle(terms.begin(), terms.end(), rng);
            for (auto &t : terms)
                permuteExpr(*t, rng);
            // terms has at least one entry because where was non-null; it is rebuilt as a
            // left-deep chain, so x, y, z give (x AND y) AND z.
            ExprPtr all = std::move(terms[0]);
            for (size_t i = 1; i < terms.size(); ++i) {
                auto both = std::make_unique<Expr>();
                both->kind = ExprKind::Binary;
                both->text = "AND";
                both->args.push_back(std::move(all));
                both->args.push_back(std::move(terms[i]));
                all = std::move(both);
            }
            s->where = std::move(all);
        }
    }
}

// The generator is seeded from seed, so each variant is the same from run to run; the permuted
// tree is printed back as Oracle text.
std::string permuted(const std::string &text, unsigned seed)
{
    Statement st = parseStatement(text);
    std::mt19937 rng(seed);
    permuteQuery(*st.query, rng);
    return st.toString();
}

// Sorting lets results be compared regardless of row order.
Rows sorted(Rows r)
{
    std::sort(r.begin(), r.end());
    return r;
}

// Dates in the text form the fixture stores, with a midnight time appended.
Value day(const char *d)
{
    return std::string(d) + " 00:00:00";
}

class OuterJoinOrderTest : public ::testing::Test {
protected:
    // Every test starts from the plant rows, the date format set by the fake SET_NLS_PARAMETERS,
    // and three rows inserted through insereClausulaIn("NUMERO"): key 1 twice and key 4, each with
    // numeric data.
    void SetUp() override
    {
        db.loadPlant();
        db.execute(S::kSetNls);
        for (auto [key, value] : {std::pair{1, 100.0}, {1, 101.0}, {4, 103.0}})
            db.execute(S::insereClausulaIn("NUMERO"), {{"CHAVE", (long long)key}, {"DADOS", value}});
    }

    void expectOrderIndependent(const std::string &text, const Params &params)
    {
        const Rows expected = sorted(db.query(text, params));
        // An empty baseline would let every variant pass trivially, so the test stops when the
        // written statement returns nothing.
        ASSERT_FALSE(expected.empty());
        // Four permutations, seeds 1 to 4; a mismatch prints the permuted text.
        for (unsigned seed = 1; seed <= 4; ++seed) {
            std::string variant = permuted(text, seed);
            EXPECT_EQ(sorted(db.query(variant, params)), expected) << variant;
        }
    }

    FixtureCatalog catalog;
    FixtureDb db{catalog};
};

TEST_F(OuterJoinOrderTest, OrdersWithoutOutput)
{
    // numberBinds reports the double and long long values to the translator as numeric; the day()
    // values are text.
    expectOrderIndependent(S::entradasSemSaidas(),
        {{"ID_LINHA_PRODUCAO", 0.0}, {"FILTRAR_DATA_ABATE", 0LL}, {"DATA_ABATE_INICIAL", day("2024-03-01")},
            {"DATA_ABATE_FINAL", day("2024-03-31")}, {"CODIGO_PRODUTO", 0.0},
            {"DATA_INICIAL", day("2024-03-01")}, {"DATA_FINAL", day("2024-03-31")}});
}

TEST_F(OuterJoinOrderTest, MainQuery)
{
    expectOrderIndependent(S::relatorio(),
        {{"DATA_INICIAL", day("2024-03-01")}, {"DATA_FINAL", day("2024-03-31")}, {"ID_LINHA_PRODUCAO", 0.0},
            {"FILTRAR_DATA_PRODUCAO", 1LL}, {"DATA_ABATE_INICIAL", day("2024-03-01")},
            {"DATA_ABATE_FINAL", day("2024-03-31")}, {"FILTRAR_TIPO_PECA", 0LL}, {"FILTRAR_DESTINO", 0LL},
            {"FILTRAR_DATA_ABATE", 0LL}, {"CODIGO_PRODUTO", 0.0}, {"AGRUPA_LOTE_EUA", 1LL}});
}

// The two entry reports share these parameters and differ only in AGRUPAR_HABILITACAO.
Params entries(double agrupar)
{
    return {{"ID_LINHA_PRODUCAO", 0.0}, {"AGRUPAR_HABILITACAO", agrupar}, {"FILTRAR_DATA_ABATE", 0LL},
        {"DATA_ABATE_INICIAL", day("2024-03-01")}, {"DATA_ABATE_FINAL", day("2024-03-31")},
        {"FILTRAR_DESTINO", 0LL}, {"ID_TABELA_PCP", 100.0}, {"DATA_PRODUCAO", day("2024-03-05")},
        {"CODIGO_PRODUTO", 0.0}};
}

TEST_F(OuterJoinOrderTest, EntriesDetailed)
{
    expectOrderIndependent(S::relEntradas(), entries(0));
}

TEST_F(OuterJoinOrderTest, EntriesTotalledByCertification)
{
    expectOrderIndependent(S::relEntrTotalPorHabilit(), entries(1));
}

// ---- reference evaluator -----------------------------------------------------------

using Cell = std::optional<int>;
struct Table {
    // nullopt stands for NULL.
    std::vector<std::array<Cell, 2>> rows;  // columns A, B
};

// A term over the tables' columns: t1.c1 = t2.c2, NVL(t.c, k) = v, t.c = k, t.c IS NULL.
struct Term {
    enum Kind { Join, NvlEquals, EqualsConst, IsNull } kind = Join;
    // Only Join reads t2 and c2; k is the constant of EqualsConst or the NVL default, and v the
    // value NVL's result is compared with.
    int t1 = 0, c1 = 0, t2 = 0, c2 = 0, k = 0, v = 0;
    int marked = -1;  // the null-supplying table of a (+) term, or -1
    // reversed swaps the two sides in the text only; blankMarker writes the marker with spaces, as
    // " ( + )".
    bool reversed = false;
    bool blankMarker = false;
};

std::string colName(int t, int c)
{
    return "T" + std::to_string(t) + "." + (c ? "B" : "A");
}

std::string termText(const Term &t)
{
    // The marker follows the column whose table equals marked; NvlEquals and IsNull never carry
    // one.
    auto mark = [&](int table) { return t.marked == table ? (t.blankMarker ? " ( + )" : "(+)") : ""; };
    switch (t.kind) {
    case Term::Join: {
        std::string l = colName(t.t1, t.c1) + mark(t.t1), r = colName(t.t2, t.c2) + mark(t.t2);
        return t.reversed ? r + " = " + l : l + " = " + r;
    }
    case Term::NvlEquals:
        return "NVL(" + colName(t.t1, t.c1) + ", " + std::to_string(t.k) + ") = " + std::to_string(t.v);
    case Term::EqualsConst:
        return colName(t.t1, t.c1) + mark(t.t1) + " = " + std::to_string(t.k);
    case Term::IsNull:
        return colName(t.t1, t.c1) + " IS NULL";
    }
    return {};
}

// Three-valued truth: nullopt is UNKNOWN.
std::optional<bool> eval(const Term &t, const std::vector<const std::array<Cell, 2> *> &row)
{
    // A null pointer is a table not yet joined or NULL-extended, so all its cells read as NULL.
    auto cell = [&](int table, int c) -> Cell { return row[table] ? (*row[table])[c] : std::nullopt; };
    switch (t.kind) {
    case Term::Join: {
        Cell a = cell(t.t1, t.c1), b = cell(t.t2, t.c2);
        // Either side NULL makes the comparison UNKNOWN, which both callers treat as a failure.
        if (!a || !b)
            return std::nullopt;
        return *a == *b;
    }
    case Term::NvlEquals:
        // Never UNKNOWN: NVL replaces NULL with k first, so NVL(NULL, 2) = 2 is true; IS NULL is
        // likewise always true or false.
        return cell(t.t1, t.c1).value_or(t.k) == t.v;
    case Term::EqualsConst: {
        Cell a = cell(t.t1, t.c1);
        if (!a)
            return std::nullopt;
        return *a == t.k;
    }
    case Term::IsNull:
        return !cell(t.t1, t.c1).has_value();
    }
    return std::nullopt;
}

// Oracle's meaning: tables join in any order that puts every table after those
// its (+) terms name; a null-supplying table keeps each row it is joined to,
// with NULLs when none of its rows satisfies all its (+) terms; the other terms
// filter the joined rows.
Rows reference(const std::vector<Table> &tables, const std::vector<Term> &terms, std::mt19937 &rng)
{
    const int n = static_cast<int>(tables.size());
    std::vector<std::vector<int>> deps(n);
    std::vector<std::vector<const Term *>> on(n);
    std::vector<const Term *> where;
    // Unmarked terms filter at the end; marked ones become conditions of their table's join, and a
    // marked Join also makes that table wait for the table on the other side. T1.A(+) = T0.B puts
    // the term in on[1] and 0 in deps[1].
    for (const Term &t : terms) {
        if (t.marked < 0) {
            where.push_back(&t);
            continue;
        }
        on[t.marked].push_back(&t);
        int other = t.kind == Term::Join ? (t.t1 == t.marked ? t.t2 : t.t1) : -1;
        if (other >= 0)
            deps[t.marked].push_back(other);
    }
    using Combo = std::vector<const std::array<Cell, 2> *>;
    // Starts from a single combination in which every table is NULL.
    std::vector<Combo> combos{Combo(n, nullptr)};
    std::vector<bool> placed(n, false);
    // Each step picks at random one unplaced table whose dependencies are all placed. The
    // generator below makes a table depend only on lower-numbered ones, so ready is never empty;
    // the random pick means a result that hinged on join order would vary between rounds.
    for (int step = 0; step < n; ++step) {
        std::vector<int> ready;
        for (int i = 0; i < n; ++i)
            if (!placed[i] && std::all_of(deps[i].begin(), deps[i].end(), [&](int d) { return placed[d]; }))
                ready.push_back(i);
        int t = ready[std::uniform_int_distribution<size_t>(0, ready.size() - 1)(rng)];
        placed[t] = true;
        std::vector<Combo> next;
        for (const Combo &c : combos) {
            bool any = false;
            // Each combination is extended by every row that makes all of the table's own
            // conditions true; UNKNOWN counts as failure.
            for (const auto &r : tables[t].rows) {
                Combo with = c;
                with[t] = &r;
                bool ok = std::all_of(
                    on[t].begin(), on[t].end(), [&](const Term *x) { return eval(*x, with) == true; });
                if (ok) {
                    next.push_back(with);
                    any = true;
                }
            }
            // An outer table with no passing row keeps the combination with t left NULL. An inner
            // table has no conditions, so it drops a combination only when it has no rows at all,
            // which empties the result.
            if (!any && !on[t].empty())
                next.push_back(c);  // the preserved row, with NULLs for t
        }
        combos = std::move(next);
    }
    Rows out;
    for (const Combo &c : combos) {
        // WHERE terms apply after every join, so T1.A IS NULL keeps the rows preserved without a
        // match as well as those whose A was stored NULL.
        if (!std::all_of(where.begin(), where.end(), [&](const Term *x) { return eval(*x, c) == true; }))
            continue;
        std::string row;
        // Columns in table-number order, joined by '|' with "~" for NULL, the same text runSql
        // gives for the SELECT list built below.
        for (int t = 0; t < n; ++t)
            for (int col = 0; col < 2; ++col) {
                Cell v = c[t] ? (*c[t])[col] : std::nullopt;
                row += (row.empty() ? "" : "|") + (v ? std::to_string(*v) : std::string("~"));
            }
        out.push_back(row);
    }
    return sorted(out);
}

TEST(OuterJoinReference, RandomFromListsAndMarkersGiveOraclesRows)
{
    FixtureCatalog catalog;
    // The five tables must be in the catalog before FixtureDb is built, since only its constructor
    // creates SQLite tables.
    for (int i = 0; i < 5; ++i)
        catalog.addTable({"QUELM", "R" + std::to_string(i), "quelm__r" + std::to_string(i),
            {{"A", "NUMBER(2)"}, {"B", "NUMBER(2)"}}});
    FixtureDb db(catalog);
    // A fixed seed, so every run draws the same rounds.
    std::mt19937 rng(20240315);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int checked = 0;
    for (int round = 0; round < 300; ++round) {
        const int n = pick(2, 5);
        std::vector<Table> tables(n);
        for (int t = 0; t < n; ++t) {
            // Clears rows from the previous round; only tables 0 to n-1 are cleared, and only they
            // are queried.
            db.exec("DELETE FROM quelm__r" + std::to_string(t));
            int rows = pick(0, 3);
            for (int r = 0; r < rows; ++r) {
                std::array<Cell, 2> row;
                for (auto &c : row)
                    c = pick(0, 4) == 0 ? Cell() : Cell(pick(0, 2));
                tables[t].rows.push_back(row);
                auto sqlv = [](Cell c) { return c ? std::to_string(*c) : std::string("NULL"); };
                db.exec("INSERT INTO quelm__r" + std::to_string(t) + " VALUES (" + sqlv(row[0]) + ", "
                    + sqlv(row[1]) + ")");
            }
        }
        // Each table after the first joins one written before it, inner or outer.
        std::vector<Term> terms;
        std::vector<bool> outer(n, false);
        for (int t = 1; t < n; ++t) {
            Term j;
            // t1 is always lower than t, which keeps dependencies acyclic for the reference
            // evaluator.
            j.t1 = pick(0, t - 1);
            j.c1 = pick(0, 1);
            j.t2 = t;
            j.c2 = pick(0, 1);
            j.reversed = pick(0, 1);
            j.blankMarker = pick(0, 3) == 0;
            // Two chances in three the join is outer, with t as the null-supplying side.
            if (pick(0, 2)) {
                j.marked = t;
                outer[t] = true;
            }
            terms.push_back(j);
            if (outer[t] && t >= 2 && pick(0, 3) == 0) {  // a second table this one depends on
                // k copies j, marker included, with a new left side, so t's outer join depends on
                // two earlier tables, or on one table twice.
                Term k = j;
                k.t1 = pick(0, t - 1);
                k.c1 = pick(0, 1);
                terms.push_back(k);
            }
        }
        // Zero to two extra filters on any table; only an EqualsConst on an outer table may become
        // one of that table's join conditions.
        for (int extra = pick(0, 2); extra > 0; --extra) {
            Term f;
            f.t1 = pick(0, n - 1);
            f.c1 = pick(0, 1);
            switch (pick(0, 2)) {
            case 0:
                f.kind = Term::NvlEquals;
                f.k = pick(0, 2);
                f.v = pick(0, 2);
                break;
            case 1:
                f.kind = Term::IsNull;
                break;
            default:
                f.kind = Term::EqualsConst;
                f.k = pick(0, 2);
                if (outer[f.t1] && pick(0, 1))
                    f.marked = f.t1;  // one more condition of the outer join itself
            }
            terms.push_back(f);
        }
        // Shuffles the WHERE terms and the FROM order; the SELECT list stays in table-number order
        // to match reference's rows.
        std::shuffle(terms.begin(), terms.end(), rng);
        std::vector<int> fromOrder(n);
        for (int i = 0; i < n; ++i)
            fromOrder[i] = i;
        std::shuffle(fromOrder.begin(), fromOrder.end(), rng);
        std::string sql = "SELECT ";
        for (int t = 0; t < n; ++t)
            sql += std::string(t ? ", " : "") + colName(t, 0) + ", " + colName(t, 1);
        sql += " FROM ";
        for (int i = 0; i < n; ++i)
            sql += std::string(i ? ", " : "") + "QUELM.R" + std::to_string(fromOrder[i]) + " T"
                + std::to_string(fromOrder[i]);
        for (size_t i = 0; i < terms.size(); ++i)
            sql += (i ? " AND " : " WHERE ") + termText(terms[i]);
        // reference draws from the same rng, so its join order is random as well.
        Rows expected = reference(tables, terms, rng);
        Rows got;
        try {
            got = sorted(db.query(sql));
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what() << "\n" << sql;
            continue;
        }
        // On a mismatch both the Oracle text and its SQLite translation are printed.
        EXPECT_EQ(got, expected) << sql << "\n" << db.sqlOf(sql);
        ++checked;
    }
    EXPECT_EQ(checked, 300);
}

}  // namespace
}  // namespace oracle_sql::testing
