// Boxes that follow their region or band, repeated objects on continuation
// pages, and detail bands in columns: checked on the generated page model.

#include "model_helpers.h"

#include "report/report.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

constexpr double kMargin = 12.7;

std::vector<BoxItem> boxesOf(const PageModel &m, int page, const QString &object)
{
    std::vector<BoxItem> out;
    for (const auto &item : m.items(page))
        if (const auto *b = std::get_if<BoxItem>(&item); b && b->objectName == object)
            out.push_back(*b);
    return out;
}

// A detail band holding a grey box behind a region with a growing memo, a band-wide
// box behind everything, and a label below the region.
ReportDefinition stretchDefinition()
{
    ReportDefinition d;
    d.pipeline = "P";
    ReportObject fundo = ReportObject::box("boxFundo", QRectF(0, 0, 184.6, 14), QColor(250, 250, 250));
    fundo.stretchWithParent = true;
    ReportObject cinza = ReportObject::box("boxCinza", QRectF(0, 2.5, 184.6, 7), QColor(239, 239, 239));
    cinza.stretchWithParent = true;
    d.detail = Band{"detalhe", 14, true, true,
        {
            fundo,
            ReportObject::region("rgn", QRectF(0, 2, 184.6, 8),
                {
                    cinza,
                    ReportObject::dataMemo("memo", "TEXTO", QRectF(2, 3, 40, 4), {"Arial", 10, false, false}),
                }),
            ReportObject::label("lblAbaixo", "abaixo", QRectF(2, 11, 30, 3)),
        }};
    return d;
}

struct StretchCase {
    const char *name;
    int lines;
};

class BoxStretch : public ::testing::TestWithParam<StretchCase> {};

TEST_P(BoxStretch, BoxFollowsTheFinalHeightOfItsRegionAndBand)
{
    MemoryRowSource rows({"TEXTO"});
    QStringList lines;
    for (int i = 1; i <= GetParam().lines; ++i)
        lines << QStringLiteral("linha %1").arg(i);
    rows.append({lines.join('\n')});
    rows.append({QStringLiteral("segunda")});
    Report r(stretchDefinition());
    r.setPipeline("P", &rows);
    r.generate();
    auto m = r.pages();
    ASSERT_EQ(m->pageCount(), 1);

    const auto cinza = boxesOf(*m, 0, "boxCinza");
    const auto fundo = boxesOf(*m, 0, "boxFundo");
    ASSERT_EQ(cinza.size(), 2u);
    ASSERT_EQ(fundo.size(), 2u);
    const double bandTop = kMargin;
    const auto memoRuns = m->textsOf(0, "memo");
    ASSERT_EQ(static_cast<int>(memoRuns.size()), GetParam().lines + 1);
    const double memoBottom = memoRuns[static_cast<std::size_t>(GetParam().lines - 1)].rect.bottom();
    // The region keeps 3 mm below the memo's design bottom, the box 0.5 mm above the region's bottom.
    const double growth = std::max(0.0, memoBottom - (bandTop + 7));
    EXPECT_NEAR(cinza[0].rect.top(), bandTop + 2.5, 1e-6);
    EXPECT_NEAR(cinza[0].rect.bottom(), bandTop + 9.5 + growth, 1e-6);
    EXPECT_EQ(cinza[0].fill, QColor(239, 239, 239));
    EXPECT_FALSE(cinza[0].outline);

    const auto abaixo = testutil::firstRun(*m, 0, "lblAbaixo");
    ASSERT_TRUE(abaixo);
    EXPECT_NEAR(abaixo->rect.top(), bandTop + 11 + growth, 1e-6);
    // The band-wide box ends where the band ends: where the next row starts.
    EXPECT_NEAR(fundo[0].rect.top(), bandTop, 1e-6);
    EXPECT_NEAR(fundo[0].rect.bottom(), fundo[1].rect.top(), 1e-6);
    EXPECT_NEAR(fundo[0].rect.height(), 14 + growth, 1e-6);  // the label 3 mm high ends the band
    // The second row has one line: design sizes.
    EXPECT_NEAR(cinza[1].rect.height(), 7, 1e-6);
    EXPECT_NEAR(fundo[1].rect.height(), 14, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Lines, BoxStretch,
    ::testing::Values(StretchCase{"OneLine", 1}, StretchCase{"SixLines", 6}, StretchCase{"TwentyLines", 20}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BoxStretch, UnflaggedBoxKeepsItsDesignHeight)
{
    ReportDefinition d = stretchDefinition();
    d.object("boxCinza").stretchWithParent = false;
    MemoryRowSource rows({"TEXTO"});
    rows.append({QStringLiteral("a\nb\nc\nd\ne\nf")});
    Report r(std::move(d));
    r.setPipeline("P", &rows);
    r.generate();
    const auto cinza = boxesOf(*r.pages(), 0, "boxCinza");
    ASSERT_EQ(cinza.size(), 1u);
    EXPECT_NEAR(cinza[0].rect.height(), 7, 1e-6);
}

// A region longer than a page: the part on each page has its box.
TEST(RegionContinued, BoxIsDrawnAgainOnEveryPartOfTheRegion)
{
    MemoryRowSource rows({"TEXTO"});
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("linha %1").arg(i);
    rows.append({lines.join('\n')});
    rows.append({QStringLiteral("depois")});
    ReportDefinition d = stretchDefinition();
    d.pageHeader
        = Band{"cabecalho", 8, true, true, {ReportObject::label("lblTitulo", "Título", QRectF(0, 1, 50, 4))}};
    d.pageFooter = Band{"rodape", 10, false, true,
        {ReportObject::systemVariable("varPagina", SystemVariable::PageNumber, QRectF(0, 1, 20, 4))}};
    Report r(std::move(d));
    r.setPipeline("P", &rows);
    r.generate();
    auto m = r.pages();
    ASSERT_GE(m->pageCount(), 3);
    constexpr double bodyTop = kMargin + 8, bodyBottom = 297 - kMargin - 10;
    QStringList printed;
    for (int p = 0; p < m->pageCount(); ++p) {
        const auto memo = m->textsOf(p, "memo");
        const auto cinza = boxesOf(*m, p, "boxCinza");
        ASSERT_FALSE(memo.empty()) << "page " << p + 1;
        ASSERT_FALSE(cinza.empty()) << "page " << p + 1;
        for (const auto &t : memo)
            printed << t.text;
        const bool lastPage = p == m->pageCount() - 1;
        // On the last page the second row has its own box below the continued one.
        EXPECT_EQ(cinza.size(), lastPage ? 2u : 1u) << "page " << p + 1;
        const BoxItem &box = cinza.front();
        EXPECT_NEAR(box.rect.top(), p == 0 ? bodyTop + 2.5 : bodyTop, 1e-6) << "page " << p + 1;
        EXPECT_LE(box.rect.top(), memo.front().rect.top()) << "page " << p + 1;
        EXPECT_LE(box.rect.bottom(), bodyBottom + 1e-6) << "page " << p + 1;
        if (!lastPage) {
            EXPECT_GE(box.rect.bottom(), memo.back().rect.bottom() - 1e-6) << "page " << p + 1;
        }
    }
    EXPECT_EQ(printed, lines + QStringList{"depois"});
    // The continued region ends 2.5 mm below its last line, like a region on one page.
    const int last = m->pageCount() - 1;
    const auto lastLines = m->textsOf(last, "memo");
    EXPECT_NEAR(boxesOf(*m, last, "boxCinza").front().rect.bottom(),
        lastLines[lastLines.size() - 2].rect.bottom() + 2.5, 1e-6);
}

// A row longer than a page: the flagged object prints again at the top of each continuation.
TEST(BandContinued, FlaggedObjectsAreRepeatedOthersPrintOnce)
{
    MemoryRowSource rows({"OP", "TEXTO"});
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("linha %1").arg(i);
    rows.append({1234, lines.join('\n')});
    rows.append({5678, QStringLiteral("curta")});
    ReportDefinition d;
    d.pipeline = "P";
    d.pageHeader
        = Band{"cabecalho", 8, true, true, {ReportObject::label("lblTitulo", "Título", QRectF(0, 1, 50, 4))}};
    d.pageFooter = Band{"rodape", 10, false, true, {}};
    ReportObject op = ReportObject::dataText("txtOP", "OP", QRectF(40, 0.3, 12.4, 3.2), {}, Align::Right);
    op.reprintOnOverflow = true;
    d.detail = Band{"detalhe", 4.2, true, true,
        {
            ReportObject::dataMemo("memo", "TEXTO", QRectF(0.3, 0.3, 36.8, 3.2), {"Arial", 8, true, false}),
            op,
            ReportObject::dataText("txtOPUmaVez", "OP", QRectF(60, 0.3, 12.4, 3.2), {}, Align::Right),
        }};
    Report r(std::move(d));
    r.setPipeline("P", &rows);
    r.generate();
    auto m = r.pages();
    ASSERT_GE(m->pageCount(), 2);
    constexpr double bodyTop = kMargin + 8;
    QStringList printed;
    for (int p = 0; p < m->pageCount(); ++p) {
        const auto memo = m->textsOf(p, "memo");
        for (const auto &t : memo)
            printed << t.text;
        const bool lastPage = p == m->pageCount() - 1;
        EXPECT_EQ(
            testutil::textsOf(*m, p, "txtOP"), lastPage ? QStringList({"1234", "5678"}) : QStringList{"1234"})
            << "page " << p + 1;
        const auto first = testutil::firstRun(*m, p, "txtOP");
        ASSERT_TRUE(first);
        EXPECT_NEAR(first->rect.top(), bodyTop + 0.3, 1e-6) << "page " << p + 1;
        EXPECT_EQ(first->rect.left(), kMargin + 40);
        EXPECT_EQ(first->align, Align::Right);
        EXPECT_EQ(testutil::textsOf(*m, p, "txtOPUmaVez"),
            p == 0         ? QStringList{"1234"}
                : lastPage ? QStringList{"5678"}
                           : QStringList{})
            << "page " << p + 1;
    }
    EXPECT_EQ(printed, lines + QStringList{"curta"});
}

// A band that fits on the next page moves there whole: nothing is printed twice.
TEST(BandContinued, BandMovedWholeIsNotRepeated)
{
    MemoryRowSource rows({"OP"});
    for (int i = 0; i < 120; ++i)
        rows.append({i});
    ReportDefinition d;
    d.pipeline = "P";
    ReportObject op = ReportObject::dataText("txtOP", "OP", QRectF(0, 0.3, 12.4, 3.2));
    op.reprintOnOverflow = true;
    d.detail = Band{"detalhe", 4.2, true, true, {op}};
    Report r(std::move(d));
    r.setPipeline("P", &rows);
    r.generate();
    auto m = r.pages();
    ASSERT_GE(m->pageCount(), 2);
    QStringList printed, expected;
    for (int p = 0; p < m->pageCount(); ++p)
        printed << testutil::textsOf(*m, p, "txtOP");
    for (int i = 0; i < 120; ++i)
        expected << QString::number(i);
    EXPECT_EQ(printed, expected);
}

// Labels in three columns: rows left to right, then down; header, summary and footer span the page.
struct ColumnsCase {
    const char *name;
    int columns;
    int rows;
};

class PageColumns : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(PageColumns, DetailBandsFillTheColumnsLeftToRightThenDown)
{
    const int columns = GetParam().columns;
    MemoryRowSource rows({"CODIGO"});
    for (int i = 0; i < GetParam().rows; ++i)
        rows.append({i + 1});
    ReportDefinition d;
    d.pipeline = "P";
    d.page.columns = columns;
    d.pageHeader = Band{
        "cabecalho", 8, true, true, {ReportObject::label("lblTitulo", "Etiquetas", QRectF(100, 1, 50, 4))}};
    d.pageFooter = Band{"rodape", 10, false, true,
        {ReportObject::systemVariable("varPagina", SystemVariable::PageNumber, QRectF(150, 1, 20, 4))}};
    d.detail = Band{"detalhe", 20, true, true,
        {
            ReportObject::dataText("txtCodigo", "CODIGO", QRectF(2, 1, 20, 4)),
            ReportObject::line("linBase", QRectF(0, 19, 50, 0)),
        }};
    d.summary = Band{"resumo", 6, true, true, {ReportObject::label("lblFim", "Fim", QRectF(0, 1, 30, 4))}};
    Report r(std::move(d));
    r.setPipeline("P", &rows);
    r.generate();
    auto m = r.pages();

    const double columnWidth = 184.6 / columns;
    constexpr double bodyTop = kMargin + 8, bodyBottom = 297 - kMargin - 10;
    const int rowsPerPage = static_cast<int>((bodyBottom - bodyTop + 1e-6) / 20);
    const int perPage = rowsPerPage * columns;
    const int pages = (GetParam().rows + perPage - 1) / perPage;
    ASSERT_EQ(m->pageCount(), pages);
    int n = 0;
    for (int p = 0; p < m->pageCount(); ++p) {
        const auto codes = m->textsOf(p, "txtCodigo");
        ASSERT_EQ(static_cast<int>(codes.size()), std::min(perPage, GetParam().rows - p * perPage))
            << "page " << p + 1;
        for (std::size_t k = 0; k < codes.size(); ++k, ++n) {
            const int col = static_cast<int>(k) % columns, line = static_cast<int>(k) / columns;
            EXPECT_EQ(codes[k].text, QString::number(n + 1));
            EXPECT_NEAR(codes[k].rect.left(), kMargin + col * columnWidth + 2, 1e-6) << "row " << n + 1;
            EXPECT_NEAR(codes[k].rect.top(), bodyTop + line * 20 + 1, 1e-6) << "row " << n + 1;
        }
        // Bands around the detail span the page, unshifted.
        EXPECT_NEAR(testutil::firstRun(*m, p, "lblTitulo")->rect.left(), kMargin + 100, 1e-6);
        const auto number = testutil::firstRun(*m, p, "varPagina");
        ASSERT_TRUE(number);
        EXPECT_NEAR(number->rect.left(), kMargin + 150, 1e-6);
        EXPECT_NEAR(number->rect.top(), bodyBottom + 1, 1e-6);
    }
    // The summary starts below the last row of labels, at the left margin.
    const int last = m->pageCount() - 1;
    const int onLast = GetParam().rows - last * perPage;
    const auto fim = testutil::firstRun(*m, last, "lblFim");
    ASSERT_TRUE(fim);
    EXPECT_NEAR(fim->rect.left(), kMargin, 1e-6);
    EXPECT_NEAR(fim->rect.top(), bodyTop + ((onLast + columns - 1) / columns) * 20 + 1, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PageColumns,
    ::testing::Values(ColumnsCase{"OneColumn", 1, 5}, ColumnsCase{"ThreeColumnsPartRow", 3, 10},
        ColumnsCase{"TwoColumnsManyPages", 2, 70}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PageColumns, GroupBandsSpanThePageAndRestartTheColumns)
{
    MemoryRowSource rows({"GRUPO", "CODIGO"});
    for (int i = 0; i < 5; ++i)
        rows.append({i < 2 ? "A" : "B", i + 1});
    ReportDefinition d;
    d.pipeline = "P";
    d.page.columns = 3;
    Group g;
    g.name = "grupo";
    g.breakField = "GRUPO";
    g.header
        = Band{"cabGrupo", 6, true, true, {ReportObject::dataText("txtGrupo", "GRUPO", QRectF(0, 1, 30, 4))}};
    g.footer = Band{"rodGrupo", 4, true, true, {}};
    d.groups.push_back(g);
    d.detail = Band{
        "detalhe", 20, true, true, {ReportObject::dataText("txtCodigo", "CODIGO", QRectF(2, 1, 20, 4))}};
    Report r(std::move(d));
    r.setPipeline("P", &rows);
    r.generate();
    auto m = r.pages();
    ASSERT_EQ(m->pageCount(), 1);
    const auto groups = m->textsOf(0, "txtGrupo");
    const auto codes = m->textsOf(0, "txtCodigo");
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(codes.size(), 5u);
    const double w = 184.6 / 3;
    const double topA = kMargin, topB = kMargin + 6 + 20 + 4;
    EXPECT_NEAR(groups[0].rect.top(), topA + 1, 1e-6);
    EXPECT_NEAR(groups[1].rect.top(), topB + 1, 1e-6);
    EXPECT_NEAR(groups[1].rect.left(), kMargin, 1e-6);
    const double lefts[] = {0, w, 0, w, 2 * w};
    const double tops[] = {topA + 6, topA + 6, topB + 6, topB + 6, topB + 6};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(codes[i].rect.left(), kMargin + lefts[i] + 2, 1e-6) << "row " << i + 1;
        EXPECT_NEAR(codes[i].rect.top(), tops[i] + 1, 1e-6) << "row " << i + 1;
    }
}

// A band holding a region with a sub-report and some room under it inside the
// region, then a label below the region. The region grows as much as the
// sub-report does, so the label keeps its design distance to the sub-report.
class SubReportRegion : public ::testing::TestWithParam<int> {};

TEST_P(SubReportRegion, ObjectsBelowMoveDownByTheSubReportsGrowth)
{
    const int rows = GetParam();
    MemoryRowSource main({"K"}, {{1}});
    MemoryRowSource items({"N"});
    for (int i = 0; i < rows; ++i)
        items.append({i + 1});
    auto sub = std::make_shared<SubReportDefinition>();
    sub->name = "sub";
    sub->pipeline = "I";
    sub->detail
        = Band{"subDetalhe", 4, false, true, {ReportObject::dataText("txtN", "N", QRectF(0, 0, 20, 3.5))}};
    ReportDefinition d;
    d.pipeline = "P";
    d.detail = Band{"detalhe", 12, true, true,
        {
            ReportObject::label("lblAcima", "acima", QRectF(2, 0, 30, 1.5)),
            ReportObject::region("rgn", QRectF(0, 1, 184.6, 6),
                {ReportObject::subReportObject("sub", QRectF(0, 2, 184.6, 3), sub)}),
            ReportObject::label("lblAbaixo", "abaixo", QRectF(2, 8, 30, 3)),
        }};
    Report r(std::move(d));
    r.setPipeline("P", &main);
    r.setPipeline("I", &items);
    r.generate();
    const PageModel &m = *r.pages();
    const auto printed = m.textsOf(0, "txtN");
    ASSERT_EQ(static_cast<int>(printed.size()), rows);
    EXPECT_NEAR(printed.front().rect.top(), kMargin + 2, 1e-6);
    // Designed 3 mm tall, the sub-report printed 4 mm a row: the label moves down by the difference.
    const double growth = 4.0 * rows - 3;
    EXPECT_NEAR(m.textsOf(0, "lblAbaixo").front().rect.top(), kMargin + 8 + growth, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Rows, SubReportRegion, ::testing::Values(1, 3, 10));

// Objects hidden at run time take no space but leave their band's height as
// designed: the rows keep their pitch and what stays visible keeps its place,
// in a growing detail band as in a fixed page footer.
TEST(HiddenAtRunTime, ObjectsGoTheBandKeepsItsHeight)
{
    MemoryRowSource rows({"CODIGO"});
    for (int i = 1; i <= 6; ++i)
        rows.append({i});
    ReportDefinition d;
    d.pipeline = "P";
    d.pageFooter = Band{"rodape", 20, false, true,
        {ReportObject::line("linAssinatura", QRectF(0, 6, 60, 0)),
            ReportObject::label("lblAssinatura", "Inspetor", QRectF(0, 7, 60, 4)),
            ReportObject::label("lblRodape", "Rodapé", QRectF(0, 14, 60, 4))}};
    d.detail = Band{"detalhe", 10, true, true,
        {ReportObject::dataText("txtCodigo", "CODIGO", QRectF(0, 0, 20, 4)),
            ReportObject::label("lblObs", "Observação", QRectF(0, 6, 40, 4))}};
    Report r(std::move(d));
    r.setPipeline("P", &rows);
    r.setBandBeforePrint("detalhe", [&rows](Report &rep, Band &) {
        rep.definition().object("lblObs").visible = rows.value("CODIGO").toInt() % 2 == 0;
    });
    r.setBandBeforePrint("rodape", [](Report &rep, Band &) {
        rep.definition().object("linAssinatura").visible = false;
        rep.definition().object("lblAssinatura").visible = false;
    });
    r.generate();
    auto m = r.pages();
    ASSERT_EQ(m->pageCount(), 1);
    const auto codes = m->textsOf(0, "txtCodigo");
    ASSERT_EQ(codes.size(), 6u);
    for (std::size_t i = 0; i < codes.size(); ++i)
        EXPECT_NEAR(codes[i].rect.top(), kMargin + 10.0 * static_cast<double>(i), 1e-6) << "row " << i + 1;
    EXPECT_EQ(m->textsOf(0, "lblObs").size(), 3u);
    EXPECT_TRUE(testutil::pagesWith(*m, "linAssinatura").empty());
    EXPECT_TRUE(m->textsOf(0, "lblAssinatura").empty());
    const auto footer = testutil::firstRun(*m, 0, "lblRodape");
    ASSERT_TRUE(footer);
    EXPECT_NEAR(footer->rect.top(), 297.0 - kMargin - 20 + 14, 1e-6);
}

}  // namespace
