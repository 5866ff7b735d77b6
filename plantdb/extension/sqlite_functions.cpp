// The SQL functions of the plant's dialect as a SQLite loadable extension, for
// a SQLite that is not the embedded driver's own (the SQLite ODBC driver's,
// the sqlite3 shell's): Oracle's built-ins, the plant's stored routines and
// the session's staging table, so such a connection runs the statements the
// translator writes exactly as the embedded driver runs them.
//   sqlite3 plant.db '.load r20_sqlite_functions'
#include "oracle_sql/functions.h"
#include "plantdb/plant_logins.h"
#include "plantdb/plant_routines.h"
#include "plantdb/schema.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include <dlfcn.h>

namespace {

// What one connection's routines keep between calls. Freed with the
// connection (the destructor of the function that owns it).
struct ConnectionState {
    oracle_sql::SessionContext context;
    std::optional<sqlite3_int64> company;  // QUELM.PKG_QUELM's per-session company
};

ConnectionState *stateOf(sqlite3_context *c)
{
    return static_cast<ConnectionState *>(sqlite3_user_data(c));
}

void setNlsParameters(sqlite3_context *c, int, sqlite3_value **)
{
    stateOf(c)->context.dateFormat = "DD/MM/YYYY";
    sqlite3_result_null(c);
}

void resultError(sqlite3_context *c, const QString &message);

// The company as the host passes it (a whole number, perhaps as a float);
// false with the error set otherwise.
bool companyArgument(sqlite3_context *c, sqlite3_value *v, sqlite3_int64 &company)
{
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_INTEGER:
        company = sqlite3_value_int64(v);
        return true;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) >= 9.0e15) {
            sqlite3_result_error(
                c, "ORA-06502: PL/SQL: numeric or value error: the company is not whole", -1);
            return false;
        }
        company = static_cast<sqlite3_int64>(d);
        return true;
    }
    default:
        sqlite3_result_error(
            c, "ORA-06502: PL/SQL: numeric or value error: character to number conversion error", -1);
        return false;
    }
}

// The company of the session: NULL clears it and 0 stands for none; any other
// must be one the login (R20_LOGON) is permitted, as the embedded driver's
// package refuses a company outside quelm.empresas_permitidas.
void setEmpresa(sqlite3_context *c, int, sqlite3_value **argv)
{
    ConnectionState *s = stateOf(c);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        s->company.reset();
        sqlite3_result_null(c);
        return;
    }
    sqlite3_int64 company = 0;
    if (!companyArgument(c, argv[0], company))
        return;
    if (company != 0) {
        const int permitted
            = plantdb::companyPermitted(sqlite3_context_db_handle(c), s->context.user, company);
        if (permitted != SQLITE_ROW && permitted != SQLITE_DONE) {
            sqlite3_result_error(c, sqlite3_errmsg(sqlite3_context_db_handle(c)), -1);
            return;
        }
        if (permitted != SQLITE_ROW) {
            return resultError(c,
                QStringLiteral("ORA-20001: empresa %1 não permitida para o usuário %2")
                    .arg(company)
                    .arg(QString::fromStdString(s->context.user)));
        }
    }
    s->company = company;
    sqlite3_result_null(c);
}

void getEmpresa(sqlite3_context *c, int, sqlite3_value **)
{
    const ConnectionState *s = stateOf(c);
    if (s->company)
        sqlite3_result_int64(c, *s->company);
    else
        sqlite3_result_null(c);
}

QString textArg(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

// The password hash stored for key in the login table named by sql; empty
// when there is none. False with SQLite's error given to c when the read fails.
bool storedHash(sqlite3_context *c, const char *sql, const QString &key, QString &hash)
{
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare_v2(sqlite3_context_db_handle(c), sql, -1, &raw, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray k = key.toUtf8();
        sqlite3_bind_text(raw, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(raw);
        if (rc == SQLITE_ROW)
            hash = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, 0)));
    }
    sqlite3_finalize(raw);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        return true;
    sqlite3_result_error(c, sqlite3_errmsg(sqlite3_context_db_handle(c)), -1);
    return false;
}

void resultError(sqlite3_context *c, const QString &message)
{
    const QByteArray m = message.toUtf8();
    sqlite3_result_error(c, m.constData(), int(m.size()));
}

// R20_LOGON(user, password): the plant's login check, as the embedded driver
// makes it; the login becomes the session's USER.
void logon(sqlite3_context *c, int, sqlite3_value **argv)
{
    const QString name = plantdb::loginName(textArg(argv[0]));
    QString hash;
    if (!storedHash(c, plantdb::kLoginHashSql, name, hash))
        return;
    if (const auto refusal = plantdb::checkLogin(name, hash, textArg(argv[1])))
        return resultError(c, refusal->message);
    stateOf(c)->context.user = name.toStdString();
    sqlite3_result_null(c);
}

// R20_ENABLE_ROLE(role, password): SET ROLE's check of the role's password.
void enableRole(sqlite3_context *c, int, sqlite3_value **argv)
{
    const QString role = textArg(argv[0]).toUpper();
    QString hash;
    if (!storedHash(c, plantdb::kRoleHashSql, role, hash))
        return;
    if (const auto refusal = plantdb::checkRole(role, hash, textArg(argv[1])))
        return resultError(c, refusal->message);
    sqlite3_result_null(c);
}

void freeState(void *p)
{
    delete static_cast<ConnectionState *>(p);
}

int installSessionRoutines(sqlite3 *db, ConnectionState *state)
{
    // GET_EMPRESA owns the state: SQLite frees it when the connection closes,
    // or at once when the function cannot be registered.
    int rc = sqlite3_create_function_v2(
        db, "QUELM.PKG_QUELM.GET_EMPRESA", 0, SQLITE_UTF8, state, getEmpresa, nullptr, nullptr, freeState);
    if (rc != SQLITE_OK)
        return rc;
    const struct {
        const char *name;
        int args;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
    } routines[] = {
        {"QUELM.PKG_QUELM.SET_EMPRESA", 1, setEmpresa},
        {"QUELM.SET_NLS_PARAMETERS", 0, setNlsParameters},
        {"R20_LOGON", 2, logon},
        {"R20_ENABLE_ROLE", 2, enableRole},
    };
    for (const auto &r : routines) {
        // Session state: never folded into a constant, never run from a view.
        rc = sqlite3_create_function_v2(
            db, r.name, r.args, SQLITE_UTF8 | SQLITE_DIRECTONLY, state, r.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

int fail(char **error, const std::string &message)
{
    if (error)
        *error = sqlite3_mprintf("%s", message.c_str());
    return SQLITE_ERROR;
}

// Pragmas that change the connection only, never the file: the ones a
// driver sets as it connects. Any other pragma given a value may write the
// file (user_version, journal_mode, page_size).
bool connectionPragma(const char *name)
{
    static constexpr std::string_view kLocal[] = {"busy_timeout", "cache_size", "case_sensitive_like",
        "count_changes", "empty_result_callbacks", "foreign_keys", "full_column_names", "query_only",
        "short_column_names", "synchronous", "temp_store"};
    const std::string_view n = name ? name : "";
    return std::any_of(std::begin(kLocal), std::end(kLocal), [&](std::string_view k) {
        return n.size() == k.size() && std::equal(n.begin(), n.end(), k.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
    });
}

// The plant file is read-only to the connection, as it is to the embedded
// driver: a statement may read, and write only the session's staging table.
int authorize(void *, int action, const char *a3, const char *a4, const char *dbName, const char *)
{
    const std::string_view table = a3 ? a3 : "";
    const std::string_view database = dbName ? dbName : "";
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // The staging table, and what ANALYZE of it writes in TEMP (its
        // statistics table, made on the first count).
        return database == "temp"
                && (table == "quelm__clausula_in" || table == "sqlite_stat1" || table == "sqlite_master"
                    || table == "sqlite_temp_master")
            ? SQLITE_OK
            : SQLITE_DENY;
    case SQLITE_ANALYZE:  // the planner's count of the staged rows
        return database == "temp" ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_CREATE_TABLE:  // where that count is kept
        return database == "temp" && table == "sqlite_stat1" ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_PRAGMA:
        return a4 == nullptr || connectionPragma(a3) ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

// Keeps this library mapped for the rest of the process: after a failed
// start SQLite unloads it, and a function it registered must not outlive
// its code.
void pinLibrary()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&pinLibrary), &info) != 0 && info.dli_fname)
        (void)dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// What reads the file comes first (the staging table and DUAL read its
// schema). A file that is locked, cut short or no database leaves the
// connection without a single function of the dialect, and the start is not
// reported as failed: the SQLite ODBC driver would only print the reason and
// lose it. The first statement that needs the extension finds no function,
// and the file itself, asked again, tells why. Only running out of memory
// fails the start, after functions were registered.
int start(sqlite3 *db, char **error)
{
    if (sqlite3_exec(db, std::string(plantdb::schema::stagingTableDdl()).c_str(), nullptr, nullptr, nullptr)
        != SQLITE_OK)
        return SQLITE_OK;
    const auto failed = [&](const std::string &why) {
        pinLibrary();
        return fail(error, why);
    };
    // GET_EMPRESA, the first, owns the state: freed with the connection, or at
    // once when it cannot be registered.
    auto *state = new ConnectionState;
    if (installSessionRoutines(db, state) != SQLITE_OK)
        return failed(sqlite3_errmsg(db));
    try {
        oracle_sql::installFunctions(db, &state->context);
    } catch (const std::exception &e) {
        return failed(e.what());
    }
    if (plantdb::installTraceabilityRoutines(db) != SQLITE_OK)
        return failed(sqlite3_errmsg(db));
    sqlite3_set_authorizer(db, authorize, nullptr);
    return SQLITE_OK;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(
    sqlite3 *db, char **error, const sqlite3_api_routines *)
{
    return start(db, error);
}
