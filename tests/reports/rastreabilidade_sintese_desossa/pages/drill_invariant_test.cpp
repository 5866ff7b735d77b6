// From every printed row of the report to what makes it up, on the demo
// plants: the lots behind an exits row sum to its pieces, volume and weight,
// the weighings behind an entries row to its pieces and weight, and no lot
// or weighing stands under two rows of one order. The rows are reached as
// the preview reaches them: through the page model's row links.
#include "demo_plant.h"

#include "r20/RowDrill.h"

#include "db/client_dataset.h"
#include "report/displaymask.h"
#include "session/RotinasBanco.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace r20test {
namespace {

using plantdb::demo::DemoSize;

struct DrillCase {
    const char *name;
    DemoSize size;
    std::function<void(r20::ReportParameters &)> narrow;
};

const DrillCase kCases[] = {
    {"TinyEverything", DemoSize::Tiny, [](auto &) {}},
    {"SmallEverything", DemoSize::Small, [](auto &) {}},
    // Another grouping and fewer rows: lots broken by separation lot, entries
    // by certification, hindquarter and forequarter only, slaughter dates on.
    {"TinyGroupedAndNarrowed", DemoSize::Tiny,
        [](auto &p) {
            p.lotBreak = p.totalByCertification = true;
            p.shortPlate = false;
            p.slaughterDatesTicked = true;
        }},
    {"SmallGroupedAndNarrowed", DemoSize::Small,
        [](auto &p) {
            p.lotBreak = p.totalByCertification = true;
            p.shortPlate = false;
            p.slaughterDatesTicked = true;
        }},
};

// Thousandths: the database keeps weights and pieces to three decimals.
long long milli(double value)
{
    return std::llround(value * 1000);
}

QString printed(double value, const char *mask)
{
    return report::DisplayMask(QString::fromLatin1(mask)).format(value, QLocale());
}

// Texts of one object among a link's primitives.
QStringList textsIn(const report::PageModel &m, int page, const report::RowLink &link, const QString &object)
{
    QStringList out;
    for (quint32 i = link.firstItem; i < link.endItem; ++i)
        if (m.style(m.page(page).items[i]).objectName == object)
            out << m.text(m.page(page).items[i]).toString();
    return out;
}

class DrillInvariant : public ::testing::TestWithParam<DrillCase> {};

TEST_P(DrillInvariant, RowsAreTheSumsOfWhatTheyLeadTo)
{
    const DrillCase &c = GetParam();
    DemoPlant plant(c.size, kDemoSeed, kDemoLastProductionDay);
    PagesFixture f(plant.connection(), [&plant] { return LogotipoEmpresa(plant.connection()); });
    askForEverything(f, plant);
    c.narrow(f.parameters);
    const report::PageModel &pages = f.generate();
    const db::ClientDataset &exits = f.run.data().cds_Relatorio();
    ASSERT_GT(exits.recordCount(), 0);
    const bool byCertification = f.parameters.totalByCertification;
    const QString pieces = byCertification ? QStringLiteral("ppDBText43") : QStringLiteral("ppDBText14");
    const QString weight = byCertification ? QStringLiteral("ppDBText44") : QStringLiteral("ppDBText18");

    std::set<int> exitsRows;
    int entriesRows = 0;
    std::map<std::pair<double, double>, int> lotRow;                // (order, lot) -> exits row
    std::map<std::pair<int, double>, int> weighingRow;              // (section, weighing) -> entries row
    std::map<std::pair<double, double>, std::set<int>> sectionsOf;  // (order, weighing) -> sections
    for (int p = 0; p < pages.pageCount(); ++p) {
        for (const report::RowLink &link : pages.page(p).links) {
            SCOPED_TRACE(QStringLiteral("page %1, %2 row %3 under %4")
                             .arg(p + 1)
                             .arg(pages.linkSource(link.source))
                             .arg(link.row)
                             .arg(link.mainRow)
                             .toStdString());
            const std::optional<r20::RowDrill> drill = r20::drillBehind(
                plant.connection(), f.run, pages.linkSource(link.source), link.row, link.mainRow);
            ASSERT_TRUE(drill);
            const r20::DrillRows &rows = drill->rows;
            if (drill->kind == r20::RowDrill::Kind::Lots) {
                if (!exitsRows.insert(link.row).second)
                    continue;  // the rest of a row a page break cut
                const auto value = [&](const char *field) {
                    return exits.valueAt(link.row, exits.fieldIndex(QString::fromLatin1(field))).toDouble();
                };
                EXPECT_EQ(std::llround(rows.sum(QStringLiteral("PECAS")) * 100),
                    std::llround(value("QUANTIDADE") * 100));
                EXPECT_EQ(milli(rows.sum(QStringLiteral("VOLUME"))), milli(value("VOLUME")));
                EXPECT_EQ(milli(rows.sum(QStringLiteral("PESO"))), milli(value("PESO")));
                const int lot = rows.column(QStringLiteral("LOTE"));
                for (const QList<QVariant> &r : rows.rows) {
                    const auto [at, fresh]
                        = lotRow.emplace(std::pair(value("OP"), r.at(lot).toDouble()), link.row);
                    EXPECT_TRUE(fresh || at->second == link.row)
                        << "lot " << r.at(lot).toLongLong() << " also under row " << at->second;
                }
            } else {
                const QStringList shownPieces = textsIn(pages, p, link, pieces);
                if (shownPieces.isEmpty())
                    continue;  // the rest of a row a page break cut
                ++entriesRows;
                EXPECT_EQ(shownPieces, QStringList{printed(rows.sum(QStringLiteral("PECAS")), "#,0;-#,0")});
                EXPECT_EQ(textsIn(pages, p, link, weight),
                    QStringList{printed(rows.sum(QStringLiteral("PESO")), "#,0.000;-#,0.000")});
                const double order
                    = exits.valueAt(link.mainRow, exits.fieldIndex(QStringLiteral("OP"))).toDouble();
                const int weighing = rows.column(QStringLiteral("PESAGEM"));
                for (const QList<QVariant> &r : rows.rows) {
                    const double id = r.at(weighing).toDouble();
                    const auto [at, fresh] = weighingRow.emplace(std::pair(link.mainRow, id), link.row);
                    EXPECT_TRUE(fresh || at->second == link.row) << "weighing " << r.at(weighing).toLongLong()
                                                                 << " also under entries row " << at->second;
                    sectionsOf[std::pair(order, id)].insert(link.mainRow);
                }
            }
        }
    }
    // Every exits row leads somewhere, and the entries were reached too.
    EXPECT_EQ(int(exitsRows.size()), exits.recordCount());
    EXPECT_GT(entriesRows, 0);
    // The entries head each section of an order (one per production date and
    // separation lot): an order's weighings are listed again in each of its
    // sections, each time under one row. Shown here, not a fault.
    int repeated = 0;
    for (const auto &[weighing, sections] : sectionsOf)
        repeated += sections.size() > 1;
    RecordProperty("weighings_in_several_sections_of_their_order", repeated);
}

INSTANTIATE_TEST_SUITE_P(DemoPlants, DrillInvariant, ::testing::ValuesIn(kCases),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace r20test
