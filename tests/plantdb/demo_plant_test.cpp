// The tiny demo plant: sound references, the storage rules, and at least one
// instance of every path the report's statements follow.
#include "demo_support.h"

#include "plantdb/demo/plant_creator.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

namespace {

using namespace demotest;

class TinyPlant : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        plantdb::demo::CreateRequest request;
        request.directory = dir_->path();
        request.demo = plantdb::demo::DemoOptions{plantdb::demo::DemoSize::Tiny, 7, QDate(2026, 3, 2)};
        plantdb::demo::createPlant(request);
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { db_ = openReadOnly(dir_->filePath(QStringLiteral("plant.db"))); }

    static QTemporaryDir *dir_;
    Db db_;
};
QTemporaryDir *TinyPlant::dir_ = nullptr;

TEST_F(TinyPlant, EveryDeclaredReferenceResolves)
{
    EXPECT_EQ(rows(db_.get(), "PRAGMA foreign_key_check"), Rows{});
    // Each child column that names another table is declared as a reference.
    EXPECT_GE(count(db_.get(),
                  "SELECT count(*) FROM sqlite_master m, pragma_foreign_key_list(m.name) "
                  "WHERE m.type = 'table'"),
        50);
}

struct Edge {
    const char *name;
    const char *sql;  // counts the rows that show the edge
};

// Lots of deboning orders, and the weighings of those orders, as the report reads them.
#define OUTPUT_LOTS                                                                                          \
    " FROM quelm_pcp__lote_entrada l JOIN quelm_pcp__tabela_pcp tp ON tp.ID_TABELA_PCP = l.ID_TABELA_PCP "   \
    " JOIN quelm_pcp__linha_producao lp ON lp.ID_LINHA_PRODUCAO = tp.ID_LINHA_PRODUCAO AND "                 \
    "lp.TIPO_PROCESSO = 'D' "                                                                                \
    " JOIN quelm_pcp__item_tabela_pcp i ON i.ID_ITEM_TABELA_PCP = l.ID_ITEM_TABELA_PCP "
#define WEIGHINGS                                                                                            \
    " FROM quelm_pec__pesagem_desossa pd JOIN quelm_pcp__ordem_producao op ON op.ID_ORDEM_PRODUCAO = "       \
    "pd.ID_ORDEM_PRODUCAO "                                                                                  \
    " JOIN quelm_pcp__tabela_pcp tp ON tp.ID_TABELA_PCP = op.ID_TABELA_PCP "                                 \
    " JOIN quelm_pcp__linha_producao lp ON lp.ID_LINHA_PRODUCAO = tp.ID_LINHA_PRODUCAO AND "                 \
    "lp.TIPO_PROCESSO = 'D' "                                                                                \
    " JOIN quelm_pcp__lote_entrada le ON le.ID_LOTE_ENTRADA = pd.ID_LOTE_ENTRADA "

const Edge kEdges[] = {
    {"deboning line with its own inspection number and site",
        "SELECT count(*)" OUTPUT_LOTS "WHERE lp.SIF IS NOT NULL AND lp.LOCAL_PRODUCAO IS NOT NULL"},
    {"deboning line with a site but no inspection number",
        "SELECT count(*)" OUTPUT_LOTS "WHERE lp.SIF IS NULL AND lp.LOCAL_PRODUCAO IS NOT NULL"},
    {"deboning line with neither",
        "SELECT count(*)" OUTPUT_LOTS "WHERE lp.SIF IS NULL AND lp.LOCAL_PRODUCAO IS NULL"},
    {"inactive deboning line with orders", "SELECT count(*)" OUTPUT_LOTS "WHERE lp.ATIVA = 0"},
    {"active slaughter line",
        "SELECT count(*) FROM quelm_pcp__linha_producao WHERE TIPO_PROCESSO = 'M' AND ATIVA = 1"},
    {"output to an active 'D' destination with a country",
        "SELECT count(*)" OUTPUT_LOTS " JOIN quelm_ven__ordem_venda o ON o.ID_ORDEM_VENDA = i.ID_ORDEM_VENDA"
        " JOIN quelm_pec__destino_abate d ON d.ID_DESTINO_ABATE = o.ID_DESTINO_ABATE"
        " JOIN quelm_fis__pais pa ON pa.ID_PAIS = o.PAIS_DESTINO WHERE d.TIPO_DESTINO = 'D' AND d.ATIVO = 1"},
    {"output to an inactive 'D' destination",
        "SELECT count(*)" OUTPUT_LOTS " JOIN quelm_ven__ordem_venda o ON o.ID_ORDEM_VENDA = i.ID_ORDEM_VENDA"
        " JOIN quelm_pec__destino_abate d ON d.ID_DESTINO_ABATE = o.ID_DESTINO_ABATE WHERE d.ATIVO = 0"},
    {"output to a destination without a country",
        "SELECT count(*)" OUTPUT_LOTS " JOIN quelm_ven__ordem_venda o ON o.ID_ORDEM_VENDA = i.ID_ORDEM_VENDA"
        " WHERE o.ID_DESTINO_ABATE IS NOT NULL AND o.PAIS_DESTINO IS NULL"},
    {"output of a sales order without destination",
        "SELECT count(*)" OUTPUT_LOTS " JOIN quelm_ven__ordem_venda o ON o.ID_ORDEM_VENDA = i.ID_ORDEM_VENDA"
        " WHERE o.ID_DESTINO_ABATE IS NULL"},
    {"output of an item without sales order", "SELECT count(*)" OUTPUT_LOTS "WHERE i.ID_ORDEM_VENDA IS NULL"},
    {"item with a stored traceability code",
        "SELECT count(*)" OUTPUT_LOTS "WHERE i.RASTREABILIDADE IS NOT NULL"},
    {"item without a stored code", "SELECT count(*)" OUTPUT_LOTS "WHERE i.RASTREABILIDADE IS NULL"},
    {"item without a slaughter date", "SELECT count(*)" OUTPUT_LOTS "WHERE i.DATA_ABATE IS NULL"},
    {"order with lots on two production dates",
        "SELECT count(*) FROM (SELECT l.ID_TABELA_PCP" OUTPUT_LOTS
        " GROUP BY l.ID_TABELA_PCP HAVING count(DISTINCT l.DATA_PRODUCAO) > 1)"},
    {"product of each quarter reference and of none",
        "SELECT count(DISTINCT coalesce(f.REFERENCIA_RASTREABILIDADE, 0)) = 4" OUTPUT_LOTS
        " JOIN quelm_ven__produto p ON p.SEQUENCIAL_PRODUTO = i.SEQUENCIAL_PRODUTO"
        " JOIN quelm_pcp__grupo g ON g.ID_GRUPO = p.ID_GRUPO JOIN quelm_pcp__familia f ON f.ID_FAMILIA = "
        "g.ID_FAMILIA"},
    {"preservation type without description",
        "SELECT count(*)" OUTPUT_LOTS
        " JOIN quelm_ven__produto p ON p.SEQUENCIAL_PRODUTO = l.SEQUENCIAL_PRODUTO"
        " JOIN quelm_ven__tipo_conservacao t ON t.ID_TIPO_CONSERVACAO = p.ID_TIPO_CONSERVACAO WHERE "
        "t.DESCRICAO IS NULL"},
    {"lot in a separation lot through pre-label and automatic production",
        "SELECT count(*)" OUTPUT_LOTS
        " JOIN quelm_pcp__producao_automatica pa ON pa.ID_LOTE_ENTRADA = l.ID_LOTE_ENTRADA"
        " JOIN quelm_pcp__pre_etiqueta pe ON pe.ID_PRE_ETIQUETA = pa.ID_PRE_ETIQUETA"
        " JOIN quelm_pcp__lote_separacao ls ON ls.ID_LOTE_SEPARACAO = pe.ID_LOTE_SEPARACAO"},
    {"lot of an output item in no separation lot",
        "SELECT count(*)" OUTPUT_LOTS "WHERE NOT EXISTS (SELECT 1 FROM quelm_pcp__producao_automatica pa"
        " WHERE pa.ID_LOTE_ENTRADA = l.ID_LOTE_ENTRADA)"},
    {"returned lot on a deboning order",
        "SELECT count(*)" OUTPUT_LOTS
        "WHERE l.ID_ITEM_LOTE_DEVOLUCAO IS NOT NULL AND l.ESPECIE_MOVIMENTO = 'DEV'"},
    {"received lot on a deboning order",
        "SELECT count(*)" OUTPUT_LOTS "WHERE l.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL"},
    {"deboning order with weighings and no stock lot",
        "SELECT count(DISTINCT tp.ID_TABELA_PCP)" WEIGHINGS
        "WHERE NOT EXISTS (SELECT 1 FROM quelm_pcp__lote_entrada x WHERE x.ID_TABELA_PCP = "
        "tp.ID_TABELA_PCP)"},
    {"deboning order with both weighings and output lots",
        "SELECT count(DISTINCT tp.ID_TABELA_PCP)" WEIGHINGS
        "WHERE EXISTS (SELECT 1 FROM quelm_pcp__lote_entrada x WHERE x.ID_TABELA_PCP = tp.ID_TABELA_PCP)"},
    {"weighed quarter of an own carcass in a slaughter lot with a destination, no final origin",
        "SELECT count(*)" WEIGHINGS " JOIN quelm_pcp__quarteio q ON q.ID_LOTE_ENTRADA = le.ID_LOTE_ENTRADA"
        " JOIN quelm_pec__registro_abate r ON r.ID_REGISTRO_ABATE = pd.ID_REGISTRO_ABATE"
        " JOIN quelm_pec__lote_abate la ON la.ID_LOTE_ABATE = r.ID_LOTE_ABATE"
        " WHERE la.ID_DESTINO_ABATE IS NOT NULL AND r.PROCEDENCIA_FINAL IS NULL"},
    {"slaughter lot without destination",
        "SELECT count(*) FROM quelm_pec__lote_abate WHERE ID_DESTINO_ABATE IS NULL"},
    {"weighed carcass whose sides were classified apart",
        "SELECT count(*)" WEIGHINGS
        " JOIN quelm_pec__registro_abate r ON r.ID_REGISTRO_ABATE = pd.ID_REGISTRO_ABATE"
        " WHERE r.PROCEDENCIA_FINAL IS NOT NULL AND r.PROCEDENCIA_FINAL_B <> r.PROCEDENCIA_FINAL"},
    {"weighed carcass with one final origin for both sides",
        "SELECT count(*)" WEIGHINGS
        " JOIN quelm_pec__registro_abate r ON r.ID_REGISTRO_ABATE = pd.ID_REGISTRO_ABATE"
        " WHERE r.PROCEDENCIA_FINAL IS NOT NULL AND r.PROCEDENCIA_FINAL_B = r.PROCEDENCIA_FINAL"},
    {"weighed side matured in the chamber",
        "SELECT count(*)" WEIGHINGS " JOIN quelm_pcp__quarteio q ON q.ID_LOTE_ENTRADA = le.ID_LOTE_ENTRADA"
        " JOIN quelm_pec__historico_abertura_camara_item hi ON hi.ID_REGISTRO_ABATE = pd.ID_REGISTRO_ABATE "
        "AND hi.BANDA = q.BANDA"
        " JOIN quelm_pec__historico_abertura_camara hc ON hc.ID_HISTORICO_ABERTURA_CAMARA = "
        "hi.ID_HISTORICO_ABERTURA_CAMARA"
        " WHERE hc.MATURACAO = 1"},
    {"weighed side of a chamber that does not mature",
        "SELECT count(*)" WEIGHINGS " JOIN quelm_pcp__quarteio q ON q.ID_LOTE_ENTRADA = le.ID_LOTE_ENTRADA"
        " JOIN quelm_pec__historico_abertura_camara_item hi ON hi.ID_REGISTRO_ABATE = pd.ID_REGISTRO_ABATE "
        "AND hi.BANDA = q.BANDA"
        " JOIN quelm_pec__historico_abertura_camara hc ON hc.ID_HISTORICO_ABERTURA_CAMARA = "
        "hi.ID_HISTORICO_ABERTURA_CAMARA"
        " WHERE hc.MATURACAO = 0"},
    {"weighed carcass without chamber history",
        "SELECT count(*)" WEIGHINGS " WHERE pd.ID_REGISTRO_ABATE IS NOT NULL AND NOT EXISTS (SELECT 1 FROM"
        " quelm_pec__historico_abertura_camara_item hi WHERE hi.ID_REGISTRO_ABATE = pd.ID_REGISTRO_ABATE)"},
    {"weighed traced receipt from the sister plant, matured",
        "SELECT count(*)" WEIGHINGS " JOIN quelm_pcp__quarteio q ON q.ID_LOTE_ENTRADA = le.ID_LOTE_ENTRADA"
        " JOIN quelm_ven__item_recepcao_produto ip ON ip.ID_ITEM_RECEPCAO_PRODUTO = "
        "le.ID_ITEM_RECEPCAO_PRODUTO"
        " JOIN quelm_pcp__recepcao_item_rastreado rr ON rr.ID_RECEPCAO_ITEM_RASTREADO = "
        "ip.ID_RECEPCAO_ITEM_RASTREADO"
        " JOIN quelm_ven__recepcao_produto rp ON rp.ID_RECEPCAO_PRODUTO = rr.ID_RECEPCAO_PRODUTO"
        " JOIN quelm_pec__destino_abate da ON da.ID_DESTINO_ABATE = rp.ID_DESTINO_ABATE"
        " JOIN quelm_fis__empresa e ON e.SIF = rr.SIF WHERE rr.MATURACAO_SANITARIA = 1"},
    {"weighed traced receipt from a plant that is not ours",
        "SELECT count(*)" WEIGHINGS " JOIN quelm_ven__item_recepcao_produto ip ON "
        "ip.ID_ITEM_RECEPCAO_PRODUTO = le.ID_ITEM_RECEPCAO_PRODUTO"
        " JOIN quelm_pcp__recepcao_item_rastreado rr ON rr.ID_RECEPCAO_ITEM_RASTREADO = "
        "ip.ID_RECEPCAO_ITEM_RASTREADO"
        " WHERE NOT EXISTS (SELECT 1 FROM quelm_fis__empresa e WHERE e.SIF = rr.SIF)"},
    {"receipt item with its own inspection number",
        "SELECT count(*)" WEIGHINGS " JOIN quelm_ven__item_recepcao_produto ip ON "
        "ip.ID_ITEM_RECEPCAO_PRODUTO = le.ID_ITEM_RECEPCAO_PRODUTO"
        " WHERE ip.SIF IS NOT NULL"},
    {"weighing without slaughter record", "SELECT count(*)" WEIGHINGS "WHERE pd.ID_REGISTRO_ABATE IS NULL"},
    {"weighing without weight", "SELECT count(*)" WEIGHINGS "WHERE pd.PESO IS NULL"},
    {"weighed lot that was not quartered, material without raw-material family",
        "SELECT count(*)" WEIGHINGS
        " JOIN quelm_ven__produto p ON p.SEQUENCIAL_PRODUTO = pd.SEQUENCIAL_PRODUTO"
        " WHERE NOT EXISTS (SELECT 1 FROM quelm_pcp__quarteio q WHERE q.ID_LOTE_ENTRADA = le.ID_LOTE_ENTRADA)"
        " AND NOT EXISTS (SELECT 1 FROM quelm_pcp__familia_materia_prima fmp WHERE fmp.CODIGO_MATERIAL = "
        "p.CODIGO_MATERIAL)"},
    {"weighed quarter through material, raw-material family and group",
        "SELECT count(*)" WEIGHINGS
        " JOIN quelm_ven__produto p ON p.SEQUENCIAL_PRODUTO = pd.SEQUENCIAL_PRODUTO"
        " JOIN quelm_mat__material m ON m.CODIGO_MATERIAL = p.CODIGO_MATERIAL"
        " JOIN quelm_pcp__familia_materia_prima fmp ON fmp.CODIGO_MATERIAL = m.CODIGO_MATERIAL"
        " JOIN quelm_pcp__familia f ON f.ID_FAMILIA = fmp.ID_FAMILIA"
        " JOIN quelm_pcp__grupo_materia_prima gm ON gm.SEQUENCIAL_PRODUTO = pd.SEQUENCIAL_PRODUTO"
        " JOIN quelm_pcp__grupo gr ON gr.ID_GRUPO = gm.ID_GRUPO AND gr.ID_FAMILIA = f.ID_FAMILIA"
        " WHERE f.REFERENCIA_RASTREABILIDADE IS NOT NULL"},
    {"weighed lot certified for a destination of its own",
        "SELECT count(*)" WEIGHINGS "WHERE le.PROCEDENCIA IS NOT NULL"},
    {"weighed lot without inspection number", "SELECT count(*)" WEIGHINGS "WHERE le.CODIGO_SIF IS NULL"},
    {"order record without certificate", "SELECT count(*)" WEIGHINGS "WHERE op.NUMERO_CERTIFICADO IS NULL"},
    {"order record with its own inspection number", "SELECT count(*)" WEIGHINGS "WHERE op.SIF IS NOT NULL"},
    {"order record of every origin", "SELECT count(DISTINCT op.ID_PROCEDENCIA) = 3" WEIGHINGS},
    {"weighed order of each quarter family, a family without reference and no family",
        "SELECT count(DISTINCT coalesce(f.REFERENCIA_RASTREABILIDADE, -tp.ID_FAMILIA, 0)) = 5" WEIGHINGS
        " LEFT JOIN quelm_pcp__familia f ON f.ID_FAMILIA = tp.ID_FAMILIA"},
    {"company that prints the emission date and declassifies by side",
        "SELECT count(*) FROM quelm_pec__parametros WHERE DATA_EMISSAO_RELATORIO = 1 AND "
        "UTILIZA_DESCLASSIFICACAO_BANDA = 1"},
    {"company with parameters switched off",
        "SELECT count(*) FROM quelm_pec__parametros WHERE DATA_EMISSAO_RELATORIO = 0"},
    {"company without parameters",
        "SELECT count(*) FROM quelm_fis__empresa e WHERE NOT EXISTS (SELECT 1 FROM quelm_pec__parametros p"
        " WHERE p.CODIGO_EMPRESA = e.CODIGO_EMPRESA)"},
    {"company without logo", "SELECT count(*) FROM quelm_fis__empresa WHERE LOGOTIPO IS NULL"},
    {"destination not offered by the pick list",
        "SELECT count(*) FROM quelm_pec__destino_abate WHERE TIPO_DESTINO <> 'D'"},
    {"product registered without description",
        "SELECT count(*) FROM quelm_ven__produto WHERE DESCRICAO IS NULL"},
    {"administrator sees every company",
        "SELECT count(*) = (SELECT count(*) FROM quelm_fis__empresa) FROM sys__user_companies WHERE username "
        "= 'ADMIN'"},
};

TEST_F(TinyPlant, EveryPathOfTheReportIsPresent)
{
    for (const Edge &edge : kEdges)
        EXPECT_GT(count(db_.get(), edge.sql), 0) << edge.name;
}

TEST_F(TinyPlant, StoresNoEmptyTextAndDatesInTheirTextForm)
{
    for (const auto &t :
        rows(db_.get(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'quelm%'")) {
        for (const auto &c : rows(db_.get(), "SELECT name, type FROM pragma_table_info('" + t[0] + "')")) {
            const std::string column = t[0] + "." + c[0];
            const std::string &type = c[1];
            if (type.rfind("VARCHAR2", 0) == 0) {
                EXPECT_EQ(count(db_.get(), "SELECT count(*) FROM " + t[0] + " WHERE " + c[0] + " = ''"), 0)
                    << column;
            }
            if (type == "DATE") {
                EXPECT_EQ(count(db_.get(),
                              "SELECT count(*) FROM " + t[0] + " WHERE " + c[0] + " IS NOT NULL AND " + c[0]
                                  + " NOT GLOB '[12][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9] "
                                    "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'"),
                    0)
                    << column;
            }
            if (type.rfind("NUMBER(", 0) == 0 && type.find(',') == std::string::npos) {
                EXPECT_EQ(count(db_.get(),
                              "SELECT count(*) FROM " + t[0] + " WHERE typeof(" + c[0]
                                  + ") NOT IN ('integer', 'null')"),
                    0)
                    << column;
            }
        }
    }
}

// The statements compare lot dates with dates bound without time, and divide
// weights by pieces.
TEST_F(TinyPlant, LotsCarryWholeDaysAndPieces)
{
    EXPECT_EQ(count(db_.get(),
                  "SELECT count(*) FROM quelm_pcp__lote_entrada WHERE DATA_PRODUCAO NOT LIKE '% 00:00:00'"
                  " OR DATA_ABATE NOT LIKE '% 00:00:00'"),
        0);
    EXPECT_EQ(count(db_.get(),
                  "SELECT count(*) FROM quelm_pcp__lote_entrada WHERE ID_TABELA_PCP IS NOT NULL"
                  " AND ESPECIE_MOVIMENTO = 'PRO' AND NOT (QUANTIDADE >= 1 AND PESO > 0)"
                  " AND SEQUENCIAL_PRODUTO <> (SELECT SEQUENCIAL_PRODUTO FROM quelm_ven__produto"
                  " WHERE CODIGO_PRODUTO = 9010)"),
        0);
    EXPECT_EQ(
        count(db_.get(), "SELECT count(*) FROM quelm_pcp__ordem_producao WHERE DATA NOT LIKE '% 00:00:00'"),
        0);
}

TEST_F(TinyPlant, LogosAreBitmapFiles)
{
    const Rows logos
        = rows(db_.get(), "SELECT CODIGO_EMPRESA FROM quelm_fis__empresa WHERE LOGOTIPO IS NOT NULL");
    ASSERT_EQ(logos.size(), 2u);
    sqlite3_stmt *stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_.get(),
                  "SELECT LOGOTIPO FROM quelm_fis__empresa WHERE LOGOTIPO IS NOT NULL", -1, &stmt, nullptr),
        SQLITE_OK);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QByteArray bytes(
            static_cast<const char *>(sqlite3_column_blob(stmt, 0)), sqlite3_column_bytes(stmt, 0));
        EXPECT_TRUE(bytes.startsWith("BM"));
        const QImage image = QImage::fromData(bytes, "BMP");
        EXPECT_FALSE(image.isNull());
        EXPECT_GT(image.width(), 0);
    }
    sqlite3_finalize(stmt);
}

TEST_F(TinyPlant, SpansThePeriodUpToTheLastProductionDay)
{
    EXPECT_EQ(rows(db_.get(),
                  "SELECT min(l.DATA_PRODUCAO), max(i.DATA_PRODUCAO) FROM quelm_pcp__lote_entrada l"
                  " JOIN quelm_pcp__item_tabela_pcp i ON i.ID_ITEM_TABELA_PCP = l.ID_ITEM_TABELA_PCP"
                  " JOIN quelm_pcp__tabela_pcp tp ON tp.ID_TABELA_PCP = l.ID_TABELA_PCP"
                  " JOIN quelm_pcp__linha_producao lp ON lp.ID_LINHA_PRODUCAO = tp.ID_LINHA_PRODUCAO"
                  " WHERE lp.ATIVA = 1 AND lp.TIPO_PROCESSO = 'D'"),
        (Rows{{"2026-02-28 00:00:00", "2026-03-02 00:00:00"}}));
}

}  // namespace
