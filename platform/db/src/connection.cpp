#include "db/connection.h"

#include "db/db_error.h"
#include "db/driver.h"
#include "db/query.h"

#include <algorithm>

namespace db {

Connection::Connection() = default;

Connection::~Connection()
{
    close();
    for (Query *q : queries_)
        q->detachFromConnection();
}

void Connection::open()
{
    if (session_)
        return;
    if (connecting_)
        throw DbError(QStringLiteral("A conexão está sendo aberta"));
    auto driver = DriverRegistry::instance().driverFor(params_);
    connecting_ = true;
    try {
        ConnectionParams params = params_;
        if (beforeConnect_)
            beforeConnect_(params);
        session_ = driver->connect(params);
        if (afterConnect_)
            afterConnect_(*this);
    } catch (...) {
        connecting_ = false;
        close();
        throw;
    }
    connecting_ = false;
}

void Connection::close()
{
    for (Query *q : queries_)
        q->close();
    session_.reset();
}

void Connection::cancel()
{
    if (DriverSession *s = session_.get())
        s->cancel();
}

void Connection::clearCancel()
{
    if (DriverSession *s = session_.get())
        s->clearCancel();
}

DriverSession &Connection::session()
{
    if (!session_)
        open();
    return *session_;
}

void Connection::attach(Query *q)
{
    queries_.push_back(q);
}

void Connection::detach(Query *q)
{
    queries_.erase(std::remove(queries_.begin(), queries_.end(), q), queries_.end());
}

}  // namespace db
