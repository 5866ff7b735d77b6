// A database connection with a name/value parameter list. It never prompts for
// a login. A query on a closed connection opens it first; every new session
// runs the after-connect hook before the operation that opened it continues.
// Each statement commits by itself.
#pragma once

#include "db/connection_params.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class DriverSession;
class Query;

class Connection {
public:
    using Hook = std::function<void(Connection &)>;

    Connection();
    // Closes the connection; queries still attached are closed and detached
    // (using them afterwards throws DbError).
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    ConnectionParams &params() noexcept { return params_; }
    const ConnectionParams &params() const noexcept { return params_; }

    // Runs on every new session, after the driver connected and before open()
    // returns or the query that opened the connection runs. Queries made on the
    // connection inside the hook run on the new session. If the hook throws,
    // the session is closed and open() rethrows.
    void setAfterConnect(Hook hook) { afterConnect_ = std::move(hook); }
    // Adds to the copy of params() that the driver's connect gets what stays
    // out of params() (a secret that other sessions need not copy).
    using ParamsHook = std::function<void(ConnectionParams &)>;
    void setBeforeConnect(ParamsHook hook) { beforeConnect_ = std::move(hook); }

    // Opening an open connection does nothing. Throws DbError; on failure the
    // connection stays closed.
    void open();
    // Closes every open query on it, then the session. Closing a closed connection does nothing.
    void close();
    bool isOpen() const noexcept { return session_ != nullptr; }
    // Stops the statement running on the open session (DriverSession::cancel);
    // callable from another thread while the owner's thread waits on that
    // statement, not while it opens or closes the connection.
    // The cancel stands until clearCancel(): statements started after it fail
    // with ORA-01013 too.
    void cancel();
    // Lets the open session run statements again after a cancel.
    void clearCancel();

    // The open session, opening the connection first when it is closed.
    DriverSession &session();

private:
    friend class Query;
    void attach(Query *q);
    void detach(Query *q);

    ConnectionParams params_;
    Hook afterConnect_;
    ParamsHook beforeConnect_;
    std::unique_ptr<DriverSession> session_;
    bool connecting_ = false;
    std::vector<Query *> queries_;
};

}  // namespace db
