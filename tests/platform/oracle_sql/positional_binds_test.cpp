// Named binds as ODBC's positional markers: only binds change, every other
// byte of the statement reaches the server as written.
#include "db/ascii_case.h"
#include "oracle_sql/positional_binds.h"
#include "shipped_statements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace oracle_sql {
namespace {

// One case for either table below: name becomes the test's name, text is the statement given, sql
// is the text expected back and params the bind names expected, one per marker in marker order.
struct MarkerCase {
    const char *name;
    const char *text;
    const char *sql;
    std::vector<std::string> params;
};

// Makes gtest show a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const MarkerCase &c, std::ostream *os)
{
    *os << c.name;
}

class PositionalBindsTest : public ::testing::TestWithParam<MarkerCase> {};

// toPositionalBinds turns each bind into "?" and lists its name folded to upper case, once per
// occurrence; quotes, quoted names and comments pass unchanged.
TEST_P(PositionalBindsTest, RewritesOnlyBinds)
{
    const PositionalStatement out = toPositionalBinds(GetParam().text);
    EXPECT_EQ(out.sql, GetParam().sql);
    EXPECT_EQ(out.params, GetParam().params);
}

// For example, "where x between :d and :d + 1 or y = :D" gives three "?" and {"D", "D", "D"}. In
// "x := :v" the ":=" stays as written. In ":preço_1" only the ASCII letters fold, giving
// "PREçO_1". After an unclosed quote or comment nothing more is rewritten.
INSTANTIATE_TEST_SUITE_P(Cases, PositionalBindsTest,
    ::testing::Values(MarkerCase{"NoBinds", "SELECT 1 FROM DUAL", "SELECT 1 FROM DUAL", {}},
        MarkerCase{"NamedAndNumbered", "select a from t where a = :Chave and b = :1",
            "select a from t where a = ? and b = ?", {"CHAVE", "1"}},
        MarkerCase{"UsedTwiceBoundTwice", "where x between :d and :d + 1 or y = :D",
            "where x between ? and ? + 1 or y = ?", {"D", "D", "D"}},
        MarkerCase{"InsideTextUntouched", "select ':a', 'it''s :b' from dual where c = :c",
            "select ':a', 'it''s :b' from dual where c = ?", {"C"}},
        MarkerCase{"InsideQuotedNameUntouched", "select 1 \":x\" from dual", "select 1 \":x\" from dual", {}},
        MarkerCase{"InsideCommentsUntouched", "select /* :a */ 1 -- :b\n from dual where d = :d",
            "select /* :a */ 1 -- :b\n from dual where d = ?", {"D"}},
        MarkerCase{"PlsqlAssignmentIsNoBind", "BEGIN x := :v; pkg.p(:empresa); END;",
            "BEGIN x := ?; pkg.p(?); END;", {"V", "EMPRESA"}},
        MarkerCase{"NoBlankAroundBind", "values(:a,:b)||:c", "values(?,?)||?", {"A", "B", "C"}},
        MarkerCase{"AccentsAroundBind", "where nome = 'Ação' and x = :preço_1",
            "where nome = 'Ação' and x = ?", {"PREçO_1"}},  // ASCII letters fold, as Oracle folds them
        MarkerCase{"UnterminatedTextHidesRest", "select :a, 'open :b", "select ?, 'open :b", {"A"}},
        MarkerCase{"UnterminatedCommentHidesRest", "select :a /* :b", "select ? /* :b", {"A"}},
        MarkerCase{"TimeInTextUntouched", "select to_date('01/01/2026 10:30:00') from dual",
            "select to_date('01/01/2026 10:30:00') from dual", {}},
        MarkerCase{"InsideQQuotedTextUntouched", "select q'[it's :x]' a, :y b from dual",
            "select q'[it's :x]' a, ? b from dual", {"Y"}},
        MarkerCase{"QQuotedWithOwnDelimiter", "select nq'!it's :x!', Q'{:z}', :w from dual",
            "select nq'!it's :x!', Q'{:z}', ? from dual", {"W"}}),
    [](const auto &info) { return std::string(info.param.name); });

// A translation's numbered markers as plain ones, each bound by its name
// where it occurs: names[i] belongs to ?(i+1).
class NumberedMarkersTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(NumberedMarkersTest, NumbersBecomeOccurrences)
{
    // The same three names serve every case: ?1 is EMPRESA, ?2 is D and ?3 is C, so "?3 ... ?2 ...
    // ?2 ... ?1" expects {"C", "D", "D", "EMPRESA"}.
    const PositionalStatement out = numberedToPositional(GetParam().text, {"EMPRESA", "D", "C"});
    EXPECT_EQ(out.sql, GetParam().sql);
    EXPECT_EQ(out.params, GetParam().params);
}

// A bare "?" is no numbered marker and adds no name. "?12" has no twelfth name, so the case
// expects its number "12" as the name.
INSTANTIATE_TEST_SUITE_P(Cases, NumberedMarkersTest,
    ::testing::Values(MarkerCase{"InOrder", "SELECT ?1, ?2 FROM t", "SELECT ?, ? FROM t", {"EMPRESA", "D"}},
        MarkerCase{"OutOfOrderAndRepeated", "WHERE a = ?3 AND b BETWEEN ?2 AND ?2 + 1 OR e = ?1",
            "WHERE a = ? AND b BETWEEN ? AND ? + 1 OR e = ?", {"C", "D", "D", "EMPRESA"}},
        MarkerCase{"InsideTextsAndNamesUntouched", "SELECT '?1', 'it''s ?2', \"?3\" FROM t WHERE x = ?3",
            "SELECT '?1', 'it''s ?2', \"?3\" FROM t WHERE x = ?", {"C"}},
        MarkerCase{"InsideCommentsUntouched", "SELECT /* ?1 */ 1 -- ?2\n WHERE d = ?2",
            "SELECT /* ?1 */ 1 -- ?2\n WHERE d = ?", {"D"}},
        MarkerCase{"TwoDigitNumberUnknownKept", "SELECT ?12", "SELECT ?", {"12"}},
        MarkerCase{"BareMarkUntouched", "SELECT 1 WHERE ? IS NULL", "SELECT 1 WHERE ? IS NULL", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Puts each name back in place of its marker: the result must read as the
// original text (binds compared without case, as Oracle compares them).
std::string restore(const PositionalStatement &p)
{
    // Walks the positional text and puts ":" plus the next name in place of each "?". Once the
    // names run out, any further "?" is copied as written.
    std::string out;
    std::size_t next = 0;
    for (char c : p.sql) {
        if (c == '?' && next < p.params.size())
            out += ":" + p.params[next++];
        else
            out += c;
    }
    return out;
}

// As the dialect folds names: ASCII only, whatever the locale.
std::string upper(const std::string &s)
{
    // Both sides are folded before comparing, because the names come back upper-cased while the
    // shipped text keeps its own case, e.g. ":empresa" returns as ":EMPRESA".
    return db::asciiUpper(s);
}

// Each shipped statement must give exactly its expected bind names and, with the names put back,
// read as the original text apart from ASCII case.
TEST(PositionalBindsSystemStatements, EveryShippedStatementKeepsItsText)
{
    namespace S = shipped;
    // The search dialog's wrapping of a pick list, with its search line.
    const std::string searched = "SELECT * FROM (\n" + S::pickProdutos()
        + "\n)\n/* Clausula WHERE */\nWHERE UPPER(\"Descrição\") LIKE :PESQUISA\n/* Clausula ORDER BY "
          "*/\nORDER BY 1";
    // Expected names per statement in order of occurrence: kBuscaCampo's ":1" gives {"1"} and each
    // staging insert binds CHAVE before DADOS. An empty list means the statement has no bind at
    // all.
    const std::vector<std::pair<std::string, std::vector<std::string>>> statements = {
        {S::kSetEmpresa, {"EMPRESA"}}, {S::kSetNls, {}}, {S::kLogotipo, {}}, {S::kBuscaCampo, {"1"}},
        {S::kEmpresaAtual, {}}, {S::kDataHoraServidor, {}}, {S::limpaClausulaIn(), {"CHAVE"}},
        {S::insereClausulaIn("NUMERO"), {"CHAVE", "DADOS"}},
        {S::insereClausulaIn("DATA"), {"CHAVE", "DADOS"}},
        {S::insereClausulaIn("CARACTER"), {"CHAVE", "DADOS"}}, {S::parametrosEmissao(), {"CODIGO_EMPRESA"}},
        {S::pickOrdens("01/03/2026", "31/03/2026", 2), {}}, {S::pickDestinos(), {}}, {S::pickProdutos(), {}},
        {S::ordensFiltradas(3, true, true),
            {"DATA_PRODUCAO_INICIAL", "DATA_PRODUCAO_FINAL", "DATA_ABATE_INICIAL", "DATA_ABATE_FINAL"}},
        {searched, {"PESQUISA"}}, {S::linhaProducao(), {}}};
    for (const auto &[text, params] : statements) {
        // Names the failing statement's whole text in the failure message, since the loop runs
        // many statements.
        SCOPED_TRACE(text);
        const PositionalStatement out = toPositionalBinds(text);
        EXPECT_EQ(out.params, params);
        EXPECT_EQ(upper(restore(out)), upper(text));
    }
    // The report's long statements: as many markers as binds, the rest as written.
    for (const std::string &text : {S::entradasSemSaidas(), S::relatorio(), S::relEntradas(),
             S::relEntrTotalPorHabilit(), S::retiraOrdensNaoPermitidas()}) {
        // These long statements are only required to have some bind and to survive the round trip;
        // their exact name lists are not checked.
        const PositionalStatement out = toPositionalBinds(text);
        EXPECT_FALSE(out.params.empty());
        EXPECT_EQ(upper(restore(out)), upper(text));
    }
}

}  // namespace
}  // namespace oracle_sql
