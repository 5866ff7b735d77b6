// The page viewer on real widgets (offscreen platform).

#include "sample_report.h"

#include "report/pageviewer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace report;

namespace {

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s = sample::makeSalesReport(sample::standardSales(), sample::standardTargets());
        viewer = std::make_unique<PageViewer>();
        viewer->resize(900, 700);
        viewer->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
        viewer->setReport(s->report.get());
    }
    std::unique_ptr<sample::SalesReport> s;
    std::unique_ptr<PageViewer> viewer;
};

TEST_F(ViewerTest, GeneratingToTheScreenShowsTheFirstPage)
{
    QSignalSpy pages(viewer.get(), &PageViewer::pageChanged);
    QSignalSpy status(viewer.get(), &PageViewer::statusChanged);
    EXPECT_EQ(viewer->statusText(), QStringLiteral("..."));
    viewer->printToDevices();
    EXPECT_EQ(viewer->pageCount(), 5);
    EXPECT_EQ(viewer->currentPage(), 1);
    EXPECT_EQ(viewer->statusText(), QStringLiteral("Página 1 de 5"));
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.last().at(0).toInt(), 1);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("Página 1 de 5"));
}

TEST_F(ViewerTest, PagingEmitsPageAndStatusChanges)
{
    viewer->printToDevices();
    QSignalSpy pages(viewer.get(), &PageViewer::pageChanged);
    QSignalSpy status(viewer.get(), &PageViewer::statusChanged);
    struct Step {
        std::function<void()> act;
        int page;
    };
    const std::vector<Step> steps{
        {[&] { viewer->nextPage(); }, 2},
        {[&] { viewer->lastPage(); }, 5},
        {[&] { viewer->nextPage(); }, 5},  // stays on the last page
        {[&] { viewer->priorPage(); }, 4},
        {[&] { viewer->goToPage(3); }, 3},
        {[&] { viewer->firstPage(); }, 1},
        {[&] { viewer->priorPage(); }, 1},
        {[&] { viewer->goToPage(0); }, 1},  // out of range is clamped
        {[&] { viewer->goToPage(99); }, 5},
    };
    for (const auto &step : steps) {
        step.act();
        EXPECT_EQ(viewer->currentPage(), step.page);
        EXPECT_EQ(viewer->statusText(), QStringLiteral("Página %1 de 5").arg(step.page));
    }
    std::vector<int> emitted;
    for (const auto &args : pages)
        emitted.push_back(args.at(0).toInt());
    EXPECT_EQ(emitted, (std::vector<int>{2, 5, 4, 3, 1, 5}));
    EXPECT_EQ(status.size(), 6);
}

TEST_F(ViewerTest, ZoomModes)
{
    viewer->printToDevices();
    QAbstractScrollArea *area = viewer->scrollArea();
    const int margin = 30;
    viewer->setZoomPageWidth();
    EXPECT_EQ(viewer->zoomMode(), ZoomMode::PageWidth);
    // The page and its margins fill the width: no horizontal scrolling, a long way down.
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_NEAR(viewer->horizontalRange(), area->viewport()->width(), 1);
    EXPECT_GT(viewer->verticalRange(), viewer->visibleHeight());
    const int widthPercent = viewer->zoomPercentage();

    viewer->setZoomWholePage();
    EXPECT_EQ(viewer->zoomMode(), ZoomMode::WholePage);
    EXPECT_LE(viewer->verticalRange(), viewer->visibleHeight() + 1);
    EXPECT_LT(viewer->zoomPercentage(), widthPercent);

    viewer->setZoomPercentage(100);
    EXPECT_EQ(viewer->zoomPercentage(), 100);
    const int at100 = viewer->verticalRange();
    const double pxPerMm = area->logicalDpiY() / 25.4;
    EXPECT_NEAR(at100, 297 * pxPerMm + 2 * margin, 2);
    viewer->setZoomPercentage(150);
    EXPECT_EQ(viewer->zoomPercentage(), 150);
    EXPECT_NEAR(viewer->verticalRange(), 297 * pxPerMm * 1.5 + 2 * margin, 2);
    // A page shorter than the window leaves nothing to scroll: the range is the visible height.
    viewer->setZoomPercentage(25);
    EXPECT_EQ(viewer->verticalRange(), viewer->visibleHeight());
    EXPECT_EQ(viewer->verticalRange() - viewer->visibleHeight(), 0);

    // Page width follows the window when it is resized.
    viewer->setZoomPageWidth();
    viewer->resize(1200, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->zoomPercentage() > widthPercent; }))
        << viewer->zoomPercentage() << " after resizing, " << widthPercent << " before";
}

TEST_F(ViewerTest, ScrollPositionsStepsAndBottom)
{
    viewer->printToDevices();
    viewer->setZoomPercentage(150);
    EXPECT_GT(viewer->verticalStep(), 0);
    EXPECT_GT(viewer->horizontalStep(), 0);
    const int bottom = viewer->verticalRange() - viewer->visibleHeight();
    ASSERT_GT(bottom, 0);
    viewer->setVerticalPosition(bottom);
    EXPECT_EQ(viewer->verticalPosition(), bottom);
    viewer->setVerticalPosition(bottom + 500);  // never past the bottom
    EXPECT_EQ(viewer->verticalPosition(), bottom);
    viewer->setVerticalPosition(viewer->verticalPosition() - 10 * viewer->verticalStep());
    EXPECT_EQ(viewer->verticalPosition(), bottom - 10 * viewer->verticalStep());
    viewer->setHorizontalPosition(viewer->horizontalStep());
    EXPECT_EQ(viewer->horizontalPosition(), viewer->horizontalStep());
    // The scroll area reacts to keys like any other.
    viewer->setVerticalPosition(0);
    viewer->scrollArea()->setFocus();
    QTest::keyClick(viewer->scrollArea(), Qt::Key_Down);
    EXPECT_EQ(viewer->verticalPosition(), viewer->verticalStep());
}

TEST_F(ViewerTest, ThumbnailsListEveryPageAndClickingOneShowsIt)
{
    viewer->printToDevices();
    ASSERT_TRUE(viewer->thumbnailsVisible());
    auto *list = viewer->findChild<QListView *>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model()->rowCount(), 5);
    EXPECT_FALSE(list->model()->data(list->model()->index(1, 0), Qt::DecorationRole).isNull());
    list->scrollTo(list->model()->index(3, 0));
    const QRect r = list->visualRect(list->model()->index(3, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(viewer->currentPage(), 4);
    viewer->setThumbnailsVisible(false);
    EXPECT_FALSE(viewer->thumbnailsVisible());
}

TEST_F(ViewerTest, FindHighlightsHitsAndGoesToThem)
{
    viewer->printToDevices();
    EXPECT_EQ(viewer->findText(QStringLiteral("Frigorífico")), 1);
    EXPECT_EQ(viewer->currentPage(), 4);
    ASSERT_EQ(viewer->hits().size(), 1u);
    EXPECT_GT(viewer->hits()[0].rect.width(), 5.0);
    const int totals = viewer->findText(QStringLiteral("total da região"));
    EXPECT_EQ(totals, 3);
    EXPECT_EQ(viewer->currentPage(), 3);
    EXPECT_EQ(viewer->findNext(), 1);
    EXPECT_EQ(viewer->currentPage(), 4);
    EXPECT_EQ(viewer->findText(QString()), 0);
    viewer->grab();  // paints with and without highlights
}

TEST_F(ViewerTest, BlankReportShowsOnePageAndSaysSo)
{
    auto empty = sample::makeSalesReport({}, {});
    viewer->setReport(empty->report.get());
    viewer->printToDevices();
    EXPECT_EQ(viewer->pageCount(), 1);
    EXPECT_EQ(viewer->statusText(), QStringLiteral("Nenhum dado para imprimir"));
    viewer->setReport(nullptr);
}

// Each page shows as soon as it is complete (pages and thumbnails), the user
// pages through them, and the end of the run leaves the page where it was.
TEST_F(ViewerTest, PagesShowAsTheyAreMadeAndTheUserPagesThroughThem)
{
    viewer->printToDevices();
    viewer->lastPage();
    const QAbstractItemModel *thumbnails = viewer->findChild<QListView *>()->model();
    struct Seen {
        int made, shown, thumbnails, current;
        bool operator==(const Seen &) const = default;
    };
    std::vector<Seen> seen;
    QObject::connect(s->report.get(), &Report::progress, viewer.get(), [&](int pages) {
        if (pages == 3)
            viewer->lastPage();
        seen.push_back({pages, viewer->pageCount(), thumbnails->rowCount(), viewer->currentPage()});
    });
    viewer->printToDevices();
    // The run starts again from its own first page; page 3 is reached while 4 and 5 are made.
    EXPECT_EQ(
        seen, (std::vector<Seen>{{1, 1, 1, 1}, {2, 2, 2, 1}, {3, 3, 3, 3}, {4, 4, 4, 3}, {5, 5, 5, 3}}));
    EXPECT_EQ(viewer->pageCount(), 5);
    EXPECT_EQ(viewer->currentPage(), 3);
    EXPECT_EQ(viewer->statusText(), QStringLiteral("Página 3 de 5"));
}

TEST_F(ViewerTest, SavesPdfOfTheShownPages)
{
    viewer->printToDevices();
    QTemporaryDir dir;
    const QString file = viewer->savePdf(dir.filePath("copia.pdf"));
    EXPECT_EQ(file, dir.filePath("copia.pdf"));
    EXPECT_GT(QFileInfo(file).size(), 1000);
}

}  // namespace

namespace {

TEST_F(ViewerTest, FailedGenerationShowsTheErrorAndLeavesTheViewerUsable)
{
    viewer->printToDevices();
    s->report->setBeforeGenerate(
        "cabRegiao", [](Report &, Band &) { throw std::runtime_error("falha no banco"); });
    EXPECT_THROW(viewer->printToDevices(), std::runtime_error);
    EXPECT_EQ(viewer->statusText(), QStringLiteral("falha no banco"));
    EXPECT_EQ(viewer->pageCount(), 5);  // the pages of the previous run
    viewer->lastPage();
    EXPECT_EQ(viewer->currentPage(), 5);
}

}  // namespace

namespace {

TEST_F(ViewerTest, FindBarOpensWithCtrlFAndStepsThroughHits)
{
    viewer->printToDevices();
    // Shortcuts reach the active window only.
    viewer->activateWindow();
    QApplication::setActiveWindow(viewer.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.get(), 30000));
    viewer->scrollArea()->setFocus();
    QTest::keyClick(viewer->scrollArea(), Qt::Key_F, Qt::ControlModifier);
    QLineEdit *edit = viewer->findEdit();
    ASSERT_TRUE(edit->isVisible());
    edit->insert(QStringLiteral("total da região"));  // keyClicks takes ASCII only
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(viewer->hits().size(), 3u);
    EXPECT_EQ(viewer->currentPage(), 3);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(viewer->currentPage(), 4);
    auto *result = viewer->findChild<QLabel *>(QStringLiteral("findResult"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->text(), QStringLiteral("2 de 3"));
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("inexistente"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(viewer->hits().empty());
    EXPECT_EQ(result->text(), QStringLiteral("Texto não encontrado"));
}

}  // namespace

namespace {

TEST_F(ViewerTest, CancelInTheProgressBoxEndsTheGenerationQuietly)
{
    EXPECT_TRUE(viewer->printToDevices());
    auto big = sample::makeListReport(2000);
    viewer->setReport(big->report.get());
    viewer->setProgressDelay(0);
    int pagesSeen = 0;
    QObject::connect(big->report.get(), &Report::progress, viewer.get(), [&](int pages) {
        pagesSeen = pages;
        if (pages == 2) {
            auto *box = viewer->findChild<QProgressDialog *>();
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->isVisible());
            auto *cancel = box->findChild<QPushButton *>();
            ASSERT_NE(cancel, nullptr);
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    EXPECT_FALSE(viewer->printToDevices());  // does not throw, and says it did not finish
    EXPECT_EQ(pagesSeen, 3);
    EXPECT_EQ(viewer->statusText(), QStringLiteral("Geração do relatório cancelada pelo usuário."));
    EXPECT_FALSE(big->report->isGenerating());
    EXPECT_EQ(big->report->pages(), nullptr);  // no earlier run of this report
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->findChild<QProgressDialog *>() == nullptr; }));
}

}  // namespace

namespace {

// A report that counts its work in its own units: the box shows them in place
// of the pages, and its Cancel stops the work at the next step.
TEST_F(ViewerTest, TheProgressBoxShowsTheReportsOwnStepsAndTheirCancel)
{
    auto list = sample::makeListReport(300);
    Report &r = *list->report;
    int step = 0;
    r.setBeforeGenerate(QStringLiteral("detalhe"), [&step](Report &report, Band &) {
        report.reportStep(step, 300, QStringLiteral("Itens lidos: %1 de 300").arg(step));
        ++step;
    });
    viewer->setReport(&r);
    viewer->setProgressDelay(0);
    struct Seen {
        QString label;
        int value;
        int maximum;
    };
    std::vector<Seen> seen;
    QObject::connect(&r, &Report::progress, viewer.get(), [&](int) {
        // Pages still make the box take input, never change its count.
        if (auto *box = viewer->findChild<QProgressDialog *>())
            seen.push_back({box->labelText(), box->value(), box->maximum()});
    });
    int cancelAt = 150;
    QObject::connect(&r, &Report::stepProgress, viewer.get(), [&](int done, int total, const QString &) {
        auto *box = viewer->findChild<QProgressDialog *>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->maximum(), total);
        EXPECT_EQ(box->value(), done);
        EXPECT_EQ(box->labelText(), QStringLiteral("Itens lidos: %1 de 300").arg(done));
        if (done == cancelAt)
            QTest::mouseClick(box->findChild<QPushButton *>(), Qt::LeftButton);
    });
    EXPECT_FALSE(viewer->printToDevices());
    EXPECT_EQ(step, cancelAt + 1);  // the step where Cancel was pressed was the last
    ASSERT_FALSE(seen.empty());
    for (const Seen &s : seen) {
        EXPECT_TRUE(s.label.startsWith(QStringLiteral("Itens lidos: "))) << s.label.toStdString();
        EXPECT_EQ(s.maximum, 300);
    }
    EXPECT_EQ(viewer->statusText(), QStringLiteral("Geração do relatório cancelada pelo usuário."));
    EXPECT_FALSE(r.isGenerating());
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->findChild<QProgressDialog *>() == nullptr; }));

    // The next generation starts its count again and runs to the end.
    step = 0;
    cancelAt = -1;
    seen.clear();
    EXPECT_TRUE(viewer->printToDevices());
    EXPECT_EQ(step, 300);
    EXPECT_GT(viewer->pageCount(), 1);
}

}  // namespace
