// The preview's progress box during a run from the window: it counts the
// orders done of the orders to do, and its Cancel ends the run quietly.
#include "ModalPoll.h"
#include "window_fixture.h"

#include "forms/U_Preview7.h"
#include "report/pageviewer.h"
#include "report/report.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace r20test {
namespace {

// What the preview's progress box showed at each order's start, and, when
// asked, a click on its Cancel at one order. The box shows at once.
class ProgressWatch : public QObject {
public:
    explicit ProgressWatch(int cancelAtOrder = -1) : cancelAt_(cancelAtOrder)
    {
        qApp->installEventFilter(this);
    }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }

    struct Step {
        int done;
        int total;
        int boxValue;
        int boxMaximum;
        int pagesShown;  // the preview's pages ready at this order's start
    };
    std::vector<Step> steps;
    bool cancelled = false;
    QString finalStatus;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Before the preview's page box takes the focus and the report generates.
        if (event->type() == QEvent::Show && watched == CF_Preview7.data() && !hooked_) {
            hooked_ = true;
            CF_Preview7->ppViewer1->setProgressDelay(0);
            QObject::connect(
                CF_Preview7->ppViewer1, &report::PageViewer::statusChanged, this, &ProgressWatch::onStatus);
        }
        return false;
    }

private:
    void onStatus(const QString &text)
    {
        static const QRegularExpression order(
            QStringLiteral("^Ordens de produção consultadas: (\\d+) de (\\d+)$"));
        const QRegularExpressionMatch m = order.match(text);
        if (!m.hasMatch())
            return;
        // The box is made at the first count and follows it.
        auto *box = CF_Preview7->ppViewer1->findChild<QProgressDialog *>();
        steps.push_back({m.captured(1).toInt(), m.captured(2).toInt(), box ? box->value() : -1,
            box ? box->maximum() : -1, CF_Preview7->ppViewer1->pageCount()});
        if (box && steps.back().done == cancelAt_) {
            EXPECT_TRUE(box->isVisible());
            QTest::mouseClick(box->findChild<QPushButton *>(), Qt::LeftButton);
            cancelled = true;
        }
    }

    // The preview is closed once its generation ended, finished or cancelled.
    void closeWhenDone()
    {
        TCF_Preview7 *preview = CF_Preview7.data();
        if (!preview || !preview->isVisible() || preview->ppViewer1->report() == nullptr
            || preview->ppViewer1->report()->isGenerating())
            return;
        const QString status = preview->L_Status->text();
        if (!preview->Executed() && status != QStringLiteral("Geração do relatório cancelada pelo usuário."))
            return;
        finalStatus = status;
        preview->close();
    }

    int cancelAt_;
    bool hooked_ = false;
    testutil::ModalPoll closer_{[this] { closeWhenDone(); }};
};

using WindowProgress = WindowTest;

TEST_F(WindowProgress, TheBoxCountsTheOrdersDoneOfTheOrdersToDo)
{
    showWindow();
    ProgressWatch watch;
    window->B_Visualiza->click();
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    ASSERT_GE(watch.steps.size(), 2u);
    const int total = watch.steps.front().total;
    // One count per order, first to last, each of the same total.
    ASSERT_EQ(int(watch.steps.size()), total);
    for (int i = 0; i < total; ++i) {
        EXPECT_EQ(watch.steps[std::size_t(i)].done, i);
        EXPECT_EQ(watch.steps[std::size_t(i)].total, total);
    }
    // At each count the box still shows the one before it, out of the orders.
    for (std::size_t i = 1; i < watch.steps.size(); ++i) {
        EXPECT_EQ(watch.steps[i].boxMaximum, total);
        EXPECT_EQ(watch.steps[i].boxValue, watch.steps[i - 1].done);
    }
    EXPECT_NE(watch.finalStatus, QStringLiteral("Geração do relatório cancelada pelo usuário."));
    // The pages show as they are made: the first before the second order, the
    // count never falling, and more of them before the last order than at the first.
    EXPECT_EQ(watch.steps[0].pagesShown, 0);
    EXPECT_GE(watch.steps[1].pagesShown, 1);
    for (std::size_t i = 1; i < watch.steps.size(); ++i)
        EXPECT_GE(watch.steps[i].pagesShown, watch.steps[i - 1].pagesShown);
    EXPECT_GT(watch.steps.back().pagesShown, watch.steps[1].pagesShown);
}

TEST_F(WindowProgress, CancelStopsTheRunQuietlyAndTheNextRunWorks)
{
    showWindow();
    {
        ProgressWatch watch(1);
        window->B_Visualiza->click();
        EXPECT_TRUE(watch.cancelled);
        // No order after the one where Cancel was pressed is queried.
        ASSERT_FALSE(watch.steps.empty());
        EXPECT_EQ(watch.steps.back().done, 1);
        EXPECT_GT(watch.steps.back().total, 2);
        EXPECT_EQ(watch.finalStatus, QStringLiteral("Geração do relatório cancelada pelo usuário."));
    }
    // No error box; the preview was released and the window takes the next run.
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    EXPECT_TRUE(CF_Preview7.isNull());
    EXPECT_FALSE(window->IsBotaoClicado());
    const auto pages = windowPages();
    ASSERT_TRUE(pages);
    EXPECT_GE(pages->pageCount(), 1);
}

}  // namespace
}  // namespace r20test
