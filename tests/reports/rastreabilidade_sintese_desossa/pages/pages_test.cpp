// ppRelatorio's pages on rows written for each case: the filter captions of
// the page header, the order sections and their groups and totals, the entries
// sub-reports, the switches of the band logic and the empty report.

#include "fixed_texts.h"
#include "pages_fixture.h"

#include "r20/HeaderCaptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace r20test;

namespace {

// Each test builds its own ScriptedPlant and a PagesFixture on that plant's connection. `plant`
// must stay declared before `f`, because members are initialised in declaration order and `f`
// takes `plant.connection()` in its initialiser.
class Pages : public ::testing::Test {
protected:
    ScriptedPlant plant;
    PagesFixture f{plant.connection()};

    ScriptedRows &rows() { return plant.rows(); }
    // A single default exit row is enough to make the report print pages. With no rows at all the
    // result is one blank page (see the last test), so header and footer tests start here.
    void oneExit() { rows().exits = {ExitRow{}}; }
};

// ---- page header -----------------------------------------------------------

struct CaptionCase {
    // Used as the gtest suffix of the instantiated test, so every entry needs a distinct name made
    // only of letters, digits and underscores.
    const char *name;
    // Runs after the test body has set all four dates. Date cases therefore only tick switches and
    // never set dates.
    std::function<void(r20::ReportParameters &)> set;
    const char *object;
    // Written as a Brazilian workstation prints it. The test passes it through regional(), which
    // leaves non-numeric text as is apart from its dates.
    QString expected;
};

// The "AllOff" cases change nothing, so they pin the defaults. Production dates are unticked by
// the fixture and slaughter dates are off by default, so the date caption is empty. All three
// quarter types are on, and line, orders, destinations and product read as all.
const std::vector<CaptionCase> &captionCases()
{
    using P = r20::ReportParameters;
    static const std::vector<CaptionCase> cases{
        {"AllOffLine", [](P &) {}, "ppLabel20", "Linha de Produção: <Todas>"},
        {"AllOffDates", [](P &) {}, "ppLabel24", ""},
        {"AllOffOrders", [](P &) {}, "ppLabel16", "Ordem Produção: <Todas>"},
        {"AllOffDestinations", [](P &) {}, "pplbldestino", "Destino: <Todos>"},
        {"AllOffQuarterTypes", [](P &) {}, "pplblTipoPeca",
            "Tipo Peça:  Traseiro /  Ponta de Agulha /  Dianteiro"},
        {"AllOffProduct", [](P &) {}, "ppLblProduto", "Produto: <Todos>"},
        {"LineChosen",
            [](P &p) {
                // The caption prints lineText as given. lineKey only has to mark a line as chosen.
                p.lineKey = 3;
                p.lineText = "3 - DESOSSA BOVINOS";
            },
            "ppLabel20", "Linha de Produção: 3 - DESOSSA BOVINOS"},
        {"OnlyProductionDates", [](P &p) { p.productionDatesTicked = true; }, "ppLabel24",
            "Data Produção: 02/03/2026 A 03/03/2026"},
        {"OnlySlaughterDates", [](P &p) { p.slaughterDatesTicked = true; }, "ppLabel24",
            "   Data Abate: 28/02/2026 A 01/03/2026"},
        {"BothDates",
            [](P &p) {
                // Production comes first. The slaughter part always begins with three spaces,
                // whether it stands alone or follows the production part.
                p.productionDatesTicked = true;
                p.slaughterDatesTicked = true;
            },
            "ppLabel24", "Data Produção: 02/03/2026 A 03/03/2026   Data Abate: 28/02/2026 A 01/03/2026"},
        {"OnlyHindquarter",
            [](P &p) {
                // The expected text keeps the " / " after Traseiro even when nothing follows it,
                // while Dianteiro alone carries no separator.
                p.shortPlate = false;
                p.forequarter = false;
            },
            "pplblTipoPeca", "Tipo Peça:  Traseiro / "},
        {"OnlyForequarter",
            [](P &p) {
                p.hindquarter = false;
                p.shortPlate = false;
            },
            "pplblTipoPeca", "Tipo Peça:  Dianteiro"},
        {"NoQuarterType", [](P &p) { p.hindquarter = p.shortPlate = p.forequarter = false; }, "pplblTipoPeca",
            "Tipo Peça: "},
        {"OrdersWithBlankLine", [](P &p) { p.ordersText = "101\n\n205"; }, "ppLabel16",
            "Ordem Produção: 101, 205"},
        {"OrdersFirstLineBlank", [](P &p) { p.ordersText = "\n101"; }, "ppLabel16", "Ordem Produção: 101"},
        {"DestinationsTrimmedCrLf", [](P &p) { p.destinationsText = " BR \r\n\r\n  UE\r\n"; }, "pplbldestino",
            "Destino: BR, UE"},
        {"OrdersOnlyBlanks", [](P &p) { p.ordersText = "  \n \n"; }, "ppLabel16", "Ordem Produção: <Todas>"},
        {"OrdersSingleZero", [](P &p) { p.ordersText = "0"; }, "ppLabel16", "Ordem Produção: 0"},
        {"Destinations", [](P &p) { p.destinationsText = "BR\n   \n UE"; }, "pplbldestino",
            "Destino: BR, UE"},
        {"ProductZeroWithDescriptionLeft",
            [](P &p) {
                // A product of 0 reads as every product, even with a description still filled in.
                p.product = 0;
                p.productText = "0";
                p.productDescription = "PICANHA";
            },
            "ppLblProduto", "Produto: <Todos>"},
        {"ProductChosen",
            [](P &p) {
                p.product = 1001;
                p.productText = "1001";
                p.productDescription = "PICANHA";
            },
            "ppLblProduto", "Produto: 1001 - PICANHA"},
    };
    return cases;
}

// The same Pages fixture, with a CaptionCase parameter per instantiation.
class Captions : public Pages, public ::testing::WithParamInterface<CaptionCase> {};

// Every case must produce one text, equal to the expected caption after regional(). For example,
// "Data Produção: 02/03/2026 A 03/03/2026" gets the regional separator, while "Ordem Produção:
// 101, 205" has no date and comes back unchanged.
TEST_P(Captions, PageOneHeaderShowsTheFilterAsTheWindowHoldsIt)
{
    const CaptionCase &c = GetParam();
    oneExit();
    f.parameters.productionStart = QDate(2026, 3, 2);
    f.parameters.productionEnd = QDate(2026, 3, 3);
    f.parameters.slaughterStart = QDate(2026, 2, 28);
    f.parameters.slaughterEnd = QDate(2026, 3, 1);
    c.set(f.parameters);
    const report::PageModel &m = f.generate();
    const QString expected = regional(c.expected);
    // Exactly one text for the object on page 0, so a caption printed twice or not at all also
    // fails.
    EXPECT_EQ(textsOf(m, 0, QString::fromLatin1(c.object)), QStringList{expected});
    // The same rule serves the window's own summary of the filters.
    const r20::HeaderCaptions direct = r20::headerCaptions(f.parameters, f.run.filters());
    // Maps each object name to its field. at() throws std::out_of_range for an object missing
    // here, which fails the test.
    const std::map<QString, QString> byName{{"ppLabel20", direct.ppLabel20}, {"ppLabel24", direct.ppLabel24},
        {"ppLabel16", direct.ppLabel16}, {"pplbldestino", direct.pplbldestino},
        {"pplblTipoPeca", direct.pplblTipoPeca}, {"ppLblProduto", direct.ppLblProduto}};
    EXPECT_EQ(byName.at(QString::fromLatin1(c.object)), expected);
}

// Names each instantiated test after its case's `name` field.
INSTANTIATE_TEST_SUITE_P(EdgeCases, Captions, ::testing::ValuesIn(captionCases()),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Pages, PageOneHeaderCarriesTitleCodeAndInspectionLine)
{
    oneExit();
    const report::PageModel &m = f.generate();
    EXPECT_EQ(textsOf(m, 0, "ppDBText6"), QStringList{"Rastreabilidade - Síntese de Produção (Desossa)"});
    EXPECT_EQ(textsOf(m, 0, "ppLabel25"), QStringList{"R20"});
    EXPECT_EQ(textsOf(m, 0, "ppDBText13"), QStringList{rows().sif});
    ASSERT_TRUE(firstItem(m, 0, "ppImage1"));
    ASSERT_TRUE(firstItem(m, 0, "ppShape31"));
    // Filter labels grow to the right from their left edge: long values are never cut.
    const auto orders = m.textsOf(0, "ppLabel16").front();
    // The orders label's left edge sits at 16.9 mm (12.7 + 4.2). A width above 25.7 mm shows it
    // grew to fit its text.
    EXPECT_NEAR(orders.rect.left(), 12.7 + 4.2, 0.05);
    EXPECT_GT(orders.rect.width(), 25.7);
}

// A second generate() on the same fixture must show the new orders and the newly ticked slaughter
// dates, not the first run's captions.
TEST_F(Pages, CaptionsAreRebuiltFromTheCurrentStateOnEveryGeneration)
{
    oneExit();
    f.generate();
    f.parameters.ordersText = "777";
    f.parameters.slaughterDatesTicked = true;
    // Start and end are the same day, so the caption repeats one date on both sides of "A".
    f.parameters.slaughterStart = f.parameters.slaughterEnd = QDate(2026, 3, 1);
    const report::PageModel &m = f.generate();
    EXPECT_EQ(textsOf(m, 0, "ppLabel16"), QStringList{"Ordem Produção: 777"});
    EXPECT_EQ(textsOf(m, 0, "ppLabel24"), regional({"   Data Abate: 01/03/2026 A 01/03/2026"}));
}

// ---- logo --------------------------------------------------------------------

TEST_F(Pages, LogoIsReadOnceOverTwoPreviews)
{
    // Two previews from one fixture still call the logo reader only once, so the picture read the
    // first time serves the second.
    oneExit();
    f.generate();
    const report::PageModel &m = f.generate();
    EXPECT_EQ(f.logoCalls, 1);
    const auto image = firstItem(m, 0, "ppImage1");
    ASSERT_TRUE(image);
    const QRectF r = std::get<report::ImageItem>(*image).rect;
    EXPECT_NEAR(r.left(), 12.7 + 2.1, 0.05);
    EXPECT_NEAR(r.width(), 47.9, 0.05);
    EXPECT_NEAR(r.height(), 16.1, 0.05);
}

// With logoFails set, the fixture's reader writes the ORA message to `failure` and returns
// nothing.
TEST_F(Pages, LogoThatCannotBeReadLeavesThePictureEmptyWarnsOnceAndIsNotTriedAgain)
{
    oneExit();
    f.logoFails = true;
    f.generate();
    const report::PageModel &m = f.generate();
    // One call and one warning over two previews, so a failure is not retried. The picture is left
    // out while the code label still prints.
    EXPECT_EQ(f.logoCalls, 1);
    EXPECT_FALSE(firstItem(m, 0, "ppImage1"));
    EXPECT_EQ(textsOf(m, 0, "ppLabel25"), QStringList{"R20"});
    // Said once, with the reason.
    EXPECT_EQ(f.warnings, QStringList{"O logotipo da empresa não foi impresso: ORA-01403: no data found"});
}

// ---- order sections ----------------------------------------------------------

TEST_F(Pages, EachOrderStartsANewPageAndTheFirstStartsPageOne)
{
    // Three orders give three pages but only two breaks. The first order starts page one rather
    // than breaking.
    for (int op : {101, 102, 103})
        rows().exits.push_back(ExitRow{.op = op});
    const report::PageModel &m = f.generate();
    ASSERT_EQ(m.pageCount(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(textsOf(m, p, "ppDBText11"), QStringList{QString::number(101 + p)}) << "page " << p + 1;
    ASSERT_EQ(m.pageBreaks().size(), 2u);
    for (const auto &b : m.pageBreaks())
        EXPECT_EQ(b.reason, "newPage");
    // Page one holds the first order's section right under the page header.
    EXPECT_EQ(textsOf(m, 0, "ppLabel1"), QStringList{"Produto"});
}

// Worked totals for MI: quantity 10 + 1200 = 1210, volume 2 + 30 = 32, weight 25.5 + 1500.25 =
// 1525.75, printed "1.525,750". For the order: 1210 + 5 - 2 + 7 = 1220, 32 + 1 + 1 + 2 = 36, and
// 1525.75 + 12.125 - 3.5 + 14 = 1548.375.
TEST_F(Pages, GroupsPrintInOrderWithTotalsEqualToTheirRows)
{
    // Turning on lotBreak makes the lot header print, so three lot labels appear (-, L-7, L-8).
    f.parameters.lotBreak = true;
    auto exit = [](QString cert, QString lot, QString dest, int product, double qty, double vol, double kg) {
        return ExitRow{.habilitacao = cert,
            .lote = lot,
            .destino = dest,
            .produto = product,
            .quantidade = qty,
            .volume = vol,
            .peso = kg};
    };
    // HOLANDA appears in both L-7 and L-8, so it gets two destination totals (-2 and 7). The
    // negative row shows that totals subtract.
    rows().exits = {
        exit("MI", "-", "MERCADO INTERNO", 1001, 10, 2, 25.5),
        exit("MI", "-", "MERCADO INTERNO", 1002, 1200, 30, 1500.25),
        exit("UE", "L-7", "ALEMANHA", 1001, 5, 1, 12.125),
        exit("UE", "L-7", "HOLANDA", 1003, -2, 1, -3.5),
        exit("UE", "L-8", "HOLANDA", 1003, 7, 2, 14),
    };
    const report::PageModel &m = f.generate();
    EXPECT_EQ(allTextsOf(m, "ppDBText4"), (QStringList{"MI", "UE"}));
    EXPECT_EQ(allTextsOf(m, "ppDBText2"), (QStringList{"-", "L-7", "L-8"}));
    EXPECT_EQ(allTextsOf(m, "ppLabel22").size(), 3);
    // Destination totals: one per destination inside its lot and certification.
    EXPECT_EQ(allTextsOf(m, "ppDBCalc3"), regional({"1.210", "5", "-2", "7"}));
    EXPECT_EQ(allTextsOf(m, "ppDBCalc1"), regional({"32", "1", "1", "2"}));
    EXPECT_EQ(allTextsOf(m, "ppDBCalc2"), regional({"1.525,750", "12,125", "-3,500", "14,000"}));
    // The order's totals are the sums of its rows.
    EXPECT_EQ(allTextsOf(m, "ppDBCalc8"), regional({"1.220"}));
    EXPECT_EQ(allTextsOf(m, "ppDBCalc9"), regional({"36"}));
    EXPECT_EQ(allTextsOf(m, "ppDBCalc10"), regional({"1.548,375"}));
    EXPECT_EQ(allTextsOf(m, "ppDBText5"), regional({"10", "1.200", "5", "-2", "7"}));

    // Reading order: certification, lot, rows, destination footer ..., order footer last.
    QStringList sequence;
    // Keeps page 0's texts in reading order, filtered to group heads, product rows and footers.
    // Only the values with a thousands separator go through regional() in the expected list.
    for (const auto &t : m.texts(0))
        if (QStringList{"ppDBText4", "ppDBText2", "ppDBText25", "ppDBCalc3", "ppDBCalc8"}.contains(
                t.objectName))
            sequence << t.objectName + "=" + t.text;
    EXPECT_EQ(sequence,
        (QStringList{"ppDBText4=MI", "ppDBText2=-", "ppDBText25=1001", "ppDBText25=1002",
            "ppDBCalc3=" + regional(QStringLiteral("1.210")), "ppDBText4=UE", "ppDBText2=L-7",
            "ppDBText25=1001", "ppDBCalc3=5", "ppDBText25=1003", "ppDBCalc3=-2", "ppDBText2=L-8",
            "ppDBText25=1003", "ppDBCalc3=7", "ppDBCalc8=" + regional(QStringLiteral("1.220"))}));
}

// lotBreak is left at its default here. Neither the lot label nor the lot value prints on any
// page, even with two different lots.
TEST_F(Pages, LotHeaderIsHiddenWithoutTheLotBreakSwitch)
{
    rows().exits = {ExitRow{.lote = "L-7"}, ExitRow{.lote = "L-8"}};
    const report::PageModel &m = f.generate();
    EXPECT_TRUE(pagesWith(m, "ppLabel22").empty());
    EXPECT_TRUE(pagesWith(m, "ppDBText2").empty());
}

// ---- entries -------------------------------------------------------------------

TEST_F(Pages, GroupingSwitchShowsExactlyOneEntriesSubReport)
{
    // Both entries datasets hold the same rows, so whichever sub-report the switch picks has data
    // to print.
    for (int op : {101, 102}) {
        rows().exits.push_back(ExitRow{.op = op});
        rows().entries.push_back(EntryRow{.op = op, .total = 3, .peso = 300});
        rows().entriesByCertification.push_back(EntryRow{.op = op, .total = 3, .peso = 300});
    }
    // Regenerates on the same fixture for each setting. The counts of 0 and 1 show that exactly
    // one sub-report prints per order page.
    for (bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped" : "detailed");
        f.parameters.totalByCertification = grouped;
        const report::PageModel &m = f.generate();
        ASSERT_EQ(m.pageCount(), 2);
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(textsOf(m, p, "ppLabel12").size(), grouped ? 0 : 1);
            EXPECT_EQ(textsOf(m, p, "ppLabel45").size(), grouped ? 1 : 0);
            EXPECT_EQ(textsOf(m, p, grouped ? "ppDBText38" : "ppDBMemoDescricaoMP"), QStringList{"TRASEIRO"});
            EXPECT_EQ(textsOf(m, p, grouped ? "ppDBCalc6" : "ppDBCalc11"), QStringList{"3"});
            EXPECT_EQ(textsOf(m, p, grouped ? "ppDBCalc7" : "ppDBCalc12"), regional({"300,000"}));
        }
        // Page 1 is order 102. The grouped sub-report shows the scripted row's default value there
        // instead of the order number.
        EXPECT_EQ(textsOf(m, 1, grouped ? "ppDBText40" : "ppDBText19"),
            QStringList{grouped ? "0001-010326" : "102"});
    }
}

TEST_F(Pages, EntriesAreQueriedAgainForEveryOrderOnItsFirstRow)
{
    // Two rows of order 101, then one of 102. The repeated 101 row must not trigger another
    // entries query.
    for (int op : {101, 101, 102})
        rows().exits.push_back(ExitRow{.op = op});
    rows().entries
        = {EntryRow{.op = 101, .rastreabilidade = "A"}, EntryRow{.op = 102, .rastreabilidade = "B"}};
    const report::PageModel &m = f.generate();
    EXPECT_EQ(textsOf(m, 0, "ppDBText7"), QStringList{"A"});
    EXPECT_EQ(textsOf(m, 1, "ppDBText7"), QStringList{"B"});
    // The run opens both entries queries for the first row; each order then re-binds both.
    EXPECT_EQ(plant.entriesQueries(101), 4);
    EXPECT_EQ(plant.entriesQueries(102), 2);
}

TEST_F(Pages, ExitsHeadingsFollowTheEntriesBlock)
{
    // Order 101 has two entry rows and order 102 has none, so the two pages compare the headings
    // with and without the entries block.
    rows().exits = {ExitRow{.op = 101}, ExitRow{.op = 102}};
    rows().entries = {EntryRow{.op = 101}, EntryRow{.op = 101, .rastreabilidade = "X"}};
    const report::PageModel &m = f.generate();
    const double summaryTop = m.textsOf(0, "ppDBCalc11").front().rect.top();
    const double withEntries = m.textsOf(0, "ppLabel1").front().rect.top();
    EXPECT_GT(withEntries, summaryTop);
    // Order 102 has no entries: no title, no totals, the headings right under the section start.
    EXPECT_TRUE(textsOf(m, 1, "ppLabel12").isEmpty());
    EXPECT_TRUE(textsOf(m, 1, "ppDBCalc11").isEmpty());
    const double without = m.textsOf(1, "ppLabel1").front().rect.top();
    // Without entries, the headings sit a fixed 10.8 mm below headingsOrigin(0).
    EXPECT_NEAR(without, headingsOrigin(0) + 10.8, 0.05);
    // The grey box behind the headings stays the height of its region.
    const auto box = std::get<report::BoxItem>(*firstItem(m, 1, "ppShape12"));
    EXPECT_NEAR(box.rect.height(), 7.7, 0.05);
    EXPECT_LT(box.rect.top(), without);
}

// Descriptions of up to 10 characters print at 8 points and longer ones at 6, so "ABCDEFGHIJ" (10)
// gives 8 and "ABCDEFGHIJK" (11) gives 6. The empty description prints no text, so four sizes are
// expected from five rows.
TEST_F(Pages, EntryDescriptionIsEightPointUpToTenCharactersAndSixAbove)
{
    oneExit();
    for (const char *d : {"ABCDEFGHIJ", "ABCDEFGHIJK", "TRASEIRO", "", "PONTA DE AGULHA"})
        rows().entries.push_back(EntryRow{.descricao = d, .rastreabilidade = QString::fromLatin1(d)});
    const report::PageModel &m = f.generate();
    QStringList sizes;
    for (const auto &t : m.textsOf(0, "ppDBMemoDescricaoMP"))
        sizes << t.text + "=" + QString::number(m.font(t.font).pointSize);
    EXPECT_EQ(sizes, (QStringList{"ABCDEFGHIJ=8", "ABCDEFGHIJK=6", "TRASEIRO=8", "PONTA DE AGULHA=6"}));
}

TEST_F(Pages, EntriesLongerThanAPageContinueOnTheNextFromTheNextRow)
{
    oneExit();
    // Zero-padded to three digits ("R000" to "R119"), so the full list compared across pages also
    // shows that no row is lost or repeated at the break.
    const int n = 120;
    for (int i = 0; i < n; ++i)
        rows().entries.push_back(
            EntryRow{.rastreabilidade = QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'))});
    const report::PageModel &m = f.generate();
    ASSERT_GE(m.pageCount(), 2);
    QStringList expected;
    for (int i = 0; i < n; ++i)
        expected << QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(allTextsOf(m, "ppDBText7"), expected);
    EXPECT_FALSE(textsOf(m, 1, "ppDBText7").isEmpty());
    // The title is not repeated; the page header and footer are.
    EXPECT_EQ(pagesWith(m, "ppLabel12"), std::vector<int>{0});
    EXPECT_EQ(textsOf(m, 1, "ppLabel20").size(), 1);
    EXPECT_EQ(textsOf(m, 1, "ppSystemVariable2"), QStringList{"2"});
    // The rows were read from the dataset as it was opened: no query for the page break.
    EXPECT_EQ(plant.entriesQueries(101), 4);
    // The exits headings and the exit row follow the entries on the last page.
    EXPECT_EQ(pagesWith(m, "ppLabel1").back(), m.pageCount() - 1);
}

TEST_F(Pages, EntryRowRunningOverAPagePrintsItsOrderAgainWhereItContinues)
{
    oneExit();
    QStringList words;
    // 400 words make the certificate memo of one entry run over at least two pages.
    for (int i = 0; i < 400; ++i)
        words << QStringLiteral("CS%1").arg(i);
    rows().entries = {EntryRow{.certificado = words.join(u' ')}};
    const report::PageModel &m = f.generate();
    // The row runs over several pages; wherever it goes on, its order number is printed again.
    const std::vector<int> pages = pagesWith(m, "ppDBMemo1");
    ASSERT_GE(pages.size(), 2u);
    QStringList certificate;
    for (int p : pages) {
        EXPECT_EQ(textsOf(m, p, "ppDBText19"), QStringList{"101"}) << "page " << p + 1;
        certificate << textsOf(m, p, "ppDBMemo1");
    }
    // Joining each page's part gives back the whole text, so no word is dropped or duplicated
    // where the row continues.
    EXPECT_EQ(certificate.join(u' '), words.join(u' '));
    // Only the order number is printed again; the other fields stay on the row's first page.
    EXPECT_EQ(allTextsOf(m, "ppDBText7").size(), 1);
    // At its place in the band, from the top of the row's continuation under the page header.
    const int next = pages[1];
    // On the continuation page the order number sits 0.3 mm below kBodyTop, its offset within the
    // band.
    EXPECT_NEAR(m.textsOf(next, "ppDBText19").front().rect.top(), kBodyTop + 0.3, 0.05);
}

// ---- page footer -----------------------------------------------------------------

TEST_F(Pages, SignaturesOffKeepTheFooterLineInPlace)
{
    oneExit();
    // The emission switch is on, so all seven footer objects print and front() finds a text for
    // each.
    rows().dataEmissaoRelatorio = 1;
    auto footerRects = [&](const report::PageModel &m) {
        std::map<QString, QRectF> out;
        for (const char *name : {"ppLabel21", "ppNomeUsuario", "ppDBText10", "ppLabelEmissao",
                 "ppSystemVariableEmissao", "ppLabel23", "ppSystemVariable2"})
            out[name] = m.textsOf(0, name).front().rect;
        return out;
    };
    const auto with = footerRects(f.generate());
    EXPECT_EQ(
        textsOf(*f.report().pages(), 0, "ppLabelAssinatura1"), QStringList{"Inspetor da Rastreabilidade"});
    f.parameters.signatures = false;
    const report::PageModel &m = f.generate();
    for (const char *name :
        {"ppLineAssinatura1", "ppLineAssinatura2", "ppLabelAssinatura1", "ppLabelAssinatura2"})
        EXPECT_TRUE(pagesWith(m, name).empty()) << name;
    // Footer rectangles must match with and without signatures, so removing the signature lines
    // moves nothing.
    EXPECT_EQ(footerRects(m), with);
    const auto rule = std::get<report::LineItem>(*firstItem(m, 0, "ppLine6"));
    // 297 - 12.7 - 24.1 + 19.3 = 279.5 mm, the rule's fixed height on the page.
    EXPECT_NEAR(rule.from.y(), 297 - 12.7 - 24.1 + 19.3, 0.05);
}

TEST_F(Pages, EmissionDateFollowsTheCompanySwitch)
{
    oneExit();
    rows().dataEmissaoRelatorio = 1;
    // With the switch on, the emission date is the fixture's kToday, written with the regional
    // separator.
    EXPECT_EQ(textsOf(f.generate(), 0, "ppSystemVariableEmissao"), regional({"09/03/2026"}));
    // The plant's value is read on every generation: switching it to 0 drops both the label and
    // the date, while the user name still prints.
    rows().dataEmissaoRelatorio = 0;
    const report::PageModel &m = f.generate();
    EXPECT_TRUE(pagesWith(m, "ppSystemVariableEmissao").empty());
    EXPECT_TRUE(pagesWith(m, "ppLabelEmissao").empty());
    EXPECT_EQ(textsOf(m, 0, "ppDBText10"), QStringList{"ADMIN"});
}

TEST_F(Pages, PageNumberEndsAt181mm)
{
    // Eleven orders give eleven pages. Page 11's two digits must end at the same place as page 1's
    // single digit.
    for (int op = 1; op <= 11; ++op)
        rows().exits.push_back(ExitRow{.op = op});
    const report::PageModel &m = f.generate();
    ASSERT_EQ(m.pageCount(), 11);
    for (int p : {0, 10}) {
        const auto run = m.textsOf(p, "ppSystemVariable2").front();
        EXPECT_EQ(run.text, QString::number(p + 1));
        EXPECT_EQ(run.align, report::Align::Right);
        // Right-aligned, so the number's right edge stays at 193.7 mm (12.7 + 181) whatever its
        // length.
        EXPECT_NEAR(run.rect.right(), 12.7 + 181.0, 0.05);
    }
}

// ---- no data -----------------------------------------------------------------------

TEST_F(Pages, EmptyResultIsABlankPageWithNothingToPrint)
{
    // No rows at all: one page with no items and zero printable pages.
    const report::PageModel &m = f.generate();
    EXPECT_TRUE(m.isBlank());
    EXPECT_EQ(m.pageCount(), 1);
    EXPECT_EQ(m.printablePageCount(), 0);
    EXPECT_TRUE(m.page(0).items.empty());
    // Only the run's opening queries the entries (2 calls). With no order, nothing is re-bound.
    EXPECT_EQ(plant.entriesQueries(), 2);  // only the run's own opening
}

}  // namespace
