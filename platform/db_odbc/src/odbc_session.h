// One ODBC connection and the statement that runs on it now, which another
// thread may cancel.
#pragma once

#include "odbc_handle.h"
#include "odbc_values.h"

#include "db/driver.h"

#include <mutex>

namespace db_odbc {

struct SessionState {
    Handle environment;
    Handle connection;
    Secrets secrets;
    std::mutex runningLock;
    SQLHSTMT running = SQL_NULL_HSTMT;

    ~SessionState();
    void cancel();
};

// Marks stmt as the one cancel() stops for as long as it lives.
class RunningStatement {
public:
    RunningStatement(SessionState &s, const Handle &stmt);
    ~RunningStatement();
    RunningStatement(const RunningStatement &) = delete;
    RunningStatement &operator=(const RunningStatement &) = delete;

private:
    SessionState &s_;
};

// A statement handle prepared with its markers.
struct PreparedStatement {
    Handle stmt;
    std::vector<std::string> params;
    ParamBuffers buffers;
};

class OdbcSession : public db::DriverSession {
public:
    explicit OdbcSession(std::shared_ptr<SessionState> s) : state_(std::move(s)) {}
    ~OdbcSession() override;

    std::unique_ptr<db::DriverCursor> openCursor(const QString &statement, const db::Params &params) override;
    qint64 execute(const QString &statement, const db::Params &params) override;
    // Prepared once, executed per row, in one transaction: all or none.
    qint64 executeBatch(const QString &statement, const std::vector<db::Params> &rows) override;
    QString nativeSql(const QString &statement) override;
    void cancel() override;

private:
    std::unique_ptr<PreparedStatement> prepare(const QString &statement);
    qint64 run(PreparedStatement &p, const db::Params &params);
    void setAutoCommit(bool on);

    std::shared_ptr<SessionState> state_;
};

}  // namespace db_odbc
