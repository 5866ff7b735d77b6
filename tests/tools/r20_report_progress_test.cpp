// r20-report's progress: in place on a terminal, a line now and then in a log.
#include "progress_line.h"

#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>
#include <memory>

namespace {

using r20report::ProgressLine;
using namespace std::chrono_literals;

struct Clocked {
    QString text;
    std::chrono::milliseconds now{1000};
};

// A month of orders, one page each, an order every `step`.
void month(ProgressLine &progress, Clocked &run, int orders, std::chrono::milliseconds step)
{
    for (int order = 0; order < orders; ++order) {
        progress.ordersQueried(order, orders);
        run.now += step;
        progress.pagesMade(order + 1);
    }
    progress.ordersQueried(orders, orders);
    progress.finish();
}

std::unique_ptr<ProgressLine> progressTo(
    QTextStream &stream, Clocked &run, ProgressLine::Output output, bool quiet)
{
    return std::make_unique<ProgressLine>(stream, output, quiet, [&run] { return run.now; });
}

TEST(R20ReportProgress, ALogGetsALineEveryFewSecondsAndTheLast)
{
    Clocked run;
    QTextStream stream(&run.text);
    auto progress = progressTo(stream, run, ProgressLine::Output::Log, false);
    month(*progress, run, 365, 33ms);  // about 12 s
    const QStringList lines = run.text.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << run.text.toStdString();
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("r20-report: ordens consultadas: 15")))
        << run.text.toStdString();
    EXPECT_EQ(lines.last(),
        QStringLiteral("r20-report: ordens consultadas: 365 de 365, páginas geradas: 365 (100%), 0:12"));
    EXPECT_FALSE(run.text.contains(u'\r'));
}

// The workbook's lots sheet, row after row, keeps the log's lines coming.
TEST(R20ReportProgress, TheLotsSheetKeepsTheLogsLinesComing)
{
    Clocked run;
    QTextStream stream(&run.text);
    auto progress = progressTo(stream, run, ProgressLine::Output::Log, false);
    month(*progress, run, 10, 10ms);
    const qsizetype before = run.text.count(u'\n');
    for (int row = 0; row <= 1200; ++row) {
        progress->rowsWritten(row, 1200);
        run.now += 10ms;  // 12 s of rows
    }
    const QStringList lines = run.text.split(u'\n', Qt::SkipEmptyParts).mid(before);
    ASSERT_EQ(lines.size(), 2) << run.text.toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("lotes na planilha: 5"))) << run.text.toStdString();
    EXPECT_TRUE(lines.last().contains(QStringLiteral("lotes na planilha: 10"))) << run.text.toStdString();
}

TEST(R20ReportProgress, AShortRunLogsOnlyHowItEnded)
{
    Clocked run;
    QTextStream stream(&run.text);
    auto progress = progressTo(stream, run, ProgressLine::Output::Log, false);
    progress->say(QStringLiteral("preparando os dados"));
    month(*progress, run, 4, 10ms);
    progress->say(QStringLiteral("PDF gravado"));
    EXPECT_EQ(run.text,
        QStringLiteral("r20-report: preparando os dados\n"
                       "r20-report: ordens consultadas: 4 de 4, páginas geradas: 4 (100%), 0:00\n"
                       "r20-report: PDF gravado\n"));
}

TEST(R20ReportProgress, ATerminalRewritesOneLineInPlace)
{
    Clocked run;
    QTextStream stream(&run.text);
    auto progress = progressTo(stream, run, ProgressLine::Output::Terminal, false);
    month(*progress, run, 100, 20ms);  // 2 s: at most one redraw per 100 ms
    progress->say(QStringLiteral("PDF gravado"));
    EXPECT_EQ(run.text.count(u'\n'), 2) << run.text.toStdString();
    const qsizetype redraws = run.text.count(u'\r');
    EXPECT_GE(redraws, 15);
    EXPECT_LE(redraws, 22);
    EXPECT_TRUE(run.text.startsWith(QStringLiteral("\rr20-report: ordens consultadas: 0 de 100")));
    EXPECT_TRUE(run.text.endsWith(QStringLiteral(
        "\rr20-report: ordens consultadas: 100 de 100, páginas geradas: 100 (100%), 0:02\x1b[K\n"
        "r20-report: PDF gravado\n")))
        << run.text.toStdString();
}

TEST(R20ReportProgress, AMessageEndsTheLineInPlaceFirst)
{
    Clocked run;
    QTextStream stream(&run.text);
    auto progress = progressTo(stream, run, ProgressLine::Output::Terminal, false);
    progress->ordersQueried(1, 10);
    progress->warn(QStringLiteral("aviso: sem logotipo"));
    EXPECT_EQ(run.text,
        QStringLiteral("\rr20-report: ordens consultadas: 1 de 10, páginas geradas: 0 (10%), 0:00\x1b[K\n"
                       "r20-report: aviso: sem logotipo\n"));
}

TEST(R20ReportProgress, QuietSaysOnlyWarnings)
{
    for (const auto output : {ProgressLine::Output::Terminal, ProgressLine::Output::Log}) {
        Clocked run;
        QTextStream stream(&run.text);
        auto progress = progressTo(stream, run, output, true);
        progress->say(QStringLiteral("preparando os dados"));
        month(*progress, run, 365, 33ms);
        progress->warn(QStringLiteral("tempos"));
        EXPECT_EQ(run.text, QStringLiteral("r20-report: tempos\n"));
    }
}

}  // namespace
