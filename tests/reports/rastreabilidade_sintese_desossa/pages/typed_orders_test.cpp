// Orders typed in the orders box on the small demo plant: the report lists
// those orders and no other, the orders without output among them included,
// and no page's header names an order the page does not belong to.

#include "demo_plant.h"

#include "db/client_dataset.h"
#include "db/query.h"

#include <gtest/gtest.h>

#include <set>

namespace r20test {
namespace {

std::set<qint64> stagedUnder(db::Connection &connection, int key)
{
    db::Query q(connection);
    q.setSql(QStringLiteral("SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = :CHAVE"));
    q.params().setInt32(QStringLiteral("CHAVE"), key);
    std::set<qint64> out;
    for (q.open(); !q.eof(); q.next())
        out.insert(q.field(0).asInt64());
    return out;
}

std::set<qint64> ordersListed(const db::ClientDataset &exits)
{
    std::set<qint64> out;
    const int op = exits.fieldIndex(QStringLiteral("OP"));
    for (int row = 0; row < exits.recordCount(); ++row)
        out.insert(qint64(exits.valueAt(row, op).toDouble()));
    return out;
}

class TypedOrders : public ::testing::Test {
protected:
    DemoPlant plant{plantdb::demo::DemoSize::Small, kDemoSeed, kDemoLastProductionDay};
    PagesFixture f{plant.connection()};

    void SetUp() override { askForEverything(f, plant); }

    // Every page: the order it prints and the order its header names.
    void expectOnlyOrder(const report::PageModel &pages, qint64 order)
    {
        ASSERT_GT(pages.pageCount(), 0);
        for (int p = 0; p < pages.pageCount(); ++p) {
            SCOPED_TRACE(p + 1);
            EXPECT_EQ(textsOf(pages, p, QStringLiteral("ppLabel16")),
                QStringList{QStringLiteral("Ordem Produção: %1").arg(order)});
            for (const QString &printed : textsOf(pages, p, QStringLiteral("ppDBText19")))
                EXPECT_EQ(printed, regional(QString::number(order)));
        }
        EXPECT_EQ(ordersListed(f.run.data().cds_Relatorio()), std::set<qint64>{order});
    }
};

TEST_F(TypedOrders, OrdersWithoutOutputComeOnlyFromTheTypedOrders)
{
    // The whole period first: which orders have output and which have none.
    f.generate();
    const std::set<qint64> withoutOutput = stagedUnder(plant.connection(), 4);
    ASSERT_FALSE(withoutOutput.empty()) << "the demo plant has an order without output in its week";
    std::set<qint64> withOutput = ordersListed(f.run.data().cds_Relatorio());
    for (qint64 order : withoutOutput)
        withOutput.erase(order);
    ASSERT_FALSE(withOutput.empty());

    const qint64 produced = *withOutput.begin();
    f.parameters.ordersText = QString::number(produced);
    expectOnlyOrder(f.generate(), produced);
    EXPECT_TRUE(stagedUnder(plant.connection(), 4).empty());

    // An order without output, typed, is still reported, and alone.
    const qint64 idle = *withoutOutput.begin();
    f.parameters.ordersText = QString::number(idle);
    expectOnlyOrder(f.generate(), idle);
    EXPECT_EQ(stagedUnder(plant.connection(), 4), std::set<qint64>{idle});

    // An order that does not exist: nothing, not the period's idle orders.
    f.parameters.ordersText = QStringLiteral("5");
    const report::PageModel &none = f.generate();
    EXPECT_TRUE(none.isBlank());
    EXPECT_EQ(f.run.data().cds_Relatorio().recordCount(), 0);

    // Blank or "0": every order of the period, those without output included.
    for (const QString &all : {QString(), QStringLiteral("0")}) {
        f.parameters.ordersText = all;
        f.generate();
        EXPECT_EQ(stagedUnder(plant.connection(), 4), withoutOutput);
    }
}

}  // namespace
}  // namespace r20test
