// The readers of the entries ahead, on their own: a reader that cannot open
// its session (a server's limit of sessions per user) leaves the orders to
// the pages, and a reader's error for an order reaches the pages there.
#include "EntriesLookAhead.h"

#include "session/U_Global_Library.h"

#include <QDate>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using r20::EntriesLookAhead;
using r20::OrderEntries;
using r20::OrderKey;

const std::vector<OrderKey> kKeys{{1001, QDate(2026, 3, 2)}, {1002, QDate(2026, 3, 2)},
    {1003, QDate(2026, 3, 3)}, {1004, QDate(2026, 3, 4)}};

TEST(EntriesLookAheadAlone, WithoutASessionTheOrdersAreLeftToThePages)
{
    EntriesLookAhead ahead(
        kKeys, 2, 4, []() -> std::unique_ptr<TGlobal_Library> { throw std::runtime_error("sessões demais"); },
        [](db::Connection &, const OrderKey &, OrderEntries &) {
            ADD_FAILURE() << "read without a session";
        });
    for (std::size_t i = 1; i < kKeys.size(); ++i)
        EXPECT_EQ(ahead.take(int(i), kKeys[i]), nullptr) << i;
    EXPECT_EQ(ahead.openSessions(), 0);
}

TEST(EntriesLookAheadAlone, AReadersErrorForAnOrderReachesThePagesThere)
{
    EntriesLookAhead ahead(
        kKeys, 1, 4, [] { return std::make_unique<TGlobal_Library>(); },
        [](db::Connection &, const OrderKey &key, OrderEntries &) {
            if (key.order == 1003)
                throw std::runtime_error("consulta recusada");
        });
    EXPECT_NE(ahead.take(1, kKeys[1]), nullptr);
    EXPECT_THROW(ahead.take(2, kKeys[2]), std::runtime_error);
    EXPECT_NE(ahead.take(3, kKeys[3]), nullptr);
    ahead.stop();
    EXPECT_EQ(ahead.openSessions(), 0);
}

}  // namespace
