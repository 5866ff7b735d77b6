#include "plantdb/embedded_driver.h"

#include "db/ascii_case.h"
#include "db/db_error.h"
#include "db/sqlite_storage.h"
#include "db/type_rules.h"
#include "oracle_sql/functions.h"
#include "oracle_sql/translator.h"
#include "plantdb/password_hash.h"
#include "plantdb/plant_catalog.h"
#include "plantdb/plant_logins.h"
#include "plantdb/plant_routines.h"
#include "plantdb/schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <sys/statvfs.h>
#include <future>
#include <memory>
#include <optional>
#include <unordered_map>

namespace plantdb {

namespace {

using db::DbError;

const QString kRole = QStringLiteral("QUELM_USER");
// How long a session waits for another process's write to end before it
// reports the plant database as locked.
constexpr int kBusyTimeoutMs = 5000;

int oraCodeOf(const QString &message)
{
    static const QRegularExpression ora(QStringLiteral("^ORA-(\\d{5})"));
    const auto m = ora.match(message);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

DbError sqliteError(int rc, const QString &message);

struct StmtDeleter {
    void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Everything one session owns. Cursors share it, so a cursor that outlives
// its session object still finalizes its statement before the file closes.
struct SessionState {
    sqlite3 *db = nullptr;
    oracle_sql::SessionContext context;
    std::optional<PlantCatalog> catalog;
    std::unique_ptr<oracle_sql::Translator> translator;
    bool roleEnabled = false;
    int internal = 0;  // our own statements pass the authorizer
    QString denial;    // why the authorizer refused the last statement
    int denialCode = 0;
    bool hasCompany = false;  // QUELM.PKG_QUELM's per-session company
    sqlite3_int64 company = 0;
    // The user's queries, prepared and idle, by their SQLite text: a report
    // opens the same query once per order, and planning it each time cost
    // about as much as running it. The authorizer only runs when a statement
    // is prepared, so what it allows changes (the role) empties them.
    std::unordered_map<std::string, Stmt> idle;
    // Rows were staged or cleared since the planner last counted them. A
    // session-private table has no statistics of its own, so SQLite takes it
    // for a large one and plans a report's query around scanning the products
    // and every production order; told that a few hundred orders are staged,
    // it starts from them and the month's query takes half the time.
    bool stagingChanged = false;
    // Set by cancel(), cleared by clearCancel(): a cancel that lands between
    // two statements stops the next one (sqlite3_interrupt stops only the
    // statements running at that instant).
    std::atomic<bool> cancelled{false};

    void checkCancelled() const
    {
        if (cancelled)
            throw DbError(QStringLiteral("ORA-01013: user requested cancel of current operation"), 1013);
    }

    ~SessionState()
    {
        idle.clear();
        translator.reset();
        if (db)
            sqlite3_close_v2(db);
    }

    Stmt takeIdle(const std::string &sql)
    {
        const auto it = idle.find(sql);
        if (it == idle.end())
            return {};
        Stmt st = std::move(it->second);
        idle.erase(it);
        return st;
    }

    // A query's statement back from its cursor, ready for the next open.
    void keepIdle(const std::string &sql, Stmt st)
    {
        sqlite3_reset(st.get());
        sqlite3_clear_bindings(st.get());
        if (idle.size() < kIdleKept)
            idle.emplace(sql, std::move(st));
    }
    static constexpr std::size_t kIdleKept = 32;

    [[noreturn]] void fail(int rc) const
    {
        if (rc == SQLITE_AUTH && !denial.isEmpty())
            throw DbError(denial, denialCode);
        throw sqliteError(rc, QString::fromUtf8(sqlite3_errmsg(db)));
    }
};

// SQLite's refusals of a statement that Oracle names by a code of its own,
// with what SQLite pointed at (the view, the token) after Oracle's words.
std::optional<DbError> knownStatementError(const QString &message)
{
    static const QRegularExpression view(QStringLiteral("^cannot modify (.+) because it is a view$"));
    static const QRegularExpression token(QStringLiteral("^unrecognized token: (.*)$"));
    if (const auto m = view.match(message); m.hasMatch())
        return DbError(
            QStringLiteral("ORA-01732: operação de manipulação de dados não permitida nesta view: %1")
                .arg(m.captured(1)),
            1732);
    if (const auto m = token.match(message); m.hasMatch())
        return DbError(QStringLiteral("ORA-00911: caractere inválido: %1").arg(m.captured(1)), 911);
    return std::nullopt;
}

// SQLite's own conditions in Oracle's terms, so that none reaches the user as
// SQLite's raw English text. A message that already carries an ORA number
// (the dialect's functions raise them) keeps it.
DbError sqliteError(int rc, const QString &message)
{
    if (const int code = oraCodeOf(message))
        return DbError(message, code);
    const QString tooComplex
        = QStringLiteral("Comando SQL complexo demais para o banco de dados da planta (%1); "
                         "simplifique-o");
    const struct {
        const char *start;
        int code;
        QString text;
    } byMessage[] = {
        {"parser stack overflow", 0, tooComplex.arg(QStringLiteral("aninhamento além do limite"))},
        {"Expression tree is too large", 0, tooComplex.arg(QStringLiteral("expressão grande demais"))},
        {"too many terms in compound SELECT", 0, tooComplex.arg(QStringLiteral("consultas demais unidas"))},
        {"at most 64 tables in a join", 0, tooComplex.arg(QStringLiteral("tabelas demais numa junção"))},
        {"too many FROM clause terms", 0, tooComplex.arg(QStringLiteral("tabelas demais numa junção"))},
        {"too many SQL variables", 0, tooComplex.arg(QStringLiteral("parâmetros demais"))},
        {"too many columns", 1792,
            QStringLiteral("ORA-01792: maximum number of columns in a table or view is 1000")},
        {"too many arguments on function", 939, QStringLiteral("ORA-00939: too many arguments for function")},
    };
    for (const auto &m : byMessage)
        if (message.startsWith(QLatin1String(m.start), Qt::CaseInsensitive))
            return DbError(m.text, m.code);
    if (std::optional<DbError> known = knownStatementError(message))
        return *known;
    switch (rc & 0xff) {
    case SQLITE_READONLY:
        return DbError(QStringLiteral("ORA-16000: database open for read-only access"), 16000);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return DbError(
            QStringLiteral("ORA-01578: o banco de dados da planta está danificado; restaure-o de uma cópia "
                           "de segurança ou recrie-o"),
            1578);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError(
            QStringLiteral("ORA-00054: o banco de dados da planta está bloqueado por outro processo; "
                           "tente de novo em instantes"),
            54);
    case SQLITE_NOMEM:
        return DbError(QStringLiteral("ORA-04030: out of process memory"), 4030);
    case SQLITE_FULL:
        return DbError(
            QStringLiteral("ORA-01652: sem espaço em disco para a área temporária da sessão"), 1652);
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return DbError(
            QStringLiteral("ORA-01115: erro de leitura no arquivo do banco de dados da planta"), 1115);
    case SQLITE_TOOBIG:
        return DbError(QStringLiteral("ORA-01489: texto ou valor binário longo demais"), 1489);
    case SQLITE_INTERRUPT:
        return DbError(QStringLiteral("ORA-01013: user requested cancel of current operation"), 1013);
    default:
        return DbError(message, 0);
    }
}

struct InternalScope {
    explicit InternalScope(SessionState &s) : s_(s) { ++s_.internal; }
    ~InternalScope() { --s_.internal; }
    SessionState &s_;
};

Stmt prepareInternal(SessionState &s, const char *sql)
{
    sqlite3_stmt *raw = nullptr;
    const int rc = sqlite3_prepare_v2(s.db, sql, -1, &raw, nullptr);
    Stmt st(raw);
    if (rc != SQLITE_OK)
        s.fail(rc);
    return st;
}

// ---- the authorizer ------------------------------------------------------

int authorize(void *userData, int action, const char *a3, const char * /*column*/, const char *dbName,
    const char *inner)
{
    auto *s = static_cast<SessionState *>(userData);
    if (s->internal > 0)
        return SQLITE_OK;
    const QString table = QString::fromUtf8(a3 ? a3 : "").toLower();
    const QString database = QString::fromUtf8(dbName ? dbName : "");
    auto deny = [&](const QString &why, int code) {
        s->denial = why;
        s->denialCode = code;
        return SQLITE_DENY;
    };
    auto roleMissing = [&] {
        return deny(
            QStringLiteral("ORA-01031: insufficient privileges (role %1 is not enabled in this session)")
                .arg(kRole),
            1031);
    };
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ: {
        if (table.startsWith(QLatin1String("sqlite_")) || table == QLatin1String("dual"))
            return SQLITE_OK;
        if (table == QLatin1String("sys__user_companies") && inner
            && QString::fromUtf8(inner).toLower() == QLatin1String("quelm__empresas_permitidas"))
            return s->roleEnabled ? SQLITE_OK : roleMissing();
        if (table.startsWith(QLatin1String("sys__")))
            return deny(QStringLiteral("ORA-00942: table or view does not exist"), 942);
        if (database == QLatin1String("temp"))
            return SQLITE_OK;  // the session's own staging rows and helper tables
        return s->roleEnabled ? SQLITE_OK : roleMissing();
    }
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (database == QLatin1String("temp") && table == QLatin1String("quelm__clausula_in"))
            return s->roleEnabled ? SQLITE_OK : roleMissing();
        return deny(QStringLiteral("ORA-16000: database open for read-only access"), 16000);
    default:
        // DDL, PRAGMA, ATTACH and the like: statements of the plug-in never need them.
        return deny(QStringLiteral("ORA-01031: insufficient privileges"), 1031);
    }
}

// ---- session routines -----------------------------------------------------

SessionState *stateOf(sqlite3_context *c)
{
    return static_cast<SessionState *>(sqlite3_user_data(c));
}

void setNlsParameters(sqlite3_context *c, int, sqlite3_value **)
{
    stateOf(c)->context.dateFormat = "DD/MM/YYYY";
    sqlite3_result_null(c);
}

// Whether the session's login may see the company; inside the driver's own
// statements' scope.
int companyPermitted(SessionState &s, sqlite3_int64 company)
{
    InternalScope internal(s);
    return plantdb::companyPermitted(s.db, s.context.user, company);
}

// QUELM.PKG_QUELM.SET_EMPRESA: NULL clears the company and 0 stands for none
// (what a missing default company gives); any other company must be one the
// login is permitted, as the package refuses a company outside
// quelm.empresas_permitidas.
void setEmpresa(sqlite3_context *c, int, sqlite3_value **argv)
{
    SessionState *s = stateOf(c);
    sqlite3_value *v = argv[0];
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_NULL) {
        s->hasCompany = false;
        sqlite3_result_null(c);
        return;
    }
    sqlite3_int64 company = 0;
    bool whole = type == SQLITE_INTEGER;
    if (type == SQLITE_INTEGER) {
        company = sqlite3_value_int64(v);
    } else if (type == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(v);
        if (!std::isfinite(d)) {
            sqlite3_result_error(
                c, "ORA-06502: PL/SQL: numeric or value error: the company is not a number", -1);
            return;
        }
        // A company given as a float (as the host passes it) reads back whole.
        whole = d == std::floor(d) && std::fabs(d) < 9.0e15;
        if (whole)
            company = static_cast<sqlite3_int64>(d);
    } else {
        sqlite3_result_error(
            c, "ORA-06502: PL/SQL: numeric or value error: character to number conversion error", -1);
        return;
    }
    const int permitted = whole && company != 0 ? companyPermitted(*s, company) : SQLITE_ROW;
    if (permitted != SQLITE_ROW && permitted != SQLITE_DONE) {
        sqlite3_result_error(c, sqlite3_errmsg(s->db), -1);
        sqlite3_result_error_code(c, permitted);
        return;
    }
    if (!whole || permitted != SQLITE_ROW) {
        const QByteArray message
            = QStringLiteral("ORA-20001: empresa %1 não permitida para o usuário %2")
                  .arg(whole ? QString::number(company) : QString::number(sqlite3_value_double(v), 'g', 17),
                      QString::fromStdString(s->context.user))
                  .toUtf8();
        sqlite3_result_error(c, message.constData(), int(message.size()));
        return;
    }
    s->hasCompany = true;
    s->company = company;
    sqlite3_result_null(c);
}

void getEmpresa(sqlite3_context *c, int, sqlite3_value **)
{
    const SessionState *s = stateOf(c);
    if (!s->hasCompany)
        sqlite3_result_null(c);
    else
        sqlite3_result_int64(c, s->company);
}

void installRoutines(SessionState &s)
{
    struct Routine {
        const char *name;
        int args;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
    };
    static const Routine routines[] = {
        {"QUELM.SET_NLS_PARAMETERS", 0, setNlsParameters},
        {"QUELM.PKG_QUELM.SET_EMPRESA", 1, setEmpresa},
        {"QUELM.PKG_QUELM.GET_EMPRESA", 0, getEmpresa},
    };
    for (const Routine &r : routines) {
        // Session state must never be folded into a constant.
        const int rc = sqlite3_create_function_v2(
            s.db, r.name, r.args, SQLITE_UTF8, &s, r.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            s.fail(rc);
    }
    if (const int rc = installTraceabilityRoutines(s.db); rc != SQLITE_OK)
        s.fail(rc);
}

// ---- opening and logging in -----------------------------------------------

// The reasons a plant file does not open, each with its own message.
namespace refusal {

DbError notAPlant(const QString &where)
{
    return DbError(QStringLiteral("%1 não é um banco de dados da planta").arg(where));
}
DbError damaged(const QString &where, const QString &detail)
{
    return DbError(
        QStringLiteral("O banco de dados da planta está danificado (%2): %1. Restaure-o de uma cópia de "
                       "segurança ou recrie-o.")
            .arg(where, detail));
}
DbError needsRecovery(const QString &where)
{
    return DbError(
        QStringLiteral("O banco de dados da planta precisa de recuperação: %1 tem um diário de transação "
                       "pendente (%1-journal) de uma gravação interrompida. Peça ao administrador que o "
                       "abra uma vez com permissão de escrita para recuperá-lo.")
            .arg(where));
}
DbError locked(const QString &where)
{
    return DbError(
        QStringLiteral("O banco de dados da planta está bloqueado por outro processo que o está gravando: "
                       "%1. Tente de novo em instantes.")
            .arg(where));
}
DbError noPermission(const QString &where)
{
    return DbError(QStringLiteral("Sem permissão de leitura no banco de dados da planta: %1").arg(where));
}
DbError readOnlyMedia(const QString &where)
{
    return DbError(QStringLiteral(
        "O banco de dados da planta está numa mídia somente leitura e tem gravações pendentes no "
        "diário (%1-wal) que só se leem com permissão de escrita: %1. Copie a pasta da planta "
        "para um disco gravável ou peça ao administrador que a abra uma vez com escrita.")
                       .arg(where));
}
DbError unreadable(const QString &where, const QString &why)
{
    return DbError(QStringLiteral("Não foi possível ler o banco de dados da planta %1: %2").arg(where, why));
}

}  // namespace refusal

// Reads the file's 100-byte header before SQLite does, to tell a file that is
// no database at all from a database that is cut short or whose first page is
// damaged (SQLite says "not a database" for both).
QByteArray checkHeader(const QString &path, const QString &where)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.error() == QFileDevice::OpenError && !QFileInfo(path).isReadable())
            throw refusal::noPermission(where);
        throw refusal::unreadable(where, file.errorString());
    }
    const qint64 size = file.size();
    const QByteArray header = file.read(100);
    if (size > 0 && header.isEmpty())
        throw refusal::unreadable(where, file.errorString());
    static const QByteArray magic("SQLite format 3\0", 16);
    if (size == 0 || !header.startsWith(magic.left(qMin<qsizetype>(header.size(), magic.size())))
        || (header.size() < 16 && size >= 16))
        throw refusal::notAPlant(where);
    if (header.size() < 100)
        throw refusal::damaged(where, QStringLiteral("arquivo truncado"));
    auto big = [&](int at, int bytes) {
        quint32 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | quint8(header[at + i]);
        return v;
    };
    const quint32 rawPageSize = big(16, 2);
    const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        throw refusal::damaged(where, QStringLiteral("primeira página danificada"));
    // The page count in the header holds when the change counter and the
    // "version valid for" number agree.
    const qint64 pages = big(24, 4) == big(92, 4) ? qint64(big(28, 4)) : 0;
    if (size % pageSize != 0 || size < pages * pageSize)
        throw refusal::damaged(where, QStringLiteral("arquivo truncado"));
    return header;
}

// How SQLite opens the plant: read-only. A database in WAL mode wants a
// shared-memory file beside it, which nobody can make on a read-only file
// system (a disc, a read-only share or mount). With no write-ahead log
// pending there, nothing can change the file, so it is opened immutable;
// with one pending, SQLite reads it only if its shared-memory file is there.
struct PlantOpening {
    QByteArray name;
    int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    bool walOnReadOnlyMedia = false;
};

PlantOpening plantOpening(const QString &path, const QByteArray &header)
{
    PlantOpening o;
    o.name = QFile::encodeName(path);
    struct statvfs fs {};
    const bool wal = header.size() >= 20 && header[18] == 2 && header[19] == 2;
    o.walOnReadOnlyMedia = wal && ::statvfs(o.name.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
    if (!o.walOnReadOnlyMedia || QFileInfo(path + QStringLiteral("-wal")).size() > 0)
        return o;
    o.name = "file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath()).toPercentEncoding("/")
        + "?immutable=1";
    o.flags |= SQLITE_OPEN_URI;
    return o;
}

// Why the first read of the plant failed, in the plant user's words.
DbError firstReadRefusal(int rc, const QString &where, const PlantOpening &opening, sqlite3 *db)
{
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return refusal::locked(where);
    case SQLITE_READONLY:  // a hot journal a read-only connection cannot roll back
        return opening.walOnReadOnlyMedia ? refusal::readOnlyMedia(where) : refusal::needsRecovery(where);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return refusal::damaged(where, QStringLiteral("primeira página danificada"));
    case SQLITE_CANTOPEN:
        if (opening.walOnReadOnlyMedia)
            return refusal::readOnlyMedia(where);
        [[fallthrough]];
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return refusal::noPermission(where);
    default:
        return refusal::unreadable(where, QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

std::shared_ptr<SessionState> openPlantFile(const QString &path)
{
    const QString where = QDir::toNativeSeparators(path);
    if (path.isEmpty())
        throw DbError(QStringLiteral("Banco de dados da planta não informado (parâmetro Database vazio)"));
    const QFileInfo info(path);
    if (!info.exists())
        throw DbError(QStringLiteral("Banco de dados da planta não encontrado: %1").arg(where));
    if (!info.isFile())
        throw DbError(QStringLiteral("%1 não é um banco de dados da planta (não é um arquivo)").arg(where));
    if (!info.isReadable())
        throw refusal::noPermission(where);
    const PlantOpening opening = plantOpening(path, checkHeader(path, where));

    auto s = std::make_shared<SessionState>();
    // Read-only: never creates the file, never writes it, so many
    // workstations can share one. The session's staging table lives in TEMP.
    const int rc = sqlite3_open_v2(opening.name.constData(), &s->db, opening.flags, nullptr);
    if (rc != SQLITE_OK)
        throw refusal::unreadable(
            where, QString::fromUtf8(s->db ? sqlite3_errmsg(s->db) : sqlite3_errstr(rc)));
    sqlite3_extended_result_codes(s->db, 1);
    sqlite3_busy_timeout(s->db, kBusyTimeoutMs);
    sqlite3_db_config(s->db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Oracle's own limit on the columns of a result (ORA-01792).
    sqlite3_limit(s->db, SQLITE_LIMIT_COLUMN, 1000);

    // The first read of the file: page 1, under a shared lock.
    sqlite3_stmt *raw = nullptr;
    int prc = sqlite3_prepare_v2(s->db, "PRAGMA main.application_id", -1, &raw, nullptr);
    Stmt st(raw);
    sqlite3_int64 appId = 0;
    if (prc == SQLITE_OK) {
        prc = sqlite3_step(st.get());
        if (prc == SQLITE_ROW)
            appId = sqlite3_column_int64(st.get(), 0);
    }
    if (prc != SQLITE_OK && prc != SQLITE_ROW)
        throw firstReadRefusal(prc, where, opening, s->db);
    if (appId != schema::kApplicationId)
        throw refusal::notAPlant(where);
    return s;
}

// The stored password hash of a user or role (the statement selects it by its
// one key); empty for one that does not exist.
QString storedHash(SessionState &s, const char *sql, const QString &key)
{
    InternalScope internal(s);
    Stmt st = prepareInternal(s, sql);
    const QByteArray k = key.toUtf8();
    sqlite3_bind_text(st.get(), 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW)
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
    if (rc != SQLITE_DONE)
        s.fail(rc);
    return {};
}

QString roleHash(SessionState &s, const QString &role)
{
    return storedHash(s, kRoleHashSql, role);
}

void logIn(SessionState &s, const QString &user, const QString &password)
{
    const QString name = loginName(user);
    if (const auto refusal = checkLogin(name, storedHash(s, kLoginHashSql, name), password))
        throw DbError(refusal->message, refusal->code);
    s.context.user = name.toStdString();
}

// Checks the application role's password on a thread of its own while the
// login checks the user's: both checks are slow on purpose, and the role is
// enabled right after the login. It decides nothing: enabling the role checks
// the password again, and then finds the pair already verified.
class RoleCheckAhead {
public:
    RoleCheckAhead(SessionState &s, const QString &password)
    {
        if (password.isEmpty())
            return;
        const QString hash = roleHash(s, kRole);
        if (hash.isEmpty())
            return;
        try {
            check_
                = std::async(std::launch::async, [hash, password] { (void)verifyPassword(hash, password); });
        } catch (const std::system_error &) {
            // No thread to spare: the role's check runs when the role is enabled.
        }
    }
    ~RoleCheckAhead()
    {
        if (check_.valid())
            check_.wait();
    }
    RoleCheckAhead(const RoleCheckAhead &) = delete;
    RoleCheckAhead &operator=(const RoleCheckAhead &) = delete;

private:
    std::future<void> check_;
};

void enableRole(SessionState &s, const std::string &roleName, const std::string &password)
{
    const QString role = QString::fromStdString(roleName).toUpper();
    if (const auto refusal = checkRole(role, roleHash(s, role), QString::fromStdString(password)))
        throw DbError(refusal->message, refusal->code);
    // Only the application role opens the schema tables and the staging table.
    if (role == kRole)
        s.roleEnabled = true;
    s.idle.clear();
}

// ---- statements -------------------------------------------------------------

std::shared_ptr<const oracle_sql::Translation> translate(
    SessionState &s, const QString &statement, const db::Params &params = {})
{
    try {
        return s.translator->translate(statement.toStdString(), db::numberBindNames(params));
    } catch (const oracle_sql::OracleError &e) {
        throw DbError(QString::fromStdString(e.what()), e.code());
    }
}

void bindAll(SessionState &s, sqlite3_stmt *st, const oracle_sql::Translation &t, const db::Params &params)
{
    for (int i = 0; i < int(t.params.size()); ++i) {
        const QString name = QString::fromStdString(t.params[i]);
        const db::SqliteStorage v = db::sqliteStorage(name, params.value(name));
        const int idx = i + 1;
        int rc = SQLITE_OK;
        switch (v.storage) {
        case db::SqliteStorage::Class::Null:
            rc = sqlite3_bind_null(st, idx);
            break;
        case db::SqliteStorage::Class::Integer:
            rc = sqlite3_bind_int64(st, idx, v.integer);
            break;
        case db::SqliteStorage::Class::Real:
            rc = sqlite3_bind_double(st, idx, v.real);
            break;
        case db::SqliteStorage::Class::Text:
            rc = sqlite3_bind_text(st, idx, v.text.constData(), int(v.text.size()), SQLITE_TRANSIENT);
            break;
        }
        if (rc != SQLITE_OK)
            s.fail(rc);
    }
}

Stmt prepareUser(SessionState &s, const oracle_sql::Translation &t, const db::Params &params)
{
    s.checkCancelled();
    s.denial.clear();
    s.denialCode = 0;
    Stmt st = s.takeIdle(t.sql);
    if (!st) {
        sqlite3_stmt *raw = nullptr;
        const char *tail = nullptr;
        const int rc = sqlite3_prepare_v3(
            s.db, t.sql.c_str(), int(t.sql.size()), SQLITE_PREPARE_PERSISTENT, &raw, &tail);
        st.reset(raw);
        if (rc != SQLITE_OK)
            s.fail(rc);
        if (!st)
            throw DbError(QStringLiteral("ORA-00900: invalid SQL statement"), 900);
        if (tail && QString::fromUtf8(tail).trimmed().size() > 0)
            throw DbError(QStringLiteral("ORA-00933: SQL command not properly ended"), 933);
    }
    bindAll(s, st.get(), t, params);
    return st;
}

QVariant readValue(sqlite3_stmt *st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, col));
    case SQLITE_TEXT: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(st, col)));
    }
    case SQLITE_BLOB: {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(st, col));
        return QVariant(QByteArray(p, sqlite3_column_bytes(st, col)));
    }
    default:
        return {};
    }
}

class EmbeddedCursor : public db::DriverCursor {
public:
    EmbeddedCursor(std::shared_ptr<SessionState> s, std::shared_ptr<const oracle_sql::Translation> t, Stmt st)
        : state_(std::move(s)), translation_(std::move(t)), stmt_(std::move(st))
    {
        const int n = sqlite3_column_count(stmt_.get());
        const bool named = int(translation_->columns.size()) == n;
        const bool typed = int(translation_->columnTypes.size()) == n;
        for (int i = 0; i < n; ++i) {
            db::FieldDef d;
            d.name = named ? QString::fromStdString(translation_->columns[i])
                           : QString::fromUtf8(sqlite3_column_name(stmt_.get(), i));
            if (typed && !translation_->columnTypes[i].empty()) {
                d.declaredType = QString::fromStdString(translation_->columnTypes[i]);
            } else if (const char *decl = sqlite3_column_decltype(stmt_.get(), i)) {
                d.declaredType = QString::fromUtf8(decl).toUpper();
            }
            d.type = db::fieldTypeForDeclared(d.declaredType);
            defs_.append(d);
        }
    }

    ~EmbeddedCursor() override
    {
        // A statement that failed is not offered again.
        if (failed_)
            stmt_.reset();
        else
            state_->keepIdle(translation_->sql, std::move(stmt_));
    }

    QList<db::FieldDef> fields() const override { return defs_; }

    bool fetch(QList<QVariant> &row) override
    {
        if (done_)
            return false;
        if (state_->cancelled) {
            done_ = failed_ = true;
            state_->checkCancelled();
        }
        const int rc = sqlite3_step(stmt_.get());
        if (rc == SQLITE_DONE) {
            done_ = true;
            return false;
        }
        if (rc != SQLITE_ROW) {
            done_ = failed_ = true;
            state_->fail(rc);
        }
        row.resize(defs_.size());
        for (int i = 0; i < defs_.size(); ++i)
            row[i] = readValue(stmt_.get(), i);
        return true;
    }

private:
    std::shared_ptr<SessionState> state_;
    std::shared_ptr<const oracle_sql::Translation> translation_;
    Stmt stmt_;
    QList<db::FieldDef> defs_;
    bool done_ = false;
    bool failed_ = false;
};

class EmbeddedSession : public db::DriverSession {
public:
    explicit EmbeddedSession(std::shared_ptr<SessionState> s) : state_(std::move(s)) {}

    std::unique_ptr<db::DriverCursor> openCursor(const QString &statement, const db::Params &params) override
    {
        auto t = translate(*state_, statement, params);
        if (t->kind != oracle_sql::StatementKind::Query)
            throw DbError(QStringLiteral("A instrução não devolve linhas; execute-a em vez de abri-la"));
        if (state_->stagingChanged) {
            runInternal("ANALYZE temp.quelm__clausula_in");
            state_->stagingChanged = false;
        }
        Stmt st = prepareUser(*state_, *t, params);
        return std::make_unique<EmbeddedCursor>(state_, t, std::move(st));
    }

    qint64 execute(const QString &statement, const db::Params &params) override
    {
        auto t = translate(*state_, statement, params);
        if (t->kind == oracle_sql::StatementKind::SetRole) {
            state_->checkCancelled();
            enableRole(*state_, t->role, t->rolePassword);
            return 0;
        }
        Stmt st = prepareUser(*state_, *t, params);
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE)
            state_->fail(rc);
        if (t->kind != oracle_sql::StatementKind::Dml)
            return 0;
        const qint64 changed = qint64(sqlite3_changes64(state_->db));
        state_->stagingChanged
            = state_->stagingChanged || changed > 0;  // the staging table is all a user may change
        return changed;
    }

    qint64 executeBatch(const QString &statement, const std::vector<db::Params> &rows) override
    {
        auto t = translate(*state_, statement, rows.empty() ? db::Params() : rows.front());
        if (t->kind != oracle_sql::StatementKind::Dml || rows.empty())
            return db::DriverSession::executeBatch(statement, rows);
        // A savepoint rather than BEGIN: it nests in a transaction already open.
        runInternal("SAVEPOINT r20_lote");
        try {
            Stmt st = prepareUser(*state_, *t, rows.front());
            qint64 affected = 0;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (i > 0) {
                    sqlite3_reset(st.get());
                    sqlite3_clear_bindings(st.get());
                    bindAll(*state_, st.get(), *t, rows[i]);
                }
                int rc;
                while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {}
                if (rc != SQLITE_DONE)
                    state_->fail(rc);
                affected += qint64(sqlite3_changes64(state_->db));
            }
            st.reset();
            runInternal("RELEASE r20_lote");
            state_->stagingChanged = state_->stagingChanged || affected > 0;
            return affected;
        } catch (...) {
            // The rows already inserted go with the failure: all or none.
            InternalScope internal(*state_);
            sqlite3_exec(state_->db, "ROLLBACK TO r20_lote; RELEASE r20_lote", nullptr, nullptr, nullptr);
            throw;
        }
    }

    QString nativeSql(const QString &statement) override
    {
        auto t = translate(*state_, statement);
        if (t->kind == oracle_sql::StatementKind::SetRole)
            return QStringLiteral("-- SET ROLE %1 (checked by the session, never sent to SQLite)")
                .arg(QString::fromStdString(t->role));
        return QString::fromStdString(t->sql);
    }

    // SQLite stops the statement at its next step; it fails with SQLITE_INTERRUPT
    // (ORA-01013) and the connection stays usable.
    void cancel() override
    {
        state_->cancelled = true;
        sqlite3_interrupt(state_->db);
    }
    void clearCancel() override { state_->cancelled = false; }

private:
    void runInternal(const char *sql)
    {
        InternalScope internal(*state_);
        const int rc = sqlite3_exec(state_->db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            state_->fail(rc);
    }

    std::shared_ptr<SessionState> state_;
};

}  // namespace

QString EmbeddedDriver::driverId() const
{
    return QStringLiteral("Ora");
}

bool EmbeddedDriver::accepts(const db::ConnectionParams &params) const
{
    const QString database = params.value(db::ConnectionParams::Database).trimmed();
    return database.contains(QLatin1Char('/'))
        || database.endsWith(QLatin1String(".db"), Qt::CaseInsensitive);
}

std::unique_ptr<db::DriverSession> EmbeddedDriver::connect(const db::ConnectionParams &params)
{
    const QString path = params.value(db::ConnectionParams::Database).trimmed();
    auto s = openPlantFile(path);
    // Pages past the first are read from here on: damage found there is
    // reported as the file's, not as a failed statement.
    auto damaged = [&] {
        const int rc = sqlite3_errcode(s->db) & 0xff;
        return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
    };
    try {
        {
            const RoleCheckAhead roleAhead(*s, params.value(db::ConnectionParams::RolePassword));
            logIn(*s, params.value(db::ConnectionParams::UserName),
                params.value(db::ConnectionParams::Password));
        }
        InternalScope internal(*s);
        try {
            oracle_sql::installFunctions(s->db, &s->context);
        } catch (const oracle_sql::OracleError &e) {
            throw DbError(QString::fromStdString(e.what()), e.code());
        }
        installRoutines(*s);
        // The session's sorts, groupings and staging rows stay in memory:
        // written to temporary files they cost a tenth of a month report.
        const std::string setUp = "PRAGMA temp_store = MEMORY;\n" + std::string(schema::stagingTableDdl());
        char *err = nullptr;
        if (sqlite3_exec(s->db, setUp.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(s->db));
            sqlite3_free(err);
            throw DbError(QStringLiteral("Não foi possível preparar a sessão: %1").arg(msg));
        }
        try {
            s->catalog = PlantCatalog::fromDatabase(s->db);
        } catch (const std::exception &e) {
            if (damaged())
                throw;
            throw DbError(QStringLiteral("Não foi possível ler o esquema do banco de dados da planta: %1")
                              .arg(QString::fromUtf8(e.what())));
        }
    } catch (const std::exception &) {
        if (damaged())
            throw refusal::damaged(QDir::toNativeSeparators(path), QStringLiteral("páginas danificadas"));
        throw;
    }
    s->translator = std::make_unique<oracle_sql::Translator>(*s->catalog);
    sqlite3_set_authorizer(s->db, authorize, s.get());
    // A cancel that lands just before a statement's first step, where
    // sqlite3_interrupt finds nothing running, still stops it.
    sqlite3_progress_handler(
        s->db, 1000, [](void *state) { return static_cast<SessionState *>(state)->cancelled ? 1 : 0; },
        s.get());
    return std::make_unique<EmbeddedSession>(std::move(s));
}

void registerEmbeddedDriver()
{
    static const bool once = [] {
        db::DriverRegistry::instance().add(QStringLiteral("embedded"), std::make_shared<EmbeddedDriver>());
        return true;
    }();
    (void)once;
}

}  // namespace plantdb
