// The page model's link from printed rows to the data rows they came from,
// on the sales sample: every detail row of the listing and of the targets
// sub-report, across page breaks and hidden rows.
#include "sample_report.h"

#include <gtest/gtest.h>

#include <map>

using namespace report;

namespace {

class RowLinkTest : public ::testing::Test {
protected:
    void generate(bool linked)
    {
        s = sample::makeSalesReport(sample::standardSales(), sample::standardTargets());
        ReportDefinition &d = s->report->definition();
        d.detail.linksRows = linked;
        d.object(QStringLiteral("subMetas")).subReport->detail.linksRows = linked;
        s->report->generate();
        m = s->report->pages();
        ASSERT_TRUE(m);
    }
    // The texts of one object among a link's primitives.
    QStringList textsIn(int page, const RowLink &link, const QString &object) const
    {
        QStringList out;
        for (quint32 i = link.firstItem; i < link.endItem; ++i) {
            const PageItem &item = m->page(page).items[i];
            if (m->style(item).objectName == object)
                out << m->text(item).toString();
        }
        return out;
    }
    std::unique_ptr<sample::SalesReport> s;
    std::shared_ptr<const PageModel> m;
};

TEST_F(RowLinkTest, EachPrintedRowLeadsToItsDataRow)
{
    generate(true);
    const std::vector<sample::SaleRow> sales = sample::standardSales();
    const std::vector<sample::TargetRow> targets = sample::standardTargets();
    std::map<int, int> salesSeen;       // row -> links
    std::map<QString, int> monthsSeen;  // "region/type/month" -> links
    for (int p = 0; p < m->pageCount(); ++p) {
        for (const RowLink &link : m->page(p).links) {
            const QString source = m->linkSource(link.source);
            ASSERT_LT(link.firstItem, link.endItem);
            if (source == QStringLiteral("Vendas")) {
                ASSERT_LT(link.row, int(sales.size()));
                EXPECT_EQ(link.mainRow, -1);
                const QStringList product = textsIn(p, link, QStringLiteral("txtProduto"));
                // A row cut by a page break prints its code on the first part only.
                if (!product.isEmpty()) {
                    EXPECT_EQ(product, QStringList{sales[std::size_t(link.row)].product}) << "page " << p + 1;
                }
                ++salesSeen[link.row];
            } else {
                ASSERT_EQ(source, QStringLiteral("Metas"));
                // The targets are refilled for each region: the main row names the region.
                const QString region = sales.at(std::size_t(link.mainRow)).region;
                std::vector<sample::TargetRow> ofRegion;
                for (const auto &t : targets)
                    if (t.region == region)
                        ofRegion.push_back(t);
                ASSERT_LT(link.row, int(ofRegion.size()));
                const sample::TargetRow &target = ofRegion[std::size_t(link.row)];
                EXPECT_EQ(textsIn(p, link, QStringLiteral("txtMes")), QStringList{target.month});
                ++monthsSeen[region + QLatin1Char('/') + target.type + QLatin1Char('/') + target.month];
            }
        }
    }
    // Every printed sale has a link; the one without quantity is not printed and has none.
    for (std::size_t row = 0; row < sales.size(); ++row)
        EXPECT_EQ(salesSeen.count(int(row)), sales[row].quantity != 0 ? 1u : 0u) << "row " << row;
    std::map<QString, int> expectedMonths;
    for (const auto &t : targets)
        expectedMonths[t.region + QLatin1Char('/') + t.type + QLatin1Char('/') + t.month] = 1;
    EXPECT_EQ(monthsSeen, expectedMonths);
}

TEST_F(RowLinkTest, EveryProductCodeIsCoveredByOneLinkAndFoundByPosition)
{
    generate(true);
    for (int p = 0; p < m->pageCount(); ++p) {
        const Page &page = m->page(p);
        for (std::size_t i = 0; i < page.items.size(); ++i) {
            if (m->style(page.items[i]).objectName != QStringLiteral("txtProduto"))
                continue;
            int covering = 0;
            for (const RowLink &link : page.links)
                covering += i >= link.firstItem && i < link.endItem;
            EXPECT_EQ(covering, 1) << "page " << p + 1 << " item " << i;
            const RowLink *hit = m->linkAt(p, m->rect(page.items[i]).center());
            ASSERT_TRUE(hit);
            EXPECT_TRUE(i >= hit->firstItem && i < hit->endItem);
        }
    }
    EXPECT_EQ(m->linkAt(0, QPointF(1, 1)), nullptr);  // the page header prints no row
}

TEST_F(RowLinkTest, BandsThatDoNotAskKeepNoLinks)
{
    generate(false);
    for (int p = 0; p < m->pageCount(); ++p)
        EXPECT_TRUE(m->page(p).links.empty()) << "page " << p + 1;
}

}  // namespace
