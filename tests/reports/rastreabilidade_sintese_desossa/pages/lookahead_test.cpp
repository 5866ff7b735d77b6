// Entries read ahead on more sessions change no page, and a run stopped while
// they are read leaves no read session behind.

#include "demo_plant.h"
#include "pages_fixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <stdexcept>

using namespace r20test;
using plantdb::demo::DemoSize;

namespace {

struct FilterCase {
    const char *name;
    DemoSize size;
    // Entries totalled by quarter type and certification, a line per lot, over
    // the plant's last three days only; otherwise the whole period, entry by entry.
    bool narrowGrouped;
};

void ask(PagesFixture &f, const DemoPlant &plant, bool narrowGrouped)
{
    askForEverything(f, plant);
    if (!narrowGrouped)
        return;
    f.parameters.productionStart = plant.lastProductionDay().addDays(-2);
    f.parameters.totalByCertification = f.parameters.lotBreak = true;
}

class EntriesReadAhead : public ::testing::TestWithParam<FilterCase> {};

TEST_P(EntriesReadAhead, PagesAreTheSameAsReadOrderByOrder)
{
    const FilterCase &c = GetParam();
    DemoPlant plant(c.size, kDemoSeed, kDemoLastProductionDay);
    const struct {
        int sessions, depth;
    } settings[] = {{0, 1}, {1, 1}, {2, 4}};
    QString orderByOrder;
    for (const auto &s : settings) {
        SCOPED_TRACE(testing::Message() << s.sessions << " read sessions, " << s.depth << " ahead");
        PagesFixture f(plant.connection());
        ask(f, plant, c.narrowGrouped);
        f.run.data().setLookAhead(s.sessions, s.depth);
        const QString pages = pageModelText(f.generate());
        f.run.finish();
        EXPECT_EQ(f.run.data().lookAheadSessions(), 0);
        if (s.sessions == 0) {
            ASSERT_GT(f.run.data().orderCount(), 2);
            EXPECT_EQ(f.run.data().ordersReadAhead(), 0);
            orderByOrder = pages;
            continue;
        }
        // The first order is read before the pages start; the others come read ahead.
        EXPECT_EQ(f.run.data().ordersReadAhead(), f.run.data().orderCount() - 1);
        EXPECT_EQ(pages.toStdString(), orderByOrder.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(DemoPlants, EntriesReadAhead,
    ::testing::Values(FilterCase{"tiny_everything", DemoSize::Tiny, false},
        FilterCase{"tiny_narrow_grouped", DemoSize::Tiny, true},
        FilterCase{"small_everything", DemoSize::Small, false},
        FilterCase{"small_narrow_grouped", DemoSize::Small, true}),
    [](const auto &info) { return std::string(info.param.name); });

class Stopped : public std::runtime_error {
public:
    Stopped() : std::runtime_error("stopped by the user") {}
};

TEST(EntriesReadAheadCancel, AStoppedRunLeavesNoReadSessionAndTheNextRunIsWhole)
{
    DemoPlant plant(DemoSize::Small, kDemoSeed, kDemoLastProductionDay);
    QString whole;
    {
        PagesFixture f(plant.connection());
        ask(f, plant, false);
        f.run.data().setLookAhead(0);
        whole = pageModelText(f.generate());
    }
    PagesFixture f(plant.connection());
    ask(f, plant, false);
    f.run.data().setLookAhead(2, 4);
    int sessionsWhenStopped = -1;
    r20::RunObserver observer;
    observer.orderStarted = [&](int done, int) {
        if (done < 3)
            return;
        sessionsWhenStopped = f.run.data().lookAheadSessions();
        throw Stopped();
    };
    f.run.data().setObserver(observer);
    EXPECT_THROW(f.generate(), Stopped);
    f.run.finish();
    // The readers were at work when the user stopped, and none is left.
    EXPECT_GT(sessionsWhenStopped, 0);
    EXPECT_EQ(f.run.data().lookAheadSessions(), 0);

    f.run.data().setObserver({});
    EXPECT_EQ(pageModelText(f.generate()).toStdString(), whole.toStdString());
    EXPECT_GT(f.run.data().ordersReadAhead(), 0);
    f.run.finish();
    EXPECT_EQ(f.run.data().lookAheadSessions(), 0);
}

// The readers stop at the cancel, whatever statement they are between: the
// run ends long before a reader would finish its order.
TEST(EntriesReadAheadCancel, StoppingTheReadersIsBoundByTheCancel)
{
    DemoPlant plant(DemoSize::Small, kDemoSeed, kDemoLastProductionDay);
    PagesFixture f(plant.connection());
    ask(f, plant, false);
    f.run.data().setLookAhead(2, 4);
    QElapsedTimer sinceCancel;
    r20::RunObserver observer;
    observer.orderStarted = [&](int done, int) {
        if (done < 2 || f.run.data().lookAheadSessions() < 2)
            return;
        sinceCancel.start();
        throw Stopped();
    };
    f.run.data().setObserver(observer);
    EXPECT_THROW(f.generate(), Stopped);
    ASSERT_TRUE(sinceCancel.isValid()) << "the readers never opened their sessions";
    const qint64 stopMs = sinceCancel.elapsed();
    RecordProperty("stop_ms", int(stopMs));
    EXPECT_LT(stopMs, 2000);
    EXPECT_EQ(f.run.data().lookAheadSessions(), 0);
    f.run.finish();
}

}  // namespace
