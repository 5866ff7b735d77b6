/*
 * Runs statements on one ODBC connection, translating Oracle's dialect first when the session has
 * a translator. Prepared handles are kept idle, keyed by their text, for reuse. A statement goes
 * through translate, then prepare (taken from the idle map or made with SQLPrepareW), then run,
 * which binds the values and executes under a RunningStatement so that a cancel from another
 * thread can reach it. It then goes to drain or to a cursor, and back through keepIdle.
 * SessionState is shared with cursors through a shared_ptr, and its cancelled flag, running handle
 * and idle map are state that every call reads.
 */
#include "odbc_session.h"

#include "odbc_cursor.h"

#include "db/ascii_case.h"
#include "oracle_sql/positional_binds.h"

#include <QDir>
#include <QRegularExpression>

namespace db_odbc {

SessionState::~SessionState()
{
    idle.clear();  // every statement handle before its connection
    // Only an allocated connection is disconnected; after that its handle is freed, and the
    // environment it was allocated under is freed last.
    if (connection.get() != SQL_NULL_HANDLE)
        SQLDisconnect(connection.get());
    connection.reset();
    environment.reset();
}

void SessionState::cancel()
{
    // The flag is set before the lock is taken. A statement that registers after cancel has
    // released the lock still sees the flag in checkCancelled. A statement that registered before
    // is stopped by SQLCancel.
    cancelled = true;
    // The lock keeps RunningStatement from clearing or replacing the handle between this check and
    // SQLCancel.
    const std::lock_guard lock(runningLock);
    if (running != SQL_NULL_HSTMT)
        SQLCancel(running);
}

void SessionState::checkCancelled() const
{
    if (cancelled)
        throw db::DbError(QStringLiteral("ORA-01013: user requested cancel of current operation"), 1013);
}

void SessionState::keepIdle(std::unique_ptr<PreparedStatement> p)
{
    constexpr std::size_t kIdleKept = 32;
    const SQLHSTMT h = p->stmt.get();
    // Closed, unbound and back to one row per fetch: the next use binds anew.
    const bool clean = SQL_SUCCEEDED(SQLFreeStmt(h, SQL_CLOSE)) && SQL_SUCCEEDED(SQLFreeStmt(h, SQL_UNBIND))
        && SQL_SUCCEEDED(SQLFreeStmt(h, SQL_RESET_PARAMS))
        && SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0))
        && SQL_SUCCEEDED(SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, SQLPOINTER(1), 0));
    // No copy of the values it ran with (a login's password) stays behind.
    p->buffers.clear();
    // A handle that failed any reset step is not reused. When 32 statements are already kept, or
    // the same text is already idle, p is destroyed at the end of this function and its handle is
    // freed with it.
    if (clean && idle.size() < kIdleKept && !idle.count(p->text))
        idle.emplace(p->text, std::move(p));
}

RunningStatement::RunningStatement(SessionState &s, const Handle &stmt) : s_(s)
{
    // The handle is published under runningLock, so a concurrent cancel() either sees it or has
    // finished before it is set.
    const std::lock_guard lock(s_.runningLock);
    s_.running = stmt.get();
}

RunningStatement::~RunningStatement()
{
    const std::lock_guard lock(s_.runningLock);
    // Cleared on scope exit, also when checkCancelled throws inside that scope, so cancel never
    // targets a handle that is no longer executing.
    s_.running = SQL_NULL_HSTMT;
}

OdbcSession::~OdbcSession() = default;

namespace {

using oracle_sql::StatementKind;

oracle_sql::PositionalStatement positionalOf(
    const QString &statement, const oracle_sql::Translation *translation)
{
    // Either way the result is SQL with positional markers plus the parameter names in marker
    // order, which run binds one by one.
    if (translation)
        return oracle_sql::numberedToPositional(translation->sql, translation->params);
    return oracle_sql::toPositionalBinds(statement.toStdString());
}

// A statement of Oracle's dialect after which the session sees other objects
// under the same names, or other rights: its prepared statements go.
bool changesWhatTheSessionSees(const QString &statement)
{
    // Anchored at the start after whitespace and case-insensitive. 'set role admin' and '  ALTER
    // SESSION SET CURRENT_SCHEMA = x' match; a statement that begins with a comment does not.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(SET\\s+ROLE\\b|ALTER\\s+SESSION\\s+SET\\s+CURRENT_SCHEMA\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return statement.contains(re);
}

}  // namespace

namespace {

// The parameters bound to dates: PostgreSQL fixes each marker's type when it
// prepares the statement.
std::vector<std::string> dateBinds(const db::Params &params)
{
    std::vector<std::string> out;
    // Names reach the translator in ASCII upper case: a date-bound 'dt' becomes 'DT'.
    for (const QString &name : params.names())
        if (params.value(name).kind() == db::TaggedValue::Kind::DateTime)
            out.push_back(db::asciiUpper(name.toStdString()));
    return out;
}

}  // namespace

std::shared_ptr<const oracle_sql::Translation> OdbcSession::translate(
    const QString &statement, const db::Params &params)
{
    // With no translator, statements run as written.
    if (!state_->translator)
        return nullptr;
    try {
        // The parameters bound to numbers go to either target as numbers (to
        // SQLite as its numbers): a text compared with one is read as a number.
        const std::vector<std::string> numbers = db::numberBindNames(params);
        // Only the PostgreSQL target is given the date binds; the SQLite target receives the
        // number binds alone.
        if (state_->secrets.postgresql)
            return state_->translator->translate(statement.toStdString(), numbers, dateBinds(params));
        return state_->translator->translate(statement.toStdString(), numbers);
    } catch (const oracle_sql::OracleError &e) {
        // Translation errors keep their Oracle code as the layer's DbError.
        throw db::DbError(QString::fromStdString(e.what()), e.code());
    }
}

std::unique_ptr<PreparedStatement> OdbcSession::prepareText(const std::string &text)
{
    // Reuse takes the handle out of the idle map, so one text is never handed out twice at once;
    // keepIdle puts it back.
    if (const auto it = state_->idle.find(text); it != state_->idle.end()) {
        auto p = std::move(it->second);
        state_->idle.erase(it);
        return p;
    }
    auto p = std::make_unique<PreparedStatement>();
    p->text = text;
    // If preparing fails, check throws and p's destructor frees this newly allocated handle.
    p->stmt = Handle(SQL_HANDLE_STMT, state_->connection.get());
    QString sql = QString::fromStdString(text);
    check(SQLPrepareW(p->stmt.get(), reinterpret_cast<SQLWCHAR *>(sql.data()), SQLINTEGER(sql.size())),
        p->stmt, state_->secrets);
    return p;
}

std::unique_ptr<PreparedStatement> OdbcSession::prepare(
    const QString &statement, std::shared_ptr<const oracle_sql::Translation> translation)
{
    oracle_sql::PositionalStatement positional = positionalOf(statement, translation.get());
    auto p = prepareText(positional.sql);
    // Names and translation are set on every prepare, whether the handle is new or came from the
    // idle map.
    p->params = std::move(positional.params);
    p->translation = std::move(translation);
    return p;
}

void OdbcSession::runNative(const QString &sql, const QStringList &values)
{
    auto p = prepareText(sql.toStdString());
    db::Params params;
    // Markers are named '1', '2', ..., so {a, b} binds a to marker 1 and b to marker 2. A reused
    // handle's old names are discarded first. An empty value binds as NULL under the text rule.
    p->params.clear();
    for (qsizetype i = 0; i < values.size(); ++i) {
        p->params.push_back(std::to_string(i + 1));
        params.setText(QString::number(i + 1), values[i]);
    }
    run(*p, params);
    // Any rows are read and dropped; keepIdle then closes the cursor and wipes the bound values,
    // which may be secrets.
    drain(*p);
    state_->keepIdle(std::move(p));
}

db::DbError OdbcSession::extensionFailure(const QString &extension)
{
    try {
        // The start waited for the lock already: the file is asked at once.
        runNative(QStringLiteral("PRAGMA busy_timeout = 0"), {});
        // Reading the schema makes the file answer now; a lock or damage surfaces as the error
        // returned.
        runNative(QStringLiteral("SELECT count(*) FROM sqlite_schema"), {});
    } catch (const db::DbError &e) {
        // The first failure is the answer. If both queries succeed, the generic message about the
        // extension is returned instead.
        return e;
    }
    return db::DbError(QStringLiteral("A extensão de funções SQL %1 não pôde ser iniciada nesta conexão")
                           .arg(QDir::toNativeSeparators(extension)));
}

qint64 OdbcSession::run(PreparedStatement &p, const db::Params &params)
{
    const Secrets &secrets = state_->secrets;
    // SQLite storage rules apply only to translated statements on a SQLite file; runNative and
    // untranslated statements bind by the server rules.
    p.buffers.bind(p.stmt, p.params, params, secrets, p.translation && secrets.sqliteFile);
    SQLRETURN rc;
    {
        // The scope covers only the execute, so the handle counts as running exactly while the
        // driver works.
        RunningStatement running(*state_, p.stmt);
        state_->checkCancelled();
        rc = SQLExecute(p.stmt.get());
    }
    // A searched UPDATE or DELETE that meets no row answers SQL_NO_DATA.
    check(rc, p.stmt, secrets, true);
    SQLLEN count = 0;
    // SQLRowCount is skipped on SQL_NO_DATA, leaving 0. A negative count from the driver is
    // clamped to 0 by the max below.
    if (rc != SQL_NO_DATA)
        check(SQLRowCount(p.stmt.get(), &count), p.stmt, secrets);
    return std::max<qint64>(count, 0);
}

void OdbcSession::drain(PreparedStatement &p)
{
    SQLSMALLINT columns = 0;
    check(SQLNumResultCols(p.stmt.get(), &columns), p.stmt, state_->secrets);
    // A statement without a result set has nothing to fetch.
    if (columns == 0)
        return;
    // Fetches row by row until SQL_NO_DATA. Before each fetch it checks for a cancel and registers
    // the handle, so a cancel can also stop a long fetch.
    for (;;) {
        SQLRETURN rc;
        {
            RunningStatement running(*state_, p.stmt);
            state_->checkCancelled();
            rc = SQLFetch(p.stmt.get());
        }
        if (rc == SQL_NO_DATA)
            return;
        check(rc, p.stmt, state_->secrets);
    }
}

void OdbcSession::countStagedRows()
{
    // ANALYZE runs only when rows were staged since the last count; execute and executeBatch set
    // the flag when they change rows.
    if (!state_->stagingChanged)
        return;
    runNative(QStringLiteral("ANALYZE temp.quelm__clausula_in"), {});
    state_->stagingChanged = false;
}

std::unique_ptr<db::DriverCursor> OdbcSession::openCursor(const QString &statement, const db::Params &params)
{
    auto t = translate(statement, params);
    // A translated non-query is refused before anything runs. An untranslated one is caught after
    // execution by its column count.
    if (t && t->kind != StatementKind::Query)
        throw db::DbError(QStringLiteral("A instrução não devolve linhas; execute-a em vez de abri-la"));
    if (t && state_->secrets.sqliteFile)
        countStagedRows();
    auto p = prepare(statement, std::move(t));
    run(*p, params);
    SQLSMALLINT columns = 0;
    check(SQLNumResultCols(p->stmt.get(), &columns), p->stmt, state_->secrets);
    if (columns == 0) {
        // The executed handle goes back to the idle map before the error is thrown.
        state_->keepIdle(std::move(p));
        throw db::DbError(QStringLiteral("A instrução não devolve linhas; execute-a em vez de abri-la"));
    }
    // From here the cursor shares the session state and owns the prepared statement.
    return std::make_unique<OdbcCursor>(state_, std::move(p));
}

qint64 OdbcSession::execute(const QString &statement, const db::Params &params)
{
    auto t = translate(statement, params);
    // SET ROLE is not sent as text. The dialect's enable-role statement runs with the role and its
    // password bound as values, so the password stays out of any statement text, and every idle
    // handle is dropped.
    if (t && t->kind == StatementKind::SetRole) {
        state_->checkCancelled();
        runNative(state_->enableRoleStatement,
            {QString::fromStdString(t->role), QString::fromStdString(t->rolePassword)});
        state_->idle.clear();
        return 0;
    }
    // Without a translation every statement counts as DML, so its row count is returned.
    const StatementKind kind = t ? t->kind : StatementKind::Dml;
    auto p = prepare(statement, std::move(t));
    const qint64 affected = run(*p, params);
    if (p->translation && kind == StatementKind::Call)
        drain(*p);
    state_->keepIdle(std::move(p));
    // With a translator, role changes are handled above; in Oracle's dialect, role and schema
    // changes are recognised by their text.
    if (!state_->translator && changesWhatTheSessionSees(statement))
        state_->idle.clear();
    // Other kinds return 0 even when the driver reported a count.
    if (kind != StatementKind::Dml)
        return 0;
    // Any DML that changed rows marks the staging as changed, whichever table it touched.
    state_->stagingChanged = state_->stagingChanged || affected > 0;
    return affected;
}

void OdbcSession::setAutoCommit(bool on)
{
    check(SQLSetConnectAttr(state_->connection.get(), SQL_ATTR_AUTOCOMMIT,
              SQLPOINTER(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0),
        state_->connection, state_->secrets);
}

qint64 OdbcSession::executeBatch(const QString &statement, const std::vector<db::Params> &rows)
{
    if (rows.empty())
        return 0;
    setAutoCommit(false);
    try {
        // Translated once; the first row's values decide which binds count as numbers or dates,
        // and later rows reuse that translation.
        auto p = prepare(statement, translate(statement, rows.front()));
        qint64 affected = 0;
        for (const db::Params &row : rows)
            affected += run(*p, row);
        state_->keepIdle(std::move(p));
        check(SQLEndTran(SQL_HANDLE_DBC, state_->connection.get(), SQL_COMMIT), state_->connection,
            state_->secrets);
        // Autocommit returns after a successful commit; on failure, the catch below restores it.
        setAutoCommit(true);
        state_->stagingChanged = state_->stagingChanged || affected > 0;
        return affected;
    } catch (...) {
        // The rows already run go with the failure: all or none.
        SQLEndTran(SQL_HANDLE_DBC, state_->connection.get(), SQL_ROLLBACK);
        // Rollback and restore are not checked, so their failure cannot replace the exception
        // rethrown below.
        SQLSetConnectAttr(state_->connection.get(), SQL_ATTR_AUTOCOMMIT, SQLPOINTER(SQL_AUTOCOMMIT_ON), 0);
        throw;
    }
}

QString OdbcSession::nativeSql(const QString &statement)
{
    // Translated without parameters, so no bind is taken as a number or a date.
    const auto t = translate(statement);
    if (t && t->kind == StatementKind::SetRole)
        return QStringLiteral("-- SET ROLE %1 (checked by the dialect's extension)")
            .arg(QString::fromStdString(t->role));
    return maskRolePassword(QString::fromStdString(positionalOf(statement, t.get()).sql));
}

void OdbcSession::cancel()
{
    state_->cancel();
}

void OdbcSession::clearCancel()
{
    // Only this clears it; until then every statement fails with ORA-01013.
    state_->cancelled = false;
}

}  // namespace db_odbc
