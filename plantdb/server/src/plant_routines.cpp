/*
 * Provides SQLite implementations of the two traceability-code routines under their dotted Oracle
 * names, plus a lookup of whether a user may act for a company. Each routine converts its SQLite
 * arguments to Qt values, passes the work to the traceability-code formatters, and returns their
 * result as text or NULL.
 */
#include "plantdb/plant_routines.h"

#include "plantdb/traceability_code.h"

#include <QDate>
#include <QString>

#include <cmath>
#include <optional>

#include <sqlite3.h>

namespace plantdb {

namespace {

std::optional<qint64> intArg(sqlite3_value *v)
{
    // Text that looks numeric is converted as well. A float is rounded to the nearest integer, so
    // 2.5 becomes 3, and anything else yields nullopt.
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_INTEGER)
        return sqlite3_value_int64(v);
    if (type == SQLITE_FLOAT)
        return static_cast<qint64>(std::llround(sqlite3_value_double(v)));
    return std::nullopt;
}

void resultText(sqlite3_context *c, const std::optional<QString> &text)
{
    if (!text) {
        sqlite3_result_null(c);
        return;
    }
    const QByteArray utf8 = text->toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is freed when this function
    // returns.
    sqlite3_result_text(c, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void formataCodRastreabilidade(sqlite3_context *c, int, sqlite3_value **argv)
{
    const qint64 company = intArg(argv[0]).value_or(0);
    const std::optional<qint64> sif = intArg(argv[1]);
    QDate date;
    // Only a text argument gives a date, taken from its first ten characters, so a 'yyyy-MM-dd
    // hh:mm:ss' value keeps just the day. Any other type leaves the date invalid. A non-numeric
    // company becomes 0.
    if (sqlite3_value_type(argv[2]) == SQLITE_TEXT) {
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[2])));
        date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    }
    resultText(c, formatTraceabilityCode(company, sif, date));
}

void reformataCodRastreabilidade(sqlite3_context *c, int, sqlite3_value **argv)
{
    const qint64 company = intArg(argv[0]).value_or(0);
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(c);
        return;
    }
    const QString stored = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])));
    resultText(c, reformatTraceabilityCode(company, stored));
}

}  // namespace

int installTraceabilityRoutines(sqlite3 *db)
{
    // Pure functions of their arguments: SQLite may fold them into constants.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = sqlite3_create_function_v2(db, "QUELM_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE", 3, flags,
        nullptr, formataCodRastreabilidade, nullptr, nullptr, nullptr);
    // The second routine is registered only if the first succeeded, and the first failing code is
    // the one returned.
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "QUELM_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE", 2,
            flags, nullptr, reformataCodRastreabilidade, nullptr, nullptr, nullptr);
    return rc;
}

int companyPermitted(sqlite3 *db, const std::string &user, std::int64_t company)
{
    sqlite3_stmt *raw = nullptr;
    const int rc = sqlite3_prepare_v2(db,
        "SELECT 1 FROM main.sys__user_companies WHERE username = ?1 AND codigo_empresa = ?2", -1, &raw,
        nullptr);
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_bind_text(raw, 1, user.c_str(), int(user.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(raw, 2, company);
    // SQLITE_ROW means the user and company pair exists, and SQLITE_DONE means it does not.
    // Anything else is an error code. The statement is finalized before any of these is returned.
    const int step = sqlite3_step(raw);
    sqlite3_finalize(raw);
    return step;
}

}  // namespace plantdb
