// Pagination kept as data: each sample's page breaks (page;band;row;y;reason)
// are recorded under golden/, so a change that moves a break shows as a diff.

#include "golden.h"
#include "sample_report.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct GoldenCase {
    const char *name;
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
    const GoldenCase &c = GetParam();
    testutil::expectGolden(QStringLiteral("%1.breaks").arg(QString::fromLatin1(c.name)), c.breaks());
}

INSTANTIATE_TEST_SUITE_P(Samples, Golden,
    ::testing::Values(GoldenCase{"sales", salesBreaks}, GoldenCase{"list", listBreaks},
        GoldenCase{"long_subreport", longSubReportBreaks}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
