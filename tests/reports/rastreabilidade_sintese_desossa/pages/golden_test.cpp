// The whole report of two fixed demo plants, its page model written as text
// (page, object, text, rectangle to 0.1 mm) and compared with the files under
// golden/, so any change of layout or data shows as a diff to be read by eye.
// R20_UPDATE_GOLDEN=1 rewrites the files after a deliberate change.

#include "demo_plant.h"
#include "pages_fixture.h"

#include "session/RotinasBanco.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace r20test;
using plantdb::demo::DemoSize;

namespace {

struct GoldenCase {
    const char *name;
    DemoSize size;
    bool grouped = false;  // entries totalled by quarter type and certification, a line per separation lot
};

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

    const QString path = QStringLiteral(R20_GOLDEN_DIR "/%1.pages").arg(QString::fromLatin1(c.name));
    if (qEnvironmentVariableIsSet("R20_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(actual.toUtf8());
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing golden file " << qPrintable(path);
    EXPECT_EQ(actual.toStdString(), QString::fromUtf8(in.readAll()).toStdString());
}

INSTANTIATE_TEST_SUITE_P(DemoPlants, Golden,
                         ::testing::Values(GoldenCase{"tiny", DemoSize::Tiny}, GoldenCase{"small", DemoSize::Small},
                                           GoldenCase{"tiny_grouped", DemoSize::Tiny, true}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
