// One ODBC connection and the statement that runs on it now, which another
// thread may cancel.
#pragma once

#include "odbc_handle.h"
#include "odbc_values.h"

#include "db/driver.h"
#include "oracle_sql/translator.h"

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

namespace db_odbc {

struct PreparedStatement;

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
    // Set by cancel(), cleared by clearCancel(): a cancel that lands between
    // two statements stops the next one, as one that lands during a statement
    // stops it.
    std::atomic<bool> cancelled{false};
    // Statements prepared and idle, by their text: a report opens the same
    // query once per order, and preparing it each time cost a third of the
    // month's run. What the session may see changes with its role or schema,
    // which empties them.
    std::unordered_map<std::string, std::unique_ptr<PreparedStatement>> idle;
    // Rows were staged since the planner last counted them ("sqlite" dialect).
    bool stagingChanged = false;

    ~SessionState();
    void cancel();
    // Throws ORA-01013 while a cancel stands.
    void checkCancelled() const;
    // A statement back from its cursor or run, closed and unbound, for the
    // next use of its text.
    void keepIdle(std::unique_ptr<PreparedStatement> p);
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
    std::string text;  // what it was prepared from, its key among the idle ones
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
    void clearCancel() override;

    // Runs sql (the dialect's own text, '?' markers) with values bound in
    // order as texts; the values may be secrets.
    void runNative(const QString &sql, const QStringList &values);

    // The reason the dialect's extension did not start on this connection
    // (the file locked, damaged or no database), asked of the file at once.
    db::DbError extensionFailure(const QString &extension);

private:
    // Null in Oracle's dialect. Throws DbError for a statement the dialect
    // cannot translate. A text compared with a parameter params binds to a
    // number is read as a number, as Oracle reads it.
    std::shared_ptr<const oracle_sql::Translation> translate(
        const QString &statement, const db::Params &params = {});
    std::unique_ptr<PreparedStatement> prepare(
        const QString &statement, std::shared_ptr<const oracle_sql::Translation> translation);
    std::unique_ptr<PreparedStatement> prepareText(const std::string &sql);
    qint64 run(PreparedStatement &p, const db::Params &params);
    // Reads a routine call's one row to its end: the SQLite driver runs a
    // statement without markers only when its first row is fetched.
    void drain(PreparedStatement &p);
    // Has the planner count the staged rows before a query reads them.
    void countStagedRows();
    void setAutoCommit(bool on);

    std::shared_ptr<SessionState> state_;
};

}  // namespace db_odbc
