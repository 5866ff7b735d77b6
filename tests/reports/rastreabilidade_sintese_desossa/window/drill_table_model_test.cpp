// The drill-down's table without a window: the texts a person reads, the
// totals line, sorting, finding, the copied text and the CSV file's text.
#include "r20/DrillTableModel.h"

#include "db/wall_clock.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using Kind = r20::DrillRows::Kind;

r20::DrillRows lots()
{
    r20::DrillRows rows;
    rows.columns = {{QStringLiteral("LOTE"), QStringLiteral("Lote"), Kind::Id},
        {QStringLiteral("DATA_PRODUCAO"), QStringLiteral("Data Produção"), Kind::Date},
        {QStringLiteral("CODIGO"), QStringLiteral("Código"), Kind::Text},
        {QStringLiteral("PECAS"), QStringLiteral("Peças"), Kind::Quantity},
        {QStringLiteral("PESO"), QStringLiteral("Peso"), Kind::Weight}};
    const auto day = [](int d) { return QVariant(db::wallClock(QDate(2026, 3, d))); };
    rows.rows = {{9, day(6), QStringLiteral("ab, \"c\""), 2, 1520.654},
        {10, day(4), QStringLiteral("XY"), 3, 7.34}, {1234, day(5), QVariant(), 1.5, 0.006}};
    return rows;
}

// A number as the suite's regional settings write it, from its Brazilian form.
QString regional(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}

QStringList column(const r20::DrillTableModel &m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.text(r, c);
    return out;
}

TEST(DrillTableModel, ShowsRowsAsTheReportPrintsThemAndTotalsLast)
{
    const r20::DrillTableModel m(lots());
    ASSERT_EQ(m.rowCount(), 4);
    EXPECT_TRUE(m.isTotals(3));
    EXPECT_EQ(column(m, 0), (QStringList{"9", "10", "1234", "Total (3)"}));  // ids are not grouped
    EXPECT_EQ(column(m, 1), (QStringList{"06/03/2026", "04/03/2026", "05/03/2026", ""}));
    EXPECT_EQ(column(m, 3), (QStringList{"2", "3", regional(1.5, 1), regional(6.5, 1)}));
    EXPECT_EQ(m.text(0, 4), QLocale().toString(1520.654, 'f', 3));
    EXPECT_EQ(m.text(3, 4), QLocale().toString(1528.0, 'f', 3));
    EXPECT_EQ(m.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Peso"));
}

struct SortCase {
    const char *name;
    int column;
    Qt::SortOrder order;
    QStringList lots;  // first column after sorting, totals last
};

const SortCase kSorts[] = {
    {"IdsAsNumbers", 0, Qt::DescendingOrder, {"1234", "10", "9", "Total (3)"}},
    {"DatesAsDates", 1, Qt::AscendingOrder, {"10", "1234", "9", "Total (3)"}},
    {"NullTextFirst", 2, Qt::AscendingOrder, {"1234", "9", "10", "Total (3)"}},
    {"WeightsAsNumbers", 4, Qt::AscendingOrder, {"1234", "10", "9", "Total (3)"}},
};

class DrillTableSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(DrillTableSort, SortsByWhatTheValuesAre)
{
    r20::DrillTableModel m(lots());
    m.sort(GetParam().column, GetParam().order);
    EXPECT_EQ(column(m, 0), GetParam().lots);
}

INSTANTIATE_TEST_SUITE_P(Columns, DrillTableSort, ::testing::ValuesIn(kSorts),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DrillTableModel, FindsTheNextRowRoundTheEnd)
{
    r20::DrillTableModel m(lots());
    EXPECT_EQ(m.findNext(QStringLiteral("xy"), -1, -1), 1);   // case ignored, any column
    EXPECT_EQ(m.findNext(QStringLiteral("2026"), -1, 0), 1);  // after the current row
    EXPECT_EQ(m.findNext(QStringLiteral("2026"), -1, 2), 0);  // round the end
    EXPECT_EQ(m.findNext(QStringLiteral("12"), 0, -1), 2);    // in the lot column only
    EXPECT_EQ(m.findNext(QStringLiteral("nada"), -1, -1), -1);
    m.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(m.findNext(QStringLiteral("xy"), -1, -1), 1);  // rows in the order shown
}

TEST(DrillTableModel, CopiesWhatItShowsAndExportsWhatABrazilianSpreadsheetReads)
{
    r20::DrillTableModel m(lots());
    m.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(m.tabSeparated({0, 3}),
        QStringLiteral("Lote\tData Produção\tCódigo\tPeças\tPeso\n"
                       "1234\t05/03/2026\t\t%1\t%2\n"
                       "Total (3)\t\t\t%3\t%4\n")
            .arg(regional(1.5, 1), regional(0.006, 3), regional(6.5, 1), QLocale().toString(1528.0, 'f', 3)));
    EXPECT_EQ(m.tabSeparated().count(QLatin1Char('\n')), 5);  // captions, three rows, totals
    // Semicolons, decimal commas, a byte-order mark and the totals line.
    EXPECT_EQ(m.csv(),
        QStringLiteral("\uFEFFLote;Data Produção;Código;Peças;Peso\n"
                       "1234;05/03/2026;;1,5;0,006\n"
                       "10;04/03/2026;XY;3;7,340\n"
                       "9;06/03/2026;\"ab, \"\"c\"\"\";2;1520,654\n"
                       "Total (3);;;6,5;1528,000\n"));
}

// A text a spreadsheet would take for a formula stays a text; negative
// numbers stay numbers; a separator or quote inside a text is quoted.
TEST(DrillTableModel, CsvKeepsFormulaLikeTextsAsTexts)
{
    r20::DrillRows rows;
    rows.columns = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), Kind::Text},
        {QStringLiteral("PESO"), QStringLiteral("Peso"), Kind::Weight}};
    rows.rows = {{QStringLiteral("=1+1"), -2.5}, {QStringLiteral("+55 11"), 1.0}, {QStringLiteral("-x"), 0.0},
        {QStringLiteral("@SUM(A1)"), 0.0}, {QStringLiteral("a;b"), 0.0}};
    const r20::DrillTableModel m(rows);
    EXPECT_EQ(m.csv(),
        QStringLiteral("\uFEFFCódigo;Peso\n'=1+1;-2,500\n'+55 11;1,000\n'-x;0,000\n'@SUM(A1);0,000\n"
                       "\"a;b\";0,000\nTotal (5);-1,500\n"));
}

}  // namespace
