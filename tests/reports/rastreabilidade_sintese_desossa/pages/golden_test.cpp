// The whole report of two fixed demo plants, its page model written as text
// (page, object, text, rectangle to 0.1 mm) and compared with the files under
// golden/, so any change of layout or data shows as a diff to be read by eye.
// R20_UPDATE_GOLDEN=1 rewrites the files after a deliberate change.
// The files hold the numbers and dates as a Brazilian workstation prints them;
// under other regional settings the same numbers and dates are expected in that
// locale's form (a Turkish workstation writes 09.03.2026), the rest byte for byte.

#include "demo_plant.h"
#include "pages_fixture.h"

#include "session/RotinasBanco.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

using namespace r20test;
using plantdb::demo::DemoSize;

namespace {

struct GoldenCase {
    const char *name;
    DemoSize size;
    bool grouped = false;  // entries totalled by quarter type and certification, a line per separation lot
    bool orderContinues = false;  // an order's section runs over a page (the small plant's last order)
};

// Walks the pages in reading order and checks that every destination total
// and every order total is the sum of the rows printed above it.
void expectTotalsAreSumsOfRows(const report::PageModel &m)
{
    const QLocale regional;
    struct Column {
        const char *row, *destination, *order;
        double destinationSum = 0, orderSum = 0;
        int rows = 0;
    };
    Column columns[] = {{"ppDBText5", "ppDBCalc3", "ppDBCalc8"}, {"ppDBText8", "ppDBCalc1", "ppDBCalc9"},
        {"ppDBText9", "ppDBCalc2", "ppDBCalc10"}};
    int orders = 0;
    for (int p = 0; p < m.pageCount(); ++p)
        for (const auto &t : m.texts(p))
            for (Column &c : columns) {
                bool ok = true;
                const double v = regional.toDouble(t.text, &ok);
                const double tolerance = 0.0005 * (c.rows + 1);
                if (t.objectName == QLatin1String(c.row)) {
                    ASSERT_TRUE(ok) << qPrintable(t.text);
                    c.destinationSum += v;
                    c.orderSum += v;
                    ++c.rows;
                } else if (t.objectName == QLatin1String(c.destination)) {
                    EXPECT_NEAR(v, c.destinationSum, tolerance) << c.destination << " on page " << p + 1;
                    c.destinationSum = 0;
                } else if (t.objectName == QLatin1String(c.order)) {
                    EXPECT_NEAR(v, c.orderSum, tolerance) << c.order << " on page " << p + 1;
                    EXPECT_DOUBLE_EQ(c.destinationSum, 0) << "a destination left without its total";
                    c.orderSum = 0;
                    c.rows = 0;
                    ++orders;
                }
            }
    EXPECT_GT(orders, 0);
}

// The recorded pages with every quoted number and date written as the
// regional settings write them.
QString inRegionalForm(const QString &recorded)
{
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &m : quoted.globalMatch(recorded)) {
        out += recorded.mid(from, m.capturedStart(1) - from) + regional(m.captured(1));
        from = m.capturedEnd(1);
    }
    return out + recorded.mid(from);
}

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, WholeReportMatchesTheRecordedPages)
{
    const GoldenCase &c = GetParam();
    DemoPlant plant(c.size, kDemoSeed, kDemoLastProductionDay);
    PagesFixture f(plant.connection(), [&plant] { return LogotipoEmpresa(plant.connection()); });
    askForEverything(f, plant);
    f.parameters.totalByCertification = f.parameters.lotBreak = c.grouped;
    const report::PageModel &pages = f.generate();
    const QString actual = pageModelText(pages);
    expectTotalsAreSumsOfRows(pages);
    const auto &breaks = pages.pageBreaks();
    EXPECT_EQ(std::any_of(breaks.begin(), breaks.end(),
                  [](const report::PageBreak &b) { return b.reason == QLatin1String("overflow"); }),
        c.orderContinues);

    const QString path = QStringLiteral(R20_GOLDEN_DIR "/%1.pages").arg(QString::fromLatin1(c.name));
    if (qEnvironmentVariableIsSet("R20_UPDATE_GOLDEN")) {
        const QString brazilian = QStringLiteral("\"1.520,654\" \"09/03/2026\"");
        ASSERT_EQ(inRegionalForm(brazilian), brazilian)
            << "the golden files record a Brazilian workstation's numbers and dates: update them under pt_BR "
               "or C";
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(actual.toUtf8());
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing golden file " << qPrintable(path);
    EXPECT_EQ(actual.toStdString(), inRegionalForm(QString::fromUtf8(in.readAll())).toStdString());
}

// A page that only an order's closing bands (its last totals) run onto
// belongs to that order: its header names that order's inspection service,
// not the next order's, which the data walk has already read. On the small
// demo of the week to 17/12/2026, with grouped entries and the lot break,
// pages 24 and 71 are such pages (orders 1019 and 1052).
TEST(SectionPages, APageOfAnOrdersClosingTotalsShowsThatOrdersInspection)
{
    DemoPlant plant(DemoSize::Small, kDemoSeed, QDate(2026, 12, 17));
    PagesFixture f(plant.connection(), [&plant] { return LogotipoEmpresa(plant.connection()); });
    askForEverything(f, plant);
    f.parameters.productionStart = QDate(2026, 12, 11);
    f.parameters.productionEnd = QDate(2026, 12, 17);
    f.parameters.totalByCertification = f.parameters.lotBreak = true;
    const report::PageModel &pages = f.generate();
    ASSERT_GE(pages.pageCount(), 71);
    const struct {
        int page;
        const char *inspection;
    } cases[] = {{24, "Serviço de Inspeção Federal - SIF 2456 - MOZARLÂNDIA - PLANTA 2"},
        {71, "Serviço de Inspeção Federal - SIF 4321 - BARRETOS II - SP"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        // Only the order's totals stand on the page, and the header names its service.
        EXPECT_FALSE(textsOf(pages, c.page - 1, QStringLiteral("ppDBCalc8")).isEmpty());
        EXPECT_EQ(textsOf(pages, c.page - 1, QStringLiteral("ppDBText13")),
            QStringList{QString::fromUtf8(c.inspection)});
        EXPECT_EQ(textsOf(pages, c.page - 2, QStringLiteral("ppDBText13")),
            QStringList{QString::fromUtf8(c.inspection)});
    }
}

INSTANTIATE_TEST_SUITE_P(DemoPlants, Golden,
    ::testing::Values(GoldenCase{"tiny", DemoSize::Tiny}, GoldenCase{"small", DemoSize::Small, false, true},
        GoldenCase{"tiny_grouped", DemoSize::Tiny, true}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
