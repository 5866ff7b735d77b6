/*
 * Wraps ODBC handles and turns driver diagnostics into DbError values worded as Oracle errors.
 * diagnosticError reads the first diagnostic record and masks any password in it. It then tests
 * the SQLSTATE and text against an ordered series of conditions, and the first match decides the
 * error code. The SQLite-file and PostgreSQL mappings apply only when the session's Secrets flag
 * that dialect. check throws the resulting error for a failed return code.
 */
#include "odbc_handle.h"

#include <QRegularExpression>

#include <array>
#include <optional>

namespace db_odbc {

// On failure, h_ is left null so that reset frees nothing, and the constructor throws.
Handle::Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type)
{
    if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &h_))) {
        h_ = SQL_NULL_HANDLE;
        throw db::DbError(
            QStringLiteral("O gerenciador de drivers ODBC não conseguiu alocar um identificador"));
    }
}

void Handle::reset()
{
    // h_ is nulled as it is freed, so a second reset does nothing.
    if (h_ != SQL_NULL_HANDLE)
        SQLFreeHandle(type_, std::exchange(h_, SQLHANDLE(nullptr)));
}

// Replaces the word or quoted text after every IDENTIFIED BY with asterisks, so SET ROLE r
// IDENTIFIED BY x becomes SET ROLE r IDENTIFIED BY ********.
QString maskRolePassword(const QString &statement)
{
    static const QRegularExpression identifiedBy(QStringLiteral("(\\bIDENTIFIED\\s+BY\\s+)(\"[^\"]*\"|\\S+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = statement;
    out.replace(identifiedBy, QStringLiteral("\\1********"));
    return out;
}

namespace {

// SQLite's primary result codes, as the SQLite ODBC driver reports them.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteAuth = 23;
constexpr int kSqliteNotADatabase = 26;

// The first diagnostic record's SQLSTATE, native code and message text.
struct Diagnostic {
    QString state;
    SQLINTEGER native = 0;
    QString text;
};

Diagnostic firstDiagnostic(const Handle &h)
{
    Diagnostic d;
    // Six wide characters hold the five-character SQLSTATE and its terminator.
    std::array<SQLWCHAR, 6> state{};
    std::array<SQLWCHAR, 2048> text{};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRecW(
        h.type(), h.get(), 1, state.data(), &d.native, text.data(), SQLSMALLINT(text.size()), &length);
    // With no diagnostic record the state stays empty, and diagnosticError then reports a failure
    // with no reason.
    if (!SQL_SUCCEEDED(rc))
        return d;
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));
    d.state = QString::fromUtf16(reinterpret_cast<const char16_t *>(state.data()), 5);
    // length is the full message length, which can exceed the buffer, so it is clamped to the
    // characters actually written, less the terminator.
    const qsizetype n = std::min<qsizetype>(length, qsizetype(text.size()) - 1);
    d.text = QString::fromUtf16(reinterpret_cast<const char16_t *>(text.data()), n).trimmed();
    return d;
}

// A message that holds the password is not shown at all: masking it in
// place would show where it stood, which tells it when it is a common word.
QString masked(const QString &text, const Secrets &secrets)
{
    if (!secrets.password.isEmpty() && text.contains(secrets.password))
        return QStringLiteral("o driver respondeu com uma mensagem que contém a senha; ela não é mostrada");
    return maskRolePassword(text);
}

bool mentions(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (text.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

int oraCodeIn(const QString &text)
{
    // Takes the first ORA- code of five digits, or 0 when there is none; diagnosticError uses it
    // as the code of an otherwise unmapped message.
    static const QRegularExpression ora(QStringLiteral("ORA-(\\d{5})"));
    const auto m = ora.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// A SQLite file's conditions as the embedded driver tells them; the driver
// gives SQLite's result code as the native code.
std::optional<db::DbError> sqliteFileError(const Diagnostic &d, const QString &detail, bool connecting)
{
    // The low byte of an extended SQLite result code is its primary code, so for example
    // SQLITE_BUSY_SNAPSHOT compares equal to kSqliteBusy.
    const int rc = d.native & 0xff;
    if (rc == kSqliteBusy || rc == kSqliteLocked || mentions(d.text, {"database is locked"})) {
        return db::DbError(
            QStringLiteral("ORA-00054: o banco de dados da planta está bloqueado por outro processo que o "
                           "está gravando; tente de novo em instantes (%1)")
                .arg(detail),
            54, d.state);
    }
    if (rc == kSqliteNotADatabase || rc == kSqliteCorrupt
        || mentions(d.text, {"file is not a database", "disk image is malformed"})) {
        return db::DbError(
            QStringLiteral(
                "ORA-01578: o banco de dados da planta está danificado ou não é um banco de dados; "
                "restaure-o de uma cópia de segurança ou recrie-o (%1)")
                .arg(detail),
            1578, d.state);
    }
    // An authorization refusal is reported as read-only access.
    if (rc == kSqliteAuth || mentions(d.text, {"not authorized"}))
        return db::DbError(QStringLiteral("ORA-16000: database open for read-only access"), 16000, d.state);
    // With the driver's NoCreat a file that is not there is not created: the
    // connection fails with the driver's bare "connect failed".
    if (connecting && mentions(d.text, {"connect failed"})) {
        return db::DbError(
            QStringLiteral("ORA-12154: banco de dados da planta não encontrado ou ilegível; confira o "
                           "Database em SERVER NAME (%1)")
                .arg(detail),
            12154, d.state);
    }
    return std::nullopt;
}

// A statement's data errors on a PostgreSQL server, in Oracle's words, as
// the translated statement would have met them on Oracle.
std::optional<db::DbError> postgresqlDataError(const Diagnostic &d)
{
    struct Mapped {
        const char *state;
        int code;
        const char *text;
    };
    // Only these four SQLSTATEs are mapped; any other PostgreSQL state falls through to the
    // general cases in diagnosticError.
    static const Mapped kMapped[] = {
        {"22P02", 1722, "ORA-01722: invalid number"},
        {"22012", 1476, "ORA-01476: divisor is equal to zero"},
        {"22003", 1426, "ORA-01426: numeric overflow"},
        {"40001", 8177, "ORA-08177: can't serialize access for this transaction"},
    };
    for (const Mapped &m : kMapped)
        if (d.state == QLatin1String(m.state))
            return db::DbError(QString::fromLatin1(m.text), m.code, d.state);
    return std::nullopt;
}

}  // namespace

db::DbError diagnosticError(const Handle &h, const Secrets &secrets, bool connecting)
{
    const Diagnostic d = firstDiagnostic(h);
    if (d.state.isEmpty())
        return db::DbError(QStringLiteral("O driver ODBC falhou sem dizer o motivo"));
    // detail holds the masked state and driver text, and most messages below append it.
    const QString detail = masked(QStringLiteral("%1: %2").arg(d.state, d.text), secrets);
    const QString &s = d.state;
    // A refused login: the server's own 28xxx, or an Oracle server's ORA-01017,
    // or a driver that reports it under its connection state with the server's words.
    if (s.startsWith(QLatin1String("28")) || oraCodeIn(d.text) == 1017
        || (connecting && mentions(d.text, {"authentication failed", "password", "logon denied"}))) {
        // This test comes before every other, so a 28xxx state met while running a statement is
        // also reported as ORA-01017.
        return db::DbError(
            QStringLiteral("ORA-01017: usuário ou senha recusados pelo servidor do banco de dados (%1)")
                .arg(detail),
            1017, s);
    }
    // A driver library that the manager cannot load is reported as ORA-12154, before any dialect
    // mapping is tried.
    if (mentions(d.text, {"Can't open lib"})) {
        return db::DbError(
            QStringLiteral("ORA-12154: driver ODBC não encontrado; confira o nome do driver em SERVER NAME "
                           "e o odbcinst.ini (%1)")
                .arg(detail),
            12154, s);
    }
    // Dialect mappings are tried before the SQLSTATE classes tested below, so they take precedence
    // over them.
    if (secrets.sqliteFile) {
        if (std::optional<db::DbError> e = sqliteFileError(d, detail, connecting))
            return *e;
    }
    if (secrets.postgresql) {
        if (std::optional<db::DbError> e = postgresqlDataError(d))
            return *e;
    }
    // IM002 is the driver manager's data-source-not-found state.
    if (s == QLatin1String("IM002")) {
        return db::DbError(
            QStringLiteral("ORA-12154: fonte de dados ODBC não encontrada; confira SERVER NAME (%1)")
                .arg(detail),
            12154, s);
    }
    // HY008 is ODBC's cancelled-operation state and 57014 is PostgreSQL's query_canceled; both
    // become ORA-01013.
    if (s == QLatin1String("HY008") || s == QLatin1String("57014"))
        return db::DbError(QStringLiteral("ORA-01013: user requested cancel of current operation"), 1013, s);
    // The server answered, and said no (a database that is not there, too
    // many connections): its own words say why.
    if (connecting && mentions(d.text, {"FATAL:"})) {
        return db::DbError(
            QStringLiteral("O servidor do banco de dados recusou a conexão (%1)").arg(detail), 0, s);
    }
    // While connecting, a class 08 state or a timeout means the server was not reached. After
    // connecting, the same class is reported below as a dropped connection.
    if (connecting && (s.startsWith(QLatin1String("08")) || s == QLatin1String("HYT00"))) {
        return db::DbError(
            QStringLiteral("ORA-12541: o servidor do banco de dados não responde; confira se ele "
                           "está no ar e o endereço em SERVER NAME (%1)")
                .arg(detail),
            12541, s);
    }
    if (s.startsWith(QLatin1String("08")) || s.startsWith(QLatin1String("57P"))
        || mentions(d.text,
            {"server closed the connection", "no connection to the server", "terminating connection",
                "could not send data to server", "could not receive data from server"})) {
        return db::DbError(
            QStringLiteral("ORA-03113: a conexão com o servidor do banco de dados caiu; abra a "
                           "conexão de novo (%1)")
                .arg(detail),
            3113, s);
    }
    // Any other error keeps the driver's masked words and native code, and takes an ORA code from
    // the text when there is one, else 0.
    return db::DbError(QStringLiteral("%1 (código %2)").arg(detail).arg(d.native), oraCodeIn(d.text), s);
}

// noDataAllowed lets SQL_NO_DATA pass for calls where an empty answer is normal.
// SQL_INVALID_HANDLE throws without reading any diagnostic record.
void check(SQLRETURN rc, const Handle &h, const Secrets &secrets, bool noDataAllowed)
{
    if (SQL_SUCCEEDED(rc) || (noDataAllowed && rc == SQL_NO_DATA))
        return;
    if (rc == SQL_INVALID_HANDLE)
        throw db::DbError(QStringLiteral("Identificador ODBC inválido"));
    throw diagnosticError(h, secrets);
}

}  // namespace db_odbc
