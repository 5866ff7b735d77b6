#include "golden.h"
#include "model_helpers.h"
#include "sample_report.h"

#include "report/textlayout.h"

#include <QFontInfo>
#include <QImage>

#include <gtest/gtest.h>

using namespace report;
using testutil::firstRun;
using testutil::pagesWith;
using testutil::textsOf;

namespace {

class SalesReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s = sample::makeSalesReport(sample::standardSales(), sample::standardTargets());
        s->report->generate();
        m = s->report->pages();
        ASSERT_TRUE(m);
    }
    // Page (0-based) where the first text starting with `text` of the object stands.
    int pageOfText(const QString &object, const QString &text) const
    {
        for (int p = 0; p < m->pageCount(); ++p)
            for (const auto &t : m->textsOf(p, object))
                if (t.text.startsWith(text))
                    return p;
        return -1;
    }
    std::unique_ptr<sample::SalesReport> s;
    std::shared_ptr<const PageModel> m;
};

// Everything the sample prints, where and how, against the recorded pages.
TEST_F(SalesReportTest, PageContentMatchesTheRecordedPages)
{
    testutil::expectGolden(QStringLiteral("sales.pages"), testutil::dump(*m));
}

}  // namespace

namespace {

constexpr double kFooterTop = 297.0 - 12.7 - 10.0;  // fixed footer band at the page bottom

TEST_F(SalesReportTest, FooterAtTheBottomOfEveryPageWithItsNumber)
{
    ASSERT_EQ(m->pageCount(), 5);
    for (int p = 0; p < m->pageCount(); ++p) {
        const auto number = firstRun(*m, p, "varPagina");
        ASSERT_TRUE(number) << "page " << p + 1;
        EXPECT_EQ(number->text, QString::number(p + 1));
        EXPECT_NEAR(number->rect.top(), kFooterTop + 2.0, 0.01);
        EXPECT_EQ(textsOf(*m, p, "varData"), QStringList{"09/03/2026"});
        // The page header opens every page.
        EXPECT_NEAR(firstRun(*m, p, "lblTitulo")->rect.top(), 12.7 + 2.0, 0.01);
    }
}

TEST_F(SalesReportTest, NoBodyTextRunsIntoTheFooter)
{
    for (int p = 0; p < m->pageCount(); ++p)
        for (const auto &t : m->texts(p)) {
            if (QStringList{"varPagina", "varData", "lblPagina"}.contains(t.objectName))
                continue;
            EXPECT_LE(t.rect.bottom(), kFooterTop + 0.01) << qPrintable(t.objectName) << " on page " << p + 1;
        }
}

TEST_F(SalesReportTest, EachRegionStartsANewPageButNotTheFirst)
{
    EXPECT_EQ(textsOf(*m, 0, "txtRegiao"), QStringList{"Norte"});
    EXPECT_EQ(textsOf(*m, 3, "txtRegiao"), QStringList{"Sul"});
    EXPECT_EQ(textsOf(*m, 4, "txtRegiao"), QStringList{"Leste"});
    // The region header comes first on its page, right under the page header.
    EXPECT_NEAR(firstRun(*m, 3, "txtRegiao")->rect.top(), 12.7 + 20.0, 0.01);
    // The title band prints once, on the first page.
    EXPECT_EQ(pagesWith(*m, "lblInicio"), std::vector<int>{0});
}

TEST_F(SalesReportTest, PageHeaderShowsTheRowThatOpenedThePage)
{
    EXPECT_EQ(textsOf(*m, 2, "txtRegiaoPagina"), QStringList{"Norte"});
    EXPECT_EQ(textsOf(*m, 3, "txtRegiaoPagina"), QStringList{"Sul"});
    EXPECT_EQ(textsOf(*m, 4, "txtRegiaoPagina"), QStringList{"Leste"});
}

// The data walk reads the next region's first row before it closes the
// region it leaves: a page that only the region's closing bands run onto
// still belongs to that region, and its header says so.
TEST(PageHeader, AGroupFooterAloneOnANewPageKeepsItsSectionsData)
{
    bool found = false;
    for (int n = 1; n <= 120 && !found; ++n) {
        std::vector<sample::SaleRow> rows;
        for (int i = 0; i < n; ++i)
            rows.push_back({"Norte", QStringLiteral("Cliente %1").arg(i), "101", "Picanha", 1, 10.0});
        rows.push_back({"Sul", "Cliente Sul", "102", "Alcatra", 1, 20.0});
        auto s = sample::makeSalesReport(rows, {});
        s->report->generate();
        auto m = s->report->pages();
        const std::vector<int> footers = pagesWith(*m, "totRegiaoValor");
        ASSERT_EQ(footers.size(), 2u);
        const int page = footers.front();
        if (page == 0 || !textsOf(*m, page, "txtCliente").isEmpty()
            || !textsOf(*m, page, "totClienteValor").isEmpty())
            continue;
        found = true;
        SCOPED_TRACE(n);
        EXPECT_EQ(textsOf(*m, page, "txtRegiaoPagina"), QStringList{"Norte"});
        EXPECT_EQ(textsOf(*m, page + 1, "txtRegiaoPagina"), QStringList{"Sul"});
    }
    EXPECT_TRUE(found) << "no row count put the region's footer alone on a page";
}

TEST_F(SalesReportTest, ClientThatDoesNotFitMovesWholeToTheNextPage)
{
    EXPECT_EQ(pageOfText("txtCliente", "Casa de Carnes Central"), 0);
    // "Mercado Estrela" would fit on a page but not on the rest of page 1.
    const int p = pageOfText("txtCliente", "Mercado Estrela");
    EXPECT_EQ(p, 1);
    EXPECT_NEAR(firstRun(*m, p, "txtCliente")->rect.top(), 12.7 + 20.0 + 0.5, 0.01);
    const auto &b = m->pageBreaks().front();
    EXPECT_EQ(b.reason, QStringLiteral("keepTogether"));
    EXPECT_EQ(b.band, QStringLiteral("cabCliente"));
}

TEST_F(SalesReportTest, GroupLongerThanAPageContinuesWithoutItsHeader)
{
    // "Rede Grande" (70 rows) cannot be kept together: it starts on page 2 and continues on page 3.
    EXPECT_EQ(pageOfText("txtCliente", "Rede Grande"), 1);
    EXPECT_TRUE(textsOf(*m, 2, "txtCliente").isEmpty());
    EXPECT_TRUE(textsOf(*m, 2, "txtRegiao").isEmpty());
    const QStringList products = textsOf(*m, 2, "txtProduto");
    ASSERT_FALSE(products.isEmpty());
    // The continuation follows on from the last row of page 2, none lost or repeated.
    const QStringList before = textsOf(*m, 1, "txtProduto");
    EXPECT_EQ(products.first().toInt(), before.last().toInt() + 1);
    EXPECT_EQ(products.last(), QStringLiteral("469"));
    EXPECT_NEAR(firstRun(*m, 2, "txtProduto")->rect.top(), 12.7 + 20.0, 0.01);
}

TEST_F(SalesReportTest, TotalsResetPerGroupAndRunPerReport)
{
    // Açougue Boi Gordo: 12 - 3 + 4 + 0; values 1234,5 - 450,25 + 40.
    EXPECT_EQ(textsOf(*m, 0, "totClienteQtd").first(), QStringLiteral("13"));
    EXPECT_EQ(textsOf(*m, 0, "totClienteValor").first(), QStringLiteral("824,250"));
    // Casa de Carnes Central restarts from zero: sum of 1000..1029.
    EXPECT_EQ(textsOf(*m, 0, "totClienteQtd").last(), QStringLiteral("30.435"));
    EXPECT_EQ(textsOf(*m, 4, "totRegiaoQtd"), QStringList{"3"});
    EXPECT_EQ(textsOf(*m, 3, "totRegiaoValor"), QStringList{"77,700"});
    // Norte = 13 + 30435 + 150 + 140; the report total runs over every region.
    EXPECT_EQ(textsOf(*m, 2, "totRegiaoQtd"), QStringList{"30.738"});
    EXPECT_EQ(textsOf(*m, 4, "totGeralQtd"), QStringList{"30.748"});
    EXPECT_EQ(textsOf(*m, 4, "totGeralValor"), QStringList{"372.254,291"});
    // Footers print even for a group of a single row.
    EXPECT_EQ(textsOf(*m, 3, "totClienteQtd"), QStringList{"7"});
}

TEST_F(SalesReportTest, MasksPrintGroupingDecimalsAndSign)
{
    const QStringList qty = textsOf(*m, 0, "txtQtd");
    const QStringList val = textsOf(*m, 0, "txtValor");
    EXPECT_EQ(qty.mid(0, 2), (QStringList{"12", "-3"}));
    EXPECT_EQ(val.mid(0, 2), (QStringList{"1.234,500", "-450,250"}));
    EXPECT_EQ(textsOf(*m, 4, "txtValor").first(), QStringLiteral("0,001"));
}

TEST_F(SalesReportTest, MemoWrapsAndGrowsTheRow)
{
    const auto runs = m->textsOf(0, "memoDescricao");
    std::vector<const TextRun *> alcatra;
    for (const auto &r : runs)
        if (r.rect.top() >= 0 && (alcatra.empty() ? r.text.startsWith("Alcatra") : true))
            if (!alcatra.empty() || r.text.startsWith("Alcatra"))
                alcatra.push_back(&r);
    ASSERT_GE(alcatra.size(), 3u);
    const double lineHeight = alcatra[1]->rect.top() - alcatra[0]->rect.top();
    EXPECT_GT(lineHeight, 2.0);
    // Every wrapped line fits the memo's width, measured with the same layout that draws it.
    TextEngine &engine = TextEngine::instance();
    for (const auto &r : runs)
        EXPECT_LE(engine.widthMm(r.text, m->font(r.font)), 40.0 + 1e-6) << qPrintable(r.text);
    // The words of the description are all there, in order, none cut.
    QStringList words;
    for (std::size_t i = 0; i < 3; ++i)
        words << alcatra[i]->text;
    EXPECT_EQ(words.join(' '),
        QStringLiteral("Alcatra em peças com descrição bastante longa para quebrar em várias linhas"));
    // The next row starts below the last line of the grown row.
    const auto products = m->textsOf(0, "txtProduto");
    EXPECT_EQ(products[2].text, QStringLiteral("103"));
    EXPECT_GE(products[2].rect.top() + 1e-6, alcatra[2]->rect.bottom());
}

TEST_F(SalesReportTest, MemoKeepsEmptyLines)
{
    const auto runs = m->textsOf(0, "memoDescricao");
    auto it = std::find_if(runs.begin(), runs.end(), [](const TextRun &r) { return r.text == "Maminha"; });
    ASSERT_NE(it, runs.end());
    ASSERT_NE(it + 1, runs.end());
    EXPECT_EQ((it + 1)->text, QStringLiteral("linha após uma vazia"));
    const double gap = (it + 1)->rect.top() - it->rect.top();
    EXPECT_NEAR(gap, 2.0 * it->rect.height(), 1e-6);
}

TEST_F(SalesReportTest, HiddenObjectsAndBandsTakeNoSpace)
{
    EXPECT_TRUE(pagesWith(*m, "txtObs").empty());
    EXPECT_TRUE(pagesWith(*m, "lblConfidencial").empty());
    // The row without quantity is left out and the footer follows the previous row directly.
    for (int p = 0; p < m->pageCount(); ++p)
        EXPECT_FALSE(textsOf(*m, p, "txtProduto").contains("104"));
    const auto products = m->textsOf(0, "txtProduto");
    const auto maminha
        = std::find_if(products.begin(), products.end(), [](const TextRun &r) { return r.text == "103"; });
    ASSERT_NE(maminha, products.end());
    const auto total = firstRun(*m, 0, "lblTotCliente");
    // Row 103 holds three memo lines; the client footer comes right after them.
    EXPECT_NEAR(total->rect.top() - 0.5, maminha->rect.top() + 3 * maminha->rect.height(), 0.01);
}

TEST_F(SalesReportTest, EventsRunInTheirPlaces)
{
    EXPECT_EQ(s->log.reportBeforePrint, 1);
    EXPECT_EQ(s->log.regionHeaders, (QStringList{"Norte", "Sul", "Leste"}));
    EXPECT_EQ(s->log.detailBeforePrint, s->sales.recordCount());
    EXPECT_EQ(textsOf(*m, 0, "lblFiltro"), QStringList{"Filtro: todas as regiões"});
    // A second generation runs the report event again and yields the same pages.
    s->report->generate();
    EXPECT_EQ(s->log.reportBeforePrint, 2);
    EXPECT_EQ(s->report->pages()->pageBreaksText(), m->pageBreaksText());
}

TEST_F(SalesReportTest, SubReportPrintsInlineWithTitleGroupsAndSummary)
{
    EXPECT_EQ(textsOf(*m, 0, "lblMetas"), QStringList{"Metas"});
    EXPECT_EQ(textsOf(*m, 0, "txtTipo"), (QStringList{"Bovinos", "Suínos"}));
    EXPECT_EQ(textsOf(*m, 0, "totTipo"), (QStringList{"3.000,000", "1.000,000"}));
    EXPECT_EQ(textsOf(*m, 0, "totMetas"), QStringList{"4.000,000"});
    EXPECT_EQ(textsOf(*m, 3, "totMetas"), QStringList{"2.500,500"});
    // The column headings follow the block, whatever its length.
    EXPECT_GT(firstRun(*m, 0, "lblColProduto")->rect.top(), firstRun(*m, 0, "totMetas")->rect.bottom());
    // A region without targets prints no sub-report at all, and the headings move up: they
    // keep their design distance (1.5 mm) to the sub-report's bottom, which is now its top.
    EXPECT_TRUE(textsOf(*m, 4, "lblMetas").isEmpty());
    EXPECT_TRUE(textsOf(*m, 4, "totMetas").isEmpty());
    EXPECT_NEAR(firstRun(*m, 4, "lblColProduto")->rect.top() - firstRun(*m, 4, "txtRegiao")->rect.top(),
        5.5 + 1.5, 0.01);
}

TEST(SubReportContinuation, TitleIsNotRepeatedOnTheNextPage)
{
    // Many targets for one region: the sub-report runs over the page.
    std::vector<sample::TargetRow> targets;
    for (int i = 0; i < 80; ++i)
        targets.push_back({"Sul", i < 40 ? "Bovinos" : "Suínos", QStringLiteral("M%1").arg(i), 10});
    auto s = sample::makeSalesReport({{"Sul", "Frigorífico Sul", "501", "Costela", 7, 77.7}}, targets);
    s->report->generate();
    auto m = s->report->pages();
    ASSERT_EQ(m->pageCount(), 2);
    EXPECT_EQ(pagesWith(*m, "lblMetas"), std::vector<int>{0});
    EXPECT_EQ(textsOf(*m, 1, "txtMes").size() + textsOf(*m, 0, "txtMes").size(), 80);
    EXPECT_EQ(textsOf(*m, 1, "totMetas"), QStringList{"800,000"});
    // The second type group is kept together: it starts the second page.
    EXPECT_EQ(textsOf(*m, 1, "txtTipo"), QStringList{"Suínos"});
}

TEST(EmptyDataset, GivesOneBlankPageAndNothingToPrint)
{
    auto s = sample::makeSalesReport({}, sample::standardTargets());
    s->report->generate();
    auto m = s->report->pages();
    EXPECT_TRUE(m->isBlank());
    ASSERT_EQ(m->pageCount(), 1);
    EXPECT_TRUE(m->page(0).items.empty());
    EXPECT_EQ(m->printablePageCount(), 0);
    EXPECT_EQ(s->log.reportBeforePrint, 1);
    EXPECT_TRUE(s->log.regionHeaders.isEmpty());
    EXPECT_EQ(s->log.detailBeforePrint, 0);
}

TEST(Definition, ObjectsAndBandsReachableByName)
{
    auto s = sample::makeSalesReport(sample::standardSales(), {});
    ReportDefinition &d = s->report->definition();
    EXPECT_EQ(d.object("totMetas").kind, ObjectKind::Total);          // inside a sub-report
    EXPECT_EQ(d.object("lblColQtd").caption, QStringLiteral("Qtd"));  // inside a region
    EXPECT_EQ(d.band("subResumo").heightMm, 5.0);
    EXPECT_NE(d.findGroup("gMetaTipo"), nullptr);
    EXPECT_EQ(d.findObject("naoExiste"), nullptr);
    EXPECT_THROW(d.object("naoExiste"), std::out_of_range);
    EXPECT_THROW(d.band("naoExiste"), std::out_of_range);
}

TEST(Generation, MissingPipelineAndUnknownFieldAreErrors)
{
    auto s = sample::makeSalesReport(sample::standardSales(), {});
    s->report->setPipeline("Vendas", nullptr);
    EXPECT_THROW(s->report->generate(), std::invalid_argument);
    auto t = sample::makeSalesReport(sample::standardSales(), {});
    t->report->definition().object("txtQtd").field = "NAO_EXISTE";
    EXPECT_THROW(t->report->generate(), std::invalid_argument);
    EXPECT_FALSE(t->report->isGenerating());
}

TEST(Generation, ProgressCountsPagesAndCancelStops)
{
    auto s = sample::makeListReport(500);
    std::vector<int> seen;
    QObject::connect(s->report.get(), &Report::progress, [&](int pages) {
        seen.push_back(pages);
        if (pages == 3)
            s->report->cancel();
    });
    EXPECT_THROW(s->report->generate(), GenerationCancelled);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(s->report->isGenerating());
    // Without a cancel the same report runs to its end.
    QObject::disconnect(s->report.get(), &Report::progress, nullptr, nullptr);
    s->report->generate();
    EXPECT_GT(s->report->pages()->pageCount(), 3);
}

TEST(Generation, PageOfPagesIsFilledInAtTheEnd)
{
    auto s = sample::makeListReport(120);
    s->report->generate();
    auto m = s->report->pages();
    ASSERT_GT(m->pageCount(), 1);
    const QString last = QString::number(m->pageCount());
    EXPECT_EQ(textsOf(*m, 0, "varPagina"), QStringList{"1 / " + last});
    EXPECT_EQ(textsOf(*m, m->pageCount() - 1, "varPagina"), QStringList{last + " / " + last});
    EXPECT_EQ(textsOf(*m, m->pageCount() - 1, "totPeso"), QStringList{"9.075,000"});
}

TEST(Generation, AutoSizeGrowsRightwardsFromTheLeftEdge)
{
    auto s = sample::makeSalesReport(sample::standardSales(), {});
    s->report->generate();
    const auto filter = firstRun(*s->report->pages(), 0, "lblFiltro");
    EXPECT_NEAR(filter->rect.left(), 12.7, 1e-6);
    EXPECT_NEAR(filter->rect.width(),
        TextEngine::instance().widthMm(filter->text, s->report->pages()->font(filter->font)), 1e-6);
    EXPECT_GT(filter->rect.width(), 30.0);
}

TEST(Fonts, ArialResolvesToLiberationSans)
{
    auto s = sample::makeListReport(3);
    s->report->generate();
    for (const auto &f : s->report->pages()->fonts())
        EXPECT_EQ(f.family, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(TextEngine::instance().layoutFont(resolveFont({"Arial", 8, false, false}))).family(),
        QStringLiteral("Liberation Sans"));
}

}  // namespace

namespace {

TEST(Events, FontSizeSetBeforeEachRowAppliesToThatRowOnly)
{
    auto s = sample::makeSalesReport(sample::standardSales(), sample::standardTargets());
    sample::SalesReport *state = s.get();
    s->report->setBandBeforePrint("subDetalhe", [state](Report &r, Band &) {
        r.definition().object("txtMes").font.pointSize
            = state->targets.value("MES").toString() == "Fev" ? 6 : 8;
    });
    s->report->generate();
    auto m = s->report->pages();
    QStringList sizes;
    for (const auto &t : m->textsOf(0, "txtMes"))
        sizes << QStringLiteral("%1:%2").arg(t.text).arg(m->font(t.font).pointSize);
    EXPECT_EQ(sizes, (QStringList{"Jan:8", "Fev:6", "Mar:8", "Jan:8", "Fev:6"}));
}

TEST(Events, AnErrorEndsTheGenerationAndKeepsThePreviousPages)
{
    auto s = sample::makeSalesReport(sample::standardSales(), sample::standardTargets());
    s->report->generate();
    const auto before = s->report->pages();
    QStringList failures;
    QObject::connect(s->report.get(), &Report::generationFailed, [&](const QString &m) { failures << m; });
    s->report->setBeforeGenerate("cabRegiao",
        [](Report &, Band &) { throw std::runtime_error("ORA-00942: tabela ou visão não existe"); });
    EXPECT_THROW(s->report->generate(), std::runtime_error);
    EXPECT_EQ(s->report->pages(), before);
    EXPECT_EQ(failures, QStringList{"ORA-00942: tabela ou visão não existe"});
    EXPECT_FALSE(s->report->isGenerating());
}

}  // namespace

namespace {

TEST(TallBand, MemoLongerThanAPageSplitsBetweenLinesAndLosesNone)
{
    MemoryRowSource rows({"TEXTO"});
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("linha %1").arg(i);
    rows.append({lines.join('\n')});
    rows.append({QStringLiteral("depois")});
    ReportDefinition d;
    d.pipeline = "P";
    d.pageFooter = Band{"rodape", 10, false, true,
        {ReportObject::systemVariable("varPagina", SystemVariable::PageNumber, QRectF(0, 1, 20, 4))}};
    d.detail = Band{"detalhe", 5, true, true,
        {ReportObject::dataMemo("memo", "TEXTO", QRectF(0, 0, 100, 4), {"Arial", 10, false, false})}};
    Report r(std::move(d));
    r.setPipeline("P", &rows);
    r.generate();
    auto m = r.pages();
    ASSERT_GE(m->pageCount(), 2);
    QStringList printed;
    for (int p = 0; p < m->pageCount(); ++p) {
        for (const auto &t : m->textsOf(p, "memo")) {
            printed << t.text;
            EXPECT_LE(t.rect.bottom(), 297 - 12.7 - 10 + 1e-6);
            EXPECT_GE(t.rect.top(), 12.7 - 1e-6);
        }
        EXPECT_EQ(testutil::textsOf(*m, p, "varPagina"), QStringList{QString::number(p + 1)});
    }
    EXPECT_EQ(printed, lines + QStringList{"depois"});
    for (const auto &b : m->pageBreaks())
        EXPECT_EQ(b.reason, QStringLiteral("overflow"));
}

}  // namespace

namespace {

TEST(Primitives, PictureOnEveryPageIsStoredOnceAndBoxesAndRulesKeepTheirPlace)
{
    auto s = sample::makeListReport(200);
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ReportDefinition &d = s->report->definition();
    d.pageHeader.objects.push_back(ReportObject::image("imgLogo", QRectF(120, 1, 47.9, 8), logo));
    d.pageHeader.objects.push_back(
        ReportObject::box("boxCab", QRectF(0, 8, 184.6, 1.5), QColor(238, 238, 238)));
    d.pageHeader.objects.push_back(ReportObject::line("linCab", QRectF(0, 9.8, 184.6, 0)));
    d.page.landscape = true;
    s->report->generate();
    auto m = s->report->pages();
    EXPECT_EQ(m->paperSize(), QSizeF(297, 210));
    ASSERT_GT(m->pageCount(), 3);
    EXPECT_EQ(m->images().size(), 1u);
    for (int p = 0; p < m->pageCount(); ++p) {
        int images = 0, boxes = 0, lines = 0;
        for (const auto &item : m->items(p)) {
            if (const auto *im = std::get_if<ImageItem>(&item)) {
                ++images;
                EXPECT_EQ(im->rect, QRectF(12.7 + 120, 12.7 + 1, 47.9, 8));  // stretched to its box
                EXPECT_EQ(im->image, 0);
            } else if (const auto *b = std::get_if<BoxItem>(&item)) {
                ++boxes;
                EXPECT_EQ(b->fill, QColor(238, 238, 238));
                EXPECT_FALSE(b->outline);
            } else if (const auto *l = std::get_if<LineItem>(&item)) {
                ++lines;
                EXPECT_NEAR(l->from.y(), 12.7 + 9.8, 1e-9);
                EXPECT_NEAR(l->to.x() - l->from.x(), 184.6, 1e-9);
                EXPECT_DOUBLE_EQ(l->widthPt, 0.75);
            }
        }
        EXPECT_EQ(images, 1);
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(lines, 1);
    }
}

}  // namespace
