// One ODBC connection and the statement that runs on it now, which another
// thread may cancel.
#pragma once

#include "odbc_handle.h"
#include "odbc_values.h"

#include "db/driver.h"
#include "oracle_sql/translator.h"

#include <mutex>

namespace db_odbc {

struct SessionState {
    Handle environment;
    Handle connection;
    Secrets secrets;
    // The "sqlite" dialect's translation; none in Oracle's.
    std::shared_ptr<const oracle_sql::Catalog> catalog;
    std::unique_ptr<oracle_sql::Translator> translator;
    QString enableRoleStatement;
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
    // The translation it runs in the "sqlite" dialect: its result columns'
    // names and Oracle types.
    std::shared_ptr<const oracle_sql::Translation> translation;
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

    // Runs sql (the dialect's own text, '?' markers) with values bound in
    // order as texts; the values may be secrets.
    void runNative(const QString &sql, const QStringList &values);

private:
    // Null in Oracle's dialect. Throws DbError for a statement the dialect
    // cannot translate.
    std::shared_ptr<const oracle_sql::Translation> translate(const QString &statement);
    std::unique_ptr<PreparedStatement> prepare(
        const QString &statement, std::shared_ptr<const oracle_sql::Translation> translation);
    std::unique_ptr<PreparedStatement> prepareText(const std::string &sql);
    qint64 run(PreparedStatement &p, const db::Params &params);
    void setAutoCommit(bool on);

    std::shared_ptr<SessionState> state_;
};

}  // namespace db_odbc
