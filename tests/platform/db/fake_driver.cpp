#include "fake_driver.h"

namespace dbtest {

FakeScript &script()
{
    static FakeScript s;
    return s;
}

namespace {

class FakeCursor : public db::DriverCursor {
public:
    explicit FakeCursor(FakeResult r) : r_(std::move(r)) {}
    QList<db::FieldDef> fields() const override { return r_.fields; }
    bool fetch(QList<QVariant> &row) override
    {
        if (next_ >= r_.rows.size())
            return false;
        row = r_.rows[next_++];
        return true;
    }

private:
    FakeResult r_;
    int next_ = 0;
};

class FakeSession : public db::DriverSession {
public:
    ~FakeSession() override { script().log << QStringLiteral("close"); }
    std::unique_ptr<db::DriverCursor> openCursor(const QString &text, const db::Params &params) override
    {
        script().log << QStringLiteral("open: ") + text;
        return std::make_unique<FakeCursor>(script().query(text, params));
    }
    qint64 execute(const QString &text, const db::Params &params) override
    {
        script().log << QStringLiteral("exec: ") + text;
        script().exec(text, params);
        return 1;
    }
    QString nativeSql(const QString &text) override { return text; }
};

}  // namespace

std::unique_ptr<db::DriverSession> FakeDriver::connect(const db::ConnectionParams &params)
{
    script().log << QStringLiteral("connect as ") + params.value(db::ConnectionParams::UserName);
    if (script().connectFailures > 0) {
        --script().connectFailures;
        throw db::DbError(QStringLiteral("ORA-01017: invalid username/password; logon denied"), 1017);
    }
    return std::make_unique<FakeSession>();
}

void registerFakeDriver()
{
    db::DriverRegistry::instance().add(QStringLiteral("fake"), std::make_shared<FakeDriver>());
}

}  // namespace dbtest
