// A scripted driver: the test decides what each statement returns, and the
// driver logs every call, so the connection's and query's behaviour shows.
#pragma once

#include "db/db_error.h"
#include "db/driver.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace dbtest {

struct FakeResult {
    QList<db::FieldDef> fields;
    QList<QList<QVariant>> rows;
};

struct FakeScript {
    QStringList log;  // "connect", "exec: <text>", "open: <text>", "close"
    int connectFailures = 0;
    // Returns the rows of a query; throw db::DbError to fail.
    std::function<FakeResult(const QString &, const db::Params &)> query
        = [](const QString &, const db::Params &) { return FakeResult{}; };
    std::function<void(const QString &, const db::Params &)> exec
        = [](const QString &, const db::Params &) {};
};

FakeScript &script();

class FakeDriver : public db::Driver {
public:
    QString driverId() const override { return QStringLiteral("Fake"); }
    bool accepts(const db::ConnectionParams &) const override { return true; }
    std::unique_ptr<db::DriverSession> connect(const db::ConnectionParams &params) override;
};

void registerFakeDriver();

}  // namespace dbtest
