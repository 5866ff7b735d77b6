// Every statement the system sends, run on the fixture plant, with row sets
// that show the Oracle meaning of each statement's trickiest construct.
#include "fixture.h"
#include "shipped_statements.h"
#include "target_db.h"

#include <oracle_sql/positional_binds.h>

#include <gtest/gtest.h>

namespace oracle_sql::testing {
namespace {

namespace S = shipped;

// The search dialogs' query text around a pick list's statement, as
// search::QueryText wraps it and the dialog fills its search line.
std::string searchText(const std::string &sql, const std::string &searchLine, const std::string &orderLine)
{
    std::string text = "SELECT * FROM (\n" + sql + "\n)\n/* Clausula WHERE */\n";
    if (!searchLine.empty())
        text += searchLine + "\n";
    text += "/* Clausula ORDER BY */";
    if (!orderLine.empty())
        text += "\n" + orderLine;
    return text;
}

// The multi-selection dialog's text, its active-filter line after the markers.
std::string multiSearchText(
    const std::string &sql, const std::string &searchLine, const std::string &activeLine)
{
    // The active-filter line comes after the ORDER BY marker, which is only a comment. So " AND
    // ATIVO = 1 " continues the search line's WHERE rather than ordering anything. Both newlines
    // are always written, even when a line is empty.
    return "SELECT T.*  FROM (\n" + sql + "\n) T \n/* Clausula WHERE */\n" + searchLine
        + "\n/* Clausula ORDER BY */\n" + activeLine;
}

class StatementsTest : public ::testing::Test {
protected:
    // Order matters: the plant's rows first, then the session's date format, then company 1.
    // Statements below depend on that date format and that company.
    void SetUp() override
    {
        db.loadPlant();
        db.execute(S::kSetNls);
        db.execute(S::kSetEmpresa, {{"EMPRESA", 1.0}});
    }

    // Clears the key's staged rows, then inserts each value. Text values go through the CARACTER
    // insert and every other value through the NUMERO one; stage never uses the DATA insert. An
    // empty list therefore just empties the key.
    void stage(int key, const std::vector<Value> &values)
    {
        db.execute(S::limpaClausulaIn(), {{"CHAVE", (long long)key}});
        for (const Value &v : values) {
            const std::string sql = std::holds_alternative<std::string>(v) ? S::insereClausulaIn("CARACTER")
                                                                           : S::insereClausulaIn("NUMERO");
            db.execute(sql, {{"CHAVE", (long long)key}, {"DADOS", v}});
        }
    }

    FixtureCatalog catalog;
    FixtureDb db{catalog};
};

TEST_F(StatementsTest, SessionSetUpRunsInOrder)
{
    // A fresh database starts in the format DD-MON-RR. Only kSetNls switches it to DD/MM/YYYY, and
    // kSetEmpresa's bind becomes the company that kEmpresaAtual reports.
    FixtureDb fresh(catalog);
    EXPECT_EQ(fresh.session().dateFormat, "DD-MON-RR");
    fresh.execute(S::kSetNls);
    EXPECT_EQ(fresh.session().dateFormat, "DD/MM/YYYY");
    fresh.execute(S::kSetEmpresa, {{"EMPRESA", 12.0}});
    EXPECT_EQ(fresh.empresa, 12);
    EXPECT_EQ(fresh.query(S::kEmpresaAtual), Rows{"12"});
    EXPECT_EQ(fresh.columnsOf(S::kEmpresaAtual), std::vector<std::string>{"EMPRESA"});
}

TEST_F(StatementsTest, SharedRoutines)
{
    // Company 1 has no logo and prints "~" (NULL); company 2's shows "BM". kBuscaCampo binds its
    // marker by the name "1", and code 9999 finds no row.
    EXPECT_EQ(db.query(S::kLogotipo), Rows{"~"});  // company 1 has no logo
    db.execute(S::kSetEmpresa, {{"EMPRESA", 2.0}});
    EXPECT_EQ(db.query(S::kLogotipo), Rows{"BM"});
    EXPECT_EQ(db.query(S::kBuscaCampo, {{"1", 1002.0}}), Rows{"ACÉM"});
    EXPECT_EQ(db.query(S::kBuscaCampo, {{"1", 9999.0}}), Rows{});
    EXPECT_EQ(db.query(S::kDataHoraServidor), Rows{"2024-03-15 14:30:05"});
    EXPECT_EQ(db.columnsOf(S::kDataHoraServidor), std::vector<std::string>{"Data"});
    // The server time's column must be typed DATE after translation, not only print as a date.
    EXPECT_EQ(db.translator().translate(S::kDataHoraServidor)->columnTypes, std::vector<std::string>{"DATE"});
}

TEST_F(StatementsTest, StagingProtocol)
{
    // Key 1 gets two numbers and key 3 one text; key 5 is inserted directly through the DATA
    // statement with a date text.
    stage(1, {100.0, 101.0});
    stage(3, {std::string("MI")});
    db.execute(S::insereClausulaIn("DATA"), {{"CHAVE", 5LL}, {"DADOS", std::string("2024-03-05 00:00:00")}});
    EXPECT_EQ(
        runSql(db.db(), "SELECT CHAVE, NUMERO, CARACTER, DATA FROM temp.quelm__clausula_in ORDER BY 1, 2"),
        (Rows{"1|100|~|~", "1|101|~|~", "3|~|MI|~", "5|~|~|2024-03-05 00:00:00"}));
    // Clearing key 1 removes its two rows and leaves the other two keys' rows, hence the count of
    // 2.
    db.execute(S::limpaClausulaIn(), {{"CHAVE", 1LL}});
    EXPECT_EQ(runSql(db.db(), "SELECT count(*) FROM temp.quelm__clausula_in"), Rows{"2"});
    // An empty text bound is NULL, as Oracle stores it.
    db.execute(S::insereClausulaIn("CARACTER"), {{"CHAVE", 6LL}, {"DADOS", std::string("")}});
    EXPECT_EQ(
        runSql(db.db(), "SELECT CARACTER IS NULL FROM temp.quelm__clausula_in WHERE CHAVE = 6"), Rows{"1"});
}

Value date(const char *d)
{
    // Turns "YYYY-MM-DD" into the stored form, e.g. date("2024-03-01") gives "2024-03-01
    // 00:00:00".
    return std::string(d) + " 00:00:00";
}

TEST_F(StatementsTest, ProductionLineListSortsAllLinesFirst)
{
    EXPECT_EQ(db.query(S::linhaProducao()),
        (Rows{"0|<Todas>", "10|10 - DESOSSA 1", "11|11 - DESOSSA 2", "12|12 - ABATE"}));
    EXPECT_EQ(db.columnsOf(S::linhaProducao()), (std::vector<std::string>{"ID_LINHA_PRODUCAO", "DESCRICAO"}));
}

TEST_F(StatementsTest, OrderPickListComparesDateTextsInTheSessionFormat)
{
    EXPECT_EQ(db.query(S::pickOrdens("01/03/2024", "31/03/2024", 0)),
        (Rows{"0|100|OP 100", "0|101|OP 101", "0|103|OP 103"}));
    EXPECT_EQ(db.query(S::pickOrdens("06/03/2024", "31/03/2024", 10)), (Rows{"0|103|OP 103"}));
    stage(1, {100LL});
    EXPECT_EQ(db.query(S::pickOrdens("01/03/2024", "31/03/2024", 10)), (Rows{"0|103|OP 103"}));
    EXPECT_EQ(db.columnsOf(S::pickOrdens("01/03/2024", "31/03/2024", 0)),
        (std::vector<std::string>{"SEL", "Ordem de Produção", "Descrição"}));
    // A text that does not fit the format fails as Oracle fails.
    try {
        // 31/02/2024 matches the session format but is no real day, so the query must fail with
        // ORA-01847. Reaching the next line means it was accepted.
        db.query(S::pickOrdens("31/02/2024", "31/03/2024", 0));
        ADD_FAILURE() << "31/02/2024 was accepted";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "ORA-01847: day of month must be between 1 and last day of month");
    }
    // Before the session's format is set, day/month/year texts are not dates.
    FixtureDb fresh(catalog);
    fresh.loadPlant();
    // Without kSetNls the session keeps DD-MON-RR, so "01/03/2024" fails to convert and the query
    // throws.
    EXPECT_THROW(fresh.query(S::pickOrdens("01/03/2024", "31/03/2024", 0)), std::runtime_error);
}

TEST_F(StatementsTest, DestinationPickListLeavesOutStagedCodes)
{
    EXPECT_EQ(db.query(S::pickDestinos()), (Rows{"0|CN|CHINA|1", "0|UE|UNIÃO EUROPEIA|0"}));
    EXPECT_EQ(
        db.columnsOf(S::pickDestinos()), (std::vector<std::string>{"SEL", "Destino", "Descrição", "ATIVO"}));
    // Staging "CN" under key 3 removes CHINA from the list, leaving only UNIÃO EUROPEIA.
    stage(3, {std::string("CN")});
    EXPECT_EQ(db.query(S::pickDestinos()), (Rows{"0|UE|UNIÃO EUROPEIA|0"}));
}

TEST_F(StatementsTest, SearchDialogLinesForEachOperatorAndCaseMode)
{
    const std::string produtos = S::pickProdutos();
    struct Case {
        const char *line;
        const char *value;
        Rows rows;
    } cases[] = {
        {"WHERE Upper(\"Descrição\") LIKE :VALOR", "%ÚSC%", {"1003|MÚSCULO"}},  // Contendo, Maiúsculas
        {"WHERE Upper(\"Descrição\") LIKE :VALOR", "AC%", {"1002|ACÉM"}},       // Iniciado
        {"WHERE Upper(\"Descrição\") LIKE :VALOR", "%NHA", {"1001|PICANHA"}},   // Finalizado
        {"WHERE Lower(\"Descrição\") LIKE :VALOR", "%acém%", {"1002|ACÉM"}},    // Minúsculas, over Unicode
        {"WHERE \"Descrição\" LIKE :VALOR", "%picanha%", {}},                   // Idêntico is case-sensitive
        {"WHERE \"Descrição\" LIKE :VALOR", "%%", {"1001|PICANHA", "1002|ACÉM", "1003|MÚSCULO"}},
        {"WHERE \"Código\" = :VALOR", "1002", {"1002|ACÉM"}},  // text read as a number
        {"WHERE \"Código\" < :VALOR", "1002", {"1001|PICANHA"}},
        {"WHERE \"Código\" <= :VALOR", "1002", {"1001|PICANHA", "1002|ACÉM"}},
        {"WHERE \"Código\" > :VALOR", "1002", {"1003|MÚSCULO"}},
        {"WHERE \"Código\" >= :VALOR", " 1002 ", {"1002|ACÉM", "1003|MÚSCULO"}},
        {"WHERE \"Código\" <> :VALOR", "1002", {"1001|PICANHA", "1003|MÚSCULO"}},
        {"WHERE Upper(\"Código\") LIKE :VALOR", "%03", {"1003|MÚSCULO"}},
        {"WHERE Upper(\"Descrição\") = :VALOR", "", {}},      // '' is NULL: nothing equals it
        {"WHERE \"Descrição\" LIKE :VALOR", "O'BRIEN%", {}},  // a quote is just a character
    };
    // Each line is bound through VALOR as text. Against the numeric "Código" the text is read as a
    // number, so " 1002 " with blanks still compares as 1002. An empty value is NULL and matches
    // nothing.
    for (const Case &c : cases)
        EXPECT_EQ(db.query(searchText(produtos, c.line, ""), {{"VALOR", std::string(c.value)}}), c.rows)
            << c.line;
    // The ordered search has no search line and no bind; ordering by description puts ACÉM before
    // MÚSCULO before PICANHA.
    EXPECT_EQ(db.query(searchText(produtos, "", "ORDER BY \"Descrição\"")),
        (Rows{"1002|ACÉM", "1003|MÚSCULO", "1001|PICANHA"}));
    EXPECT_EQ(
        db.query(searchText(produtos, "WHERE Upper(\"Descrição\") LIKE :VALOR", "ORDER BY \"Descrição\""),
            {{"VALOR", std::string("%A%")}}),
        (Rows{"1002|ACÉM", "1001|PICANHA"}));
    // A text compared with a numeric column that is not a number: Oracle's error.
    try {
        // "12a" cannot be read as a number, so the comparison must fail with ORA-01722 instead of
        // matching nothing.
        db.query(searchText(produtos, "WHERE \"Código\" = :VALOR", ""), {{"VALOR", std::string("12a")}});
        ADD_FAILURE() << "12a compared as a number";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "ORA-01722: invalid number");
    }
}

TEST_F(StatementsTest, MultiSelectionSearchWithTheActiveFilterLine)
{
    const std::string line = "WHERE Upper(\"Descrição\") LIKE :VALOR";
    // "%%" matches every description, so only the active-filter line decides the rows: ATIVO = 1
    // keeps CN and ATIVO = 0 keeps UE.
    const Params all{{"VALOR", std::string("%%")}};
    EXPECT_EQ(
        db.query(multiSearchText(S::pickDestinos(), line, " AND ATIVO = 1 "), all), (Rows{"0|CN|CHINA|1"}));
    EXPECT_EQ(db.query(multiSearchText(S::pickDestinos(), line, " AND ATIVO = 0 "), all),
        (Rows{"0|UE|UNIÃO EUROPEIA|0"}));
    EXPECT_EQ(db.query(multiSearchText(S::pickDestinos(), line, ""), all).size(), 2u);
    EXPECT_EQ(db.query(multiSearchText(S::pickOrdens("01/03/2024", "31/03/2024", 0), line, ""),
                  {{"VALOR", std::string("%103%")}}),
        (Rows{"0|103|OP 103"}));
    EXPECT_EQ(db.query(multiSearchText(S::pickProdutos(), line, ""), {{"VALOR", std::string("%ÉM")}}),
        (Rows{"1002|ACÉM"}));
}

TEST_F(StatementsTest, EmissionDateSetting)
{
    // Company 1 has an emission setting and company 2 none, so the second query returns no row.
    EXPECT_EQ(db.query(S::parametrosEmissao(), {{"CODIGO_EMPRESA", 1.0}}), Rows{"1"});
    EXPECT_EQ(db.query(S::parametrosEmissao(), {{"CODIGO_EMPRESA", 2.0}}), Rows{});
}

TEST_F(StatementsTest, OrdersByFilters)
{
    const Params dates{{"DATA_PRODUCAO_INICIAL", date("2024-03-01")},
        {"DATA_PRODUCAO_FINAL", date("2024-03-10")}, {"DATA_ABATE_INICIAL", date("2024-03-01")},
        {"DATA_ABATE_FINAL", date("2024-03-31")}};
    EXPECT_EQ(db.query(S::ordensFiltradas(0, false, false)), (Rows{"100", "101"}));
    EXPECT_EQ(db.query(S::ordensFiltradas(11, false, false)), (Rows{"101"}));
    EXPECT_EQ(db.query(S::ordensFiltradas(0, true, false), dates), (Rows{"100"}));
    EXPECT_EQ(db.query(S::ordensFiltradas(0, false, true), dates), (Rows{"100", "101"}));
    EXPECT_EQ(db.query(S::ordensFiltradas(10, true, true), dates), (Rows{"100"}));
}

Params entradasSemSaidas(long long filtrarAbate)
{
    // Numeric ids are bound as doubles and the filter flag as a long long. A CODIGO_PRODUTO of 0
    // means every product, since product 1002 below removes order 103's row.
    return {{"ID_LINHA_PRODUCAO", 0.0}, {"FILTRAR_DATA_ABATE", filtrarAbate},
        {"DATA_ABATE_INICIAL", date("2024-03-04")}, {"DATA_ABATE_FINAL", date("2024-03-31")},
        {"CODIGO_PRODUTO", 0.0}, {"DATA_INICIAL", date("2024-03-01")}, {"DATA_FINAL", date("2024-03-31")}};
}

TEST_F(StatementsTest, OrdersWithoutOutput)
{
    EXPECT_EQ(db.query(S::entradasSemSaidas(), entradasSemSaidas(0)), Rows{"103"});
    EXPECT_EQ(db.query(S::entradasSemSaidas(), entradasSemSaidas(1)), Rows{"103"});
    Params p = entradasSemSaidas(0);
    // Ending the window on 2024-03-05 loses order 103's row, and so does asking for product 1002
    // alone.
    p["DATA_FINAL"] = date("2024-03-05");
    EXPECT_EQ(db.query(S::entradasSemSaidas(), p), Rows{});
    p = entradasSemSaidas(0);
    p["CODIGO_PRODUTO"] = 1002.0;
    EXPECT_EQ(db.query(S::entradasSemSaidas(), p), Rows{});
}

Params relatorio(long long agrupaLoteEua)
{
    return {{"DATA_INICIAL", date("2024-03-01")}, {"DATA_FINAL", date("2024-03-31")},
        {"ID_LINHA_PRODUCAO", 0.0}, {"FILTRAR_DATA_PRODUCAO", 1LL},
        {"DATA_ABATE_INICIAL", date("2024-03-01")}, {"DATA_ABATE_FINAL", date("2024-03-31")},
        {"FILTRAR_TIPO_PECA", 0LL}, {"FILTRAR_DESTINO", 0LL}, {"FILTRAR_DATA_ABATE", 0LL},
        {"CODIGO_PRODUTO", 0.0}, {"AGRUPA_LOTE_EUA", agrupaLoteEua}};
}

// Order 100: two lots sold to China through the sales order's destination (an
// outer-join chain item -> sales order -> destination), one lot of an item
// without destination ("MI"), one returned lot left out; order 101 on a line
// without inspection data; order 103 staged under key 4 gives a zero row.
TEST_F(StatementsTest, MainQuery)
{
    // Key 1 holds the report's orders and key 4 order 103; keys 2 and 3 stay empty, and their
    // filters are off in relatorio(0).
    stage(1, {100.0, 101.0});
    stage(4, {103.0});
    const std::string head = "Serviço de Inspeção Federal - SIF ";
    const std::string desossa = "|D|Rastreabilidade - Síntese de Produção (Desossa)|OPERADOR|";
    // Separation lots not split: the China lots summed; 150 kg per piece does not fit "fm90.90".
    EXPECT_EQ(db.query(S::relatorio(), relatorio(0)),
        (Rows{head + "555 - SALA A|REF/R-1001|3|1|150|150|######|2024-03-05 00:00:00|1002|ACÉM|RESFRIADO|MI"
                + desossa + "1|100|MERCADO INTERNO|-",
            head
                + "555 - SALA A|RAST/1/555/2024-03-04|1|2|100.5r|50.25r|20,10|2024-03-05 00:00:00|1001|"
                  "PICANHA|RESFRIADO|CHINA"
                + desossa + "5|100|CHINA|-",
            head
                + "100 - Goiânia-GO|RAST/1/100/2024-03-19|~|1|20|20|5,00|2024-03-20 "
                  "00:00:00|1003|MÚSCULO|-|MI"
                + desossa + "4|101|MERCADO INTERNO|-",
            head
                + "100 - Goiânia-GO|RAST/1/100/2024-03-05|1|0|0|0|0,00|2024-03-06 "
                  "00:00:00|1001|PICANHA|-|MI|~|"
                  "Rastreabilidade - Síntese de Produção (Desossa)|OPERADOR|0|103|MERCADO INTERNO|-"}));
    // Split by separation lot: lot 77 first, the lot without one (NULL) after it, as Oracle sorts NULLs last.
    Rows split = db.query(S::relatorio(), relatorio(1));
    // With AGRUPA_LOTE_EUA = 1 there are five rows. The second holds lot 77 with weight 40.5 and
    // average 20,25, and the third ends in "-" for the row without a lot.
    ASSERT_EQ(split.size(), 5u);
    EXPECT_NE(split[1].find("|40.5r|40.5r|20,25|"), std::string::npos) << split[1];
    EXPECT_EQ(split[1].substr(split[1].size() - 3), "|77");
    EXPECT_EQ(split[2].substr(split[2].size() - 2), "|-");
    EXPECT_EQ(db.columnsOf(S::relatorio()),
        (std::vector<std::string>{"SIF", "CODIGO_RASTREABILIDADE", "REFERENCIA_RASTREABILIDADE", "VOLUME",
            "PESO", "MEDIA_VOLUME", "MEDIA_PECAS", "DATA_PRODUCAO", "CODIGO_PRODUTO", "DESCRICAO_PRODUTO",
            "CONSERVACAO", "HABILITACAO", "TIPO_PROCESSO", "PROCESSO", "NOME_USUARIO", "QUANTIDADE", "OP",
            "DESTINO", "ID_LOTE_SEPARACAO"}));
    // Index 7 is DATA_PRODUCAO in the column list above, and it must be typed DATE.
    EXPECT_EQ(db.translator().translate(S::relatorio())->columnTypes[7], "DATE");
}

TEST_F(StatementsTest, MainQueryFilters)
{
    stage(1, {100.0, 101.0});
    // Empties key 4 so order 103 adds no row. Key 3's "MI" is the destination list used once
    // FILTRAR_DESTINO is on.
    stage(4, {});
    stage(3, {std::string("MI")});
    Params p = relatorio(0);
    p["FILTRAR_DESTINO"] = 1LL;  // rows without a destination count as "MI"
    Rows rows = db.query(S::relatorio(), p);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].find("|ACÉM|"), std::string::npos);
    EXPECT_NE(rows[1].find("|MÚSCULO|"), std::string::npos);
    stage(2, {1LL, 2LL, 3LL});
    // p still has FILTRAR_DESTINO = 1 here, so the type filter narrows the two destination rows
    // down to one.
    p["FILTRAR_TIPO_PECA"] = 1LL;  // all three types: the family without a reference is left out
    EXPECT_EQ(db.query(S::relatorio(), p).size(), 1u);
    p = relatorio(0);
    p["ID_LINHA_PRODUCAO"] = 11.0;
    EXPECT_EQ(db.query(S::relatorio(), p).size(), 1u);
}

// The pieces' average divides by NULLIF(SUM(quantidade), 0): a group without
// pieces has no average instead of failing the report.
TEST_F(StatementsTest, MainQueryGivesNoAverageForAGroupWithoutPieces)
{
    // With no pieces in lot 5010 the sum is 0, NULLIF makes the divisor NULL, and MEDIA_PECAS
    // prints "~" instead of raising ORA-01476.
    db.exec("UPDATE quelm_pcp__lote_entrada SET QUANTIDADE = 0 WHERE ID_LOTE_ENTRADA = 5010");
    stage(1, {101.0});
    stage(4, {});
    const Rows rows = db.query(S::relatorio(), relatorio(0));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].find("|RAST/1/100/2024-03-19|~|1|20|20|~|"), std::string::npos) << rows[0];
}

Params entradas(double op, const char *dataProducao, double agrupar)
{
    // The order is bound as ID_TABELA_PCP and agrupar as AGRUPAR_HABILITACAO, both as doubles,
    // while the flags are long longs.
    return {{"ID_LINHA_PRODUCAO", 0.0}, {"AGRUPAR_HABILITACAO", agrupar}, {"FILTRAR_DATA_ABATE", 0LL},
        {"DATA_ABATE_INICIAL", date("2024-03-01")}, {"DATA_ABATE_FINAL", date("2024-03-31")},
        {"FILTRAR_DESTINO", 0LL}, {"ID_TABELA_PCP", op}, {"DATA_PRODUCAO", date(dataProducao)},
        {"CODIGO_PRODUTO", 0.0}};
}

TEST_F(StatementsTest, EntriesDetailed)
{
    stage(1, {100.0, 101.0});
    stage(3, {});
    stage(4, {103.0});
    // Quartered lot 5000 under its quarter name; lot 5001 (not quartered) under the product.
    EXPECT_EQ(db.query(S::relEntradas(), entradas(100, "2024-03-05", 0)),
        (Rows{"1001 - PICANHA|100|RAST/1/555/2024-03-02|2024-03-02 00:00:00|2024-03-05 "
              "00:00:00|CERT-A|1|30|100",
            "1003 - MÚSCULO|100|RAST/1/555/2024-03-04|2024-03-04 00:00:00|2024-03-05 "
            "00:00:00|CERT-A|1|12|100",
            "TRASEIRO|100|RAST/1/555/2024-03-03|2024-03-03 00:00:00|2024-03-05 00:00:00|CERT-A|1|45|100",
            "TRASEIRO|100|RAST/1/555/2024-03-04|2024-03-04 00:00:00|2024-03-05 00:00:00|CERT-A|2|100|100"}));
    // For order 100 on 2024-03-05, turning grouping on leaves no detailed rows; the totalled
    // statement below gives rows only with grouping on.
    EXPECT_EQ(db.query(S::relEntradas(), entradas(100, "2024-03-05", 1)), Rows{});
    EXPECT_EQ(db.query(S::relEntradas(), entradas(100, "2024-03-06", 0)), Rows{});  // no lot that day
    EXPECT_EQ(db.query(S::relEntradas(), entradas(103, "2024-03-06", 1)),
        (Rows{"1001 - PICANHA|103|RAST/1/555/2024-03-05|2024-03-05 00:00:00|2024-03-06 "
              "00:00:00|CERT-C|1|33|100"}));
    // The fifth column (index 4) is the production date and must be typed DATE.
    EXPECT_EQ(db.translator().translate(S::relEntradas())->columnTypes[4], "DATE");
}

// The shared alias PR resolves UTILIZA_DESCLASSIFICACAO_BANDA and CODIGO_EMPRESA
// in the plant parameters and DESCRICAO, ID_PROCEDENCIA in the origin table;
// the chamber history filter NVL(HI.BANDA,1) = NVL(Q.BANDA,1) applies after the
// outer join, so weighing 902 (history only for side 2, lot not quartered)
// drops out, as it does in Oracle; weighing 903 has no raw-material family.
TEST_F(StatementsTest, EntriesTotalledByCertification)
{
    stage(1, {100.0, 101.0});
    stage(3, {});
    stage(4, {103.0});
    // Order 103 is staged as an order without output: its weighing comes back
    // for order 103 only, each order's entries bound to that order.
    EXPECT_EQ(db.query(S::relEntrTotalPorHabilit(), entradas(100, "2024-03-05", 1)),
        (Rows{"TRASEIRO|RAST/1/555/2024-03-03|2024-03-03 00:00:00|2024-03-05 00:00:00|CERT-A|UE|1|45|100",
            "TRASEIRO MATURADO|RAST/1/555/2024-03-04|2024-03-04 00:00:00|2024-03-05 "
            "00:00:00|CERT-A|CN|2|100|100"}));
    EXPECT_EQ(db.query(S::relEntrTotalPorHabilit(), entradas(100, "2024-03-05", 0)), Rows{});
    EXPECT_EQ(db.query(S::relEntrTotalPorHabilit(), entradas(103, "2024-03-06", 0)),
        (Rows{"TRASEIRO|RAST/1/555/2024-03-05|2024-03-05 00:00:00|2024-03-06 00:00:00|CERT-C|CN|1|33|100"}));
    EXPECT_EQ(db.columnsOf(S::relEntrTotalPorHabilit()),
        (std::vector<std::string>{"DESCRICAO", "RASTREABILIDADE", "DATA_ABATE", "DATA_PRODUCAO",
            "CERTIFICADO_SANITARIO", "HABILITACAO", "TOTAL", "PESO", "SIF"}));
    // Without the plant parameters, side 1 no longer picks PROCEDENCIA_FINAL_B's rule.
    db.exec("UPDATE quelm_pec__parametros SET UTILIZA_DESCLASSIFICACAO_BANDA = 0");
    // Turns off the side rule in the plant parameters and gives record 401 origin 1 on side 1 and
    // 2 on side 2. The first row's certification becomes CN where it was UE.
    db.exec("UPDATE quelm_pec__registro_abate SET PROCEDENCIA_FINAL = 1, PROCEDENCIA_FINAL_B = 2 WHERE "
            "ID_REGISTRO_ABATE = 401");
    EXPECT_EQ(db.query(S::relEntrTotalPorHabilit(), entradas(100, "2024-03-05", 1))[0],
        "TRASEIRO|RAST/1/555/2024-03-03|2024-03-03 00:00:00|2024-03-05 00:00:00|CERT-A|CN|1|45|100");
}

std::vector<std::string> fields(const std::string &row)
{
    std::vector<std::string> out;
    size_t from = 0;
    // Splits on each '|', keeping empty fields: "a||b" gives {"a", "", "b"}, and a text with no
    // '|' gives one field.
    for (size_t bar; (bar = row.find('|', from)) != std::string::npos; from = bar + 1)
        out.push_back(row.substr(from, bar - from));
    out.push_back(row.substr(from));
    return out;
}

// Every statement the system sends gives on each target the rows it gives on
// the SQLite fixture, whose Oracle meaning the tests above hold.
class SystemStatementsTest : public ::testing::TestWithParam<Target> {};

TEST_P(SystemStatementsTest, GiveTheFixturesRows)
{
    FixtureCatalog catalog;
    FixtureDb reference(catalog);
    // The fixture's USER must read "OPERADOR" to match the target, whose user appears in the
    // report rows.
    reference.session().user = "OPERADOR";
    std::unique_ptr<TargetDb> target = openTarget(GetParam(), catalog);
    reference.loadPlant();
    target->loadPlant();
    const Params session{{"EMPRESA", 1.0}, {"CHAVE", 1LL}};
    // Both databases get the same session set-up, in the same order, before any staged row or
    // statement.
    for (const char *sql : {S::kSetNls, S::kSetEmpresa}) {
        reference.execute(sql, session);
        target->execute(sql, session);
    }
    const std::vector<std::pair<int, double>> staged{{1, 100.0}, {1, 101.0}, {4, 103.0}};
    for (const auto &[key, value] : staged) {
        const Params row{{"CHAVE", static_cast<long long>(key)}, {"DADOS", value}};
        reference.execute(S::insereClausulaIn("NUMERO"), row);
        target->execute(S::insereClausulaIn("NUMERO"), row);
    }
    // Merges every test's binds into one set. A name found in several sets takes the last value,
    // so DATA_ABATE_INICIAL ends as 2024-03-04 from entradasSemSaidas.
    Params binds = relatorio(0);
    for (const auto &[name, value] : entradas(100, "2024-03-05", 0))
        binds[name] = value;
    for (const auto &[name, value] : entradasSemSaidas(0))
        binds[name] = value;
    binds["CODIGO_EMPRESA"] = 1.0;
    binds["1"] = 1001.0;
    const std::string statements[] = {S::linhaProducao(), S::parametrosEmissao(), S::entradasSemSaidas(),
        S::relatorio(), S::relEntradas(), S::relEntrTotalPorHabilit(), S::ordensFiltradas(10, true, true),
        S::pickDestinos(), S::pickProdutos(), S::kLogotipo, S::kEmpresaAtual, S::kBuscaCampo};
    for (const std::string &sql : statements) {
        Params used;
        // Each statement gets only the binds it names. A name missing from the set is bound as a
        // default Value, the same on both sides.
        for (const std::string &name : toPositionalBinds(sql).params)
            used[name] = binds.count(name) ? binds.at(name) : Value();
        const Rows expected = reference.query(sql, used);
        Rows got;
        try {
            got = target->query(sql, used);
        } catch (const std::exception &e) {
            // A target error fails this statement only; the loop goes on with the next one.
            ADD_FAILURE() << e.what() << "\n" << sql;
            continue;
        }
        // A count mismatch stops the whole test, since rows cannot be paired field by field after
        // it.
        ASSERT_EQ(got.size(), expected.size()) << sql;
        for (size_t r = 0; r < got.size(); ++r) {
            const std::vector<std::string> e = fields(expected[r]), g = fields(got[r]);
            ASSERT_EQ(g.size(), e.size()) << sql;
            for (size_t c = 0; c < e.size(); ++c)
                EXPECT_TRUE(sameAnswer(e[c], g[c])) << "column " << c << ": " << e[c] << " / " << g[c] << "\n"
                                                    << sql;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, SystemStatementsTest, ::testing::Values(Target::Sqlite, Target::Postgresql),
    [](const auto &info) { return targetName(info.param); });

}  // namespace
}  // namespace oracle_sql::testing
