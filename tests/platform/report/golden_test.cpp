// Pagination kept as data: each sample's page breaks (page;band;row;y;reason)
// are recorded under golden/, so a change that moves a break shows as a diff.
// REPORT_UPDATE_GOLDEN=1 rewrites the files after a deliberate change.

#include "sample_report.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct GoldenCase {
    const char* name;
    std::function<QString()> breaks;
};

QString salesBreaks()
{
    auto s = sample::makeSalesReport(sample::standardSales(), sample::standardTargets());
    s->report->generate();
    return s->report->pages()->pageBreaksText();
}

QString listBreaks()
{
    auto s = sample::makeListReport(250);
    s->report->generate();
    return s->report->pages()->pageBreaksText();
}

QString longSubReportBreaks()
{
    std::vector<sample::TargetRow> targets;
    for (int i = 0; i < 150; ++i)
        targets.push_back({"Norte", i < 70 ? "Bovinos" : "Suínos", QStringLiteral("M%1").arg(i), 1});
    auto s = sample::makeSalesReport(sample::standardSales(), targets);
    s->report->generate();
    return s->report->pages()->pageBreaksText();
}

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, PageBreaksMatchTheRecordedOnes)
{
    const GoldenCase& c = GetParam();
    const QString actual = c.breaks();
    const QString path = QStringLiteral(REPORT_GOLDEN_DIR "/%1.breaks").arg(QString::fromLatin1(c.name));
    if (qEnvironmentVariableIsSet("REPORT_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(actual.toUtf8());
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing golden file " << qPrintable(path);
    EXPECT_EQ(actual.toStdString(), QString::fromUtf8(in.readAll()).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Samples, Golden, ::testing::Values(
    GoldenCase{"sales", salesBreaks},
    GoldenCase{"list", listBreaks},
    GoldenCase{"long_subreport", longSubReportBreaks}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
