// ppRelatorio's layout on its own, without the band logic: the definition's
// structure as the engine reads it, and page one's fixed texts where the
// layout puts them.

#include "fixed_texts.h"

#include "r20/ReportPages.h"

#include "report/pipeline.h"
#include "report/report.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace r20test;

namespace {

TEST(Layout, GroupsBreakOnTheirFieldsOuterToInner)
{
    const report::ReportDefinition d = r20::ppRelatorioDefinition();
    EXPECT_EQ(d.pipeline, "PipelineRelatorio");
    std::vector<std::pair<QString, QString>> groups;
    for (const auto &g : d.groups)
        groups.emplace_back(g.name, g.breakField);
    const std::vector<std::pair<QString, QString>> expected{{"ppGroup1", "OP"}, {"ppGroup3", "OP"},
        {"ppGroup4", "HABILITACAO"}, {"GroupLOTE", "ID_LOTE_SEPARACAO"}, {"ppGroup5", "DESTINO"}};
    EXPECT_EQ(groups, expected);
    EXPECT_TRUE(d.groups[0].newPage);
    for (std::size_t i = 1; i < d.groups.size(); ++i)
        EXPECT_FALSE(d.groups[i].newPage || d.groups[i].keepTogether) << i;
    EXPECT_FALSE(d.pageFooter.grows);
    EXPECT_DOUBLE_EQ(d.pageFooter.heightMm, 24.1);
}

TEST(Layout, EntriesSubReportsSitInlineInTheirRegionOnTheirPipelines)
{
    const report::ReportDefinition d = r20::ppRelatorioDefinition();
    const report::ReportObject *region = d.findObject("rgnSubReports");
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(region->children.size(), 2u);
    EXPECT_EQ(region->children[0].name, "ppSubReport1");
    EXPECT_EQ(region->children[0].subReport->pipeline, "ppBDEPipeline1");
    EXPECT_EQ(region->children[1].name, "ppSubRptRelEntrTotalPorHabilit");
    EXPECT_EQ(region->children[1].subReport->pipeline, "ppRelEntrTotalPorHabilit");
    const auto &byCertification = *region->children[1].subReport;
    ASSERT_EQ(byCertification.groups.size(), 1u);
    EXPECT_EQ(byCertification.groups[0].breakField, "DESCRICAO");
    EXPECT_TRUE(byCertification.groups[0].keepTogether);
    EXPECT_TRUE(d.findObject("ppShape12")->stretchWithParent);
    EXPECT_TRUE(d.findObject("ppDBText19")->reprintOnOverflow);
}

QVariant day(int d)
{
    return QDateTime(QDate(2026, 3, d), QTime(0, 0));
}

TEST(Layout, PageOneFixedTextsStandWhereTheLayoutPutsThem)
{
    report::MemoryRowSource exits(
        {"SIF", "CODIGO_RASTREABILIDADE", "VOLUME", "PESO", "DATA_PRODUCAO", "CODIGO_PRODUTO",
            "DESCRICAO_PRODUTO", "CONSERVACAO", "HABILITACAO", "PROCESSO", "NOME_USUARIO", "QUANTIDADE", "OP",
            "DESTINO", "ID_LOTE_SEPARACAO"},
        {{"Serviço de Inspeção Federal - SIF 1", "X", 1, 2.5, day(2), 1001, "PICANHA", "-", "MI",
            "Rastreabilidade - Síntese de Produção (Desossa)", "ADMIN", 3, 101, "MERCADO INTERNO", "-"}});
    report::MemoryRowSource entries({"DESCRICAO", "OP", "RASTREABILIDADE", "DATA_ABATE", "DATA_PRODUCAO",
                                        "CERTIFICADO_SANITARIO", "TOTAL", "PESO", "SIF"},
        {{"TRASEIRO", 101, "R", day(1), day(2), "C", 4, 400.0, "1"}});
    report::MemoryRowSource byCertification(entries.fields());
    report::Report r(r20::ppRelatorioDefinition());
    r.definition().object("ppSubRptRelEntrTotalPorHabilit").visible = false;
    r.setPipeline("PipelineRelatorio", &exits);
    r.setPipeline("ppBDEPipeline1", &entries);
    r.setPipeline("ppRelEntrTotalPorHabilit", &byCertification);
    r.generate();
    const report::PageModel &m = *r.pages();
    for (const FixedText &t : fixedTextsOfPageOne()) {
        SCOPED_TRACE(t.object);
        const auto runs = m.textsOf(0, QString::fromLatin1(t.object));
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_TRUE(runs[0].text.startsWith(QString::fromUtf8(t.text))) << qPrintable(runs[0].text);
        EXPECT_EQ(runs[0].align, t.align);
        EXPECT_NEAR(runs[0].rect.left(), t.left, 0.05);
        EXPECT_NEAR(runs[0].rect.top(), t.top, 0.05);
        if (t.align != report::Align::Left) {
            EXPECT_NEAR(runs[0].rect.width(), t.width, 0.05);
        }
    }
}

}  // namespace
