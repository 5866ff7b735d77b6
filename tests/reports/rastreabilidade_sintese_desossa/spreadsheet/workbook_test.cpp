// The R20 workbook of the demo plants read back with a real spreadsheet
// reader: every exits and entries row and every total equals what the
// report's pages print, written through the report's own masks, with numbers
// and dates stored as numbers and dates; the filters are the page header's.

#include "demo_plant.h"
#include "pages_fixture.h"
#include "xlsx_read_back.h"

#include "r20/ReportPages.h"
#include "r20/ReportWorkbook.h"

#include "report/displaymask.h"
#include "session/RotinasBanco.h"
#include "session/ShortDateFormat.h"

#include <QTemporaryDir>

#include <array>
#include <map>

#include <gtest/gtest.h>

using namespace r20test;
using plantdb::demo::DemoSize;
using testutil::XlsxCell;
using testutil::XlsxSheet;

namespace {

struct WorkbookCase {
    const char *name;
    DemoSize size;
    bool grouped = false;  // entries totalled by quarter type and certification
    bool slaughterDates = false;
    bool lots = false;  // the sheet of the lots behind the exits rows
};

// The column titled `title` in a sheet's header row; -1 when none.
int columnTitled(const XlsxSheet &sheet, const QString &title)
{
    for (std::size_t c = 0; c < sheet.rows.at(0).size(); ++c)
        if (sheet.rows[0][c] && sheet.rows[0][c]->value.toString() == title)
            return int(c);
    return -1;
}

// Pieces, volume and weight summed per order: of the lots, or of the order total lines.
std::map<QString, std::array<double, 3>> perOrder(const XlsxSheet &sheet, bool totalLines)
{
    const int columns[] = {columnTitled(sheet, QStringLiteral("Peças")),
        columnTitled(sheet, QStringLiteral("Volume (cx)")), columnTitled(sheet, QStringLiteral("Peso"))};
    std::map<QString, std::array<double, 3>> sums;
    for (std::size_t r = 1; r < sheet.rows.size(); ++r) {
        const auto &row = sheet.rows[r];
        if (totalLines && !(row.at(6) && row[6]->bold && row[6]->value.toString() == QLatin1String("TOTAL")))
            continue;
        auto &sum = sums[row.at(0)->value.toString()];
        for (std::size_t i = 0; i < 3; ++i)
            if (const auto &cell = row.at(std::size_t(columns[i])))
                sum[i] += cell->value.toDouble();
    }
    return sums;
}

// A column of the workbook and the printed object it must equal, on detail
// rows and on the total rows of one label.
struct Check {
    int column;
    const char *object;
    const char *kind;  // n, d or s, as the reader sees the cell
};

class SheetTexts {
public:
    explicit SheetTexts(const XlsxSheet &sheet) : sheet_(sheet) {}

    // The cells of a column as the report prints them (with the object's
    // mask), on the rows a label column marks: bold rows with `label`, or
    // the plain rows when the label is empty. Checks each cell's kind.
    QStringList printed(const Check &c, int labelColumn, const QString &label) const
    {
        report::ReportDefinition d = r20::ppRelatorioDefinition();
        const QString mask = d.object(QString::fromLatin1(c.object)).mask;
        QStringList out;
        for (std::size_t r = 1; r < sheet_.rows.size(); ++r) {
            const auto &row = sheet_.rows[r];
            const auto &marker = row.at(std::size_t(labelColumn));
            const bool total = marker && marker->bold;
            if (total != !label.isEmpty() || (total && marker->value.toString() != label))
                continue;
            const std::optional<XlsxCell> &cell = row.at(std::size_t(c.column));
            if (!cell) {
                out << QString();
                continue;
            }
            EXPECT_EQ(cell->kind, QString::fromLatin1(c.kind)) << c.object << " row " << r + 1;
            out << report::formatValue(cell->value, mask, QLocale(), session::shortDateFormat());
        }
        return out;
    }

private:
    const XlsxSheet &sheet_;
};

class R20Workbook : public ::testing::TestWithParam<WorkbookCase> {};

TEST_P(R20Workbook, RowsAndTotalsEqualThePrintedPages)
{
    ASSERT_TRUE(testutil::haveOpenpyxl()) << testutil::kOpenpyxlMissing;
    const WorkbookCase &c = GetParam();
    DemoPlant plant(c.size, kDemoSeed, kDemoLastProductionDay);
    PagesFixture f(plant.connection(), [&plant] { return LogotipoEmpresa(plant.connection()); });
    askForEverything(f, plant);
    f.parameters.slaughterDatesTicked = c.slaughterDates;
    f.parameters.totalByCertification = f.parameters.lotBreak = c.grouped;
    const report::PageModel &pages = f.generate();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r20.xlsx"));
    r20::writeReportWorkbook(f.run, path, c.lots ? &plant.connection() : nullptr);

    const std::vector<XlsxSheet> sheets = testutil::readWorkbook(path);
    ASSERT_EQ(sheets.size(), c.lots ? 4u : 3u);
    EXPECT_EQ(sheets[0].name, r20::sheets::kExits);
    EXPECT_EQ(sheets[1].name, r20::sheets::kEntries);
    EXPECT_EQ(sheets[2].name, r20::sheets::kFilters);
    for (const XlsxSheet &s : sheets)
        EXPECT_EQ(s.freeze, QStringLiteral("A2")) << s.name.toStdString();

    // Exits: description column 6 holds the total lines' labels.
    const SheetTexts exits(sheets[0]);
    ASSERT_GT(sheets[0].rows.size(), 1u);
    const Check exitRows[] = {{5, "ppDBText25", "n"}, {9, "ppDBText5", "n"}, {10, "ppDBText8", "n"},
        {11, "ppDBText9", "n"}, {0, "ppDBText11", "n"}};
    for (const Check &k : exitRows)
        EXPECT_EQ(exits.printed(k, 6, {}), allTextsOf(pages, QString::fromLatin1(k.object))) << k.object;
    const Check destinationTotals[] = {{9, "ppDBCalc3", "n"}, {10, "ppDBCalc1", "n"}, {11, "ppDBCalc2", "n"}};
    for (const Check &k : destinationTotals)
        EXPECT_EQ(exits.printed(k, 6, QStringLiteral("TOTAL DO DESTINO:")),
            allTextsOf(pages, QString::fromLatin1(k.object)))
            << k.object;
    const Check orderTotals[] = {{9, "ppDBCalc8", "n"}, {10, "ppDBCalc9", "n"}, {11, "ppDBCalc10", "n"}};
    for (const Check &k : orderTotals)
        EXPECT_EQ(
            exits.printed(k, 6, QStringLiteral("TOTAL")), allTextsOf(pages, QString::fromLatin1(k.object)))
            << k.object;
    EXPECT_EQ(exits.printed({1, "ppDBText11", "d"}, 6, {}).size(), allTextsOf(pages, "ppDBText11").size());

    // Entries: the label column 2 marks the total lines.
    const SheetTexts entries(sheets[1]);
    if (c.grouped) {
        const Check rows[] = {
            {4, "ppDBText41", "d"}, {5, "ppDBText42", "d"}, {7, "ppDBText43", "n"}, {8, "ppDBText44", "n"}};
        for (const Check &k : rows)
            EXPECT_EQ(entries.printed(k, 2, {}), allTextsOf(pages, QString::fromLatin1(k.object)))
                << k.object;
        EXPECT_EQ(entries.printed({7, "ppDBCalc4", "n"}, 2, QStringLiteral("TOTAL")),
            allTextsOf(pages, "ppDBCalc4"));
        EXPECT_EQ(entries.printed({8, "ppDBCalc5", "n"}, 2, QStringLiteral("TOTAL")),
            allTextsOf(pages, "ppDBCalc5"));
        EXPECT_EQ(entries.printed({7, "ppDBCalc6", "n"}, 2, QStringLiteral("TOTAL GERAL")),
            allTextsOf(pages, "ppDBCalc6"));
        EXPECT_EQ(entries.printed({8, "ppDBCalc7", "n"}, 2, QStringLiteral("TOTAL GERAL")),
            allTextsOf(pages, "ppDBCalc7"));
    } else {
        const Check rows[]
            = {{4, "ppDBText1", "d"}, {5, "ppDBText17", "d"}, {7, "ppDBText14", "n"}, {8, "ppDBText18", "n"}};
        for (const Check &k : rows)
            EXPECT_EQ(entries.printed(k, 2, {}), allTextsOf(pages, QString::fromLatin1(k.object)))
                << k.object;
        EXPECT_EQ(entries.printed({7, "ppDBCalc11", "n"}, 2, QStringLiteral("TOTAL")),
            allTextsOf(pages, "ppDBCalc11"));
        EXPECT_EQ(entries.printed({8, "ppDBCalc12", "n"}, 2, QStringLiteral("TOTAL")),
            allTextsOf(pages, "ppDBCalc12"));
    }

    // Filters: the page header's captions, in the header's order.
    QStringList captions;
    for (const char *object :
        {"ppLabel20", "ppLabel24", "ppLabel16", "pplbldestino", "pplblTipoPeca", "ppLblProduto"})
        captions << textsOf(pages, 0, QString::fromLatin1(object));
    QStringList filters;
    for (std::size_t r = 1; r < sheets[2].rows.size(); ++r)
        filters << sheets[2].rows[r].at(0)->value.toString();
    EXPECT_EQ(filters, captions);

    // Lots: each order's lots add up to the order's totals; an order with
    // nothing out (its totals zero) has none.
    if (!c.lots)
        return;
    EXPECT_EQ(sheets[3].name, r20::sheets::kLots);
    const auto lots = perOrder(sheets[3], false);
    const auto orders = perOrder(sheets[0], true);
    for (const auto &[op, sums] : lots)
        EXPECT_TRUE(orders.count(op)) << "lots of order " << op.toStdString() << ", not in the report";
    for (const auto &[op, sums] : orders) {
        const std::array<double, 3> found = lots.count(op) ? lots.at(op) : std::array<double, 3>{};
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(found[i], sums[i], 0.0005) << "order " << op.toStdString() << " figure " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(DemoPlants, R20Workbook,
    ::testing::Values(WorkbookCase{"tiny_with_lots", DemoSize::Tiny, false, false, true},
        WorkbookCase{"tiny_grouped", DemoSize::Tiny, true},
        WorkbookCase{"small_slaughter_dates", DemoSize::Small, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
