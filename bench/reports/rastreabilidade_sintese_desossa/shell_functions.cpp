// A loadable extension for the sqlite3 shell: the functions the translated
// statements call (Oracle's built-ins and the plant's traceability routines),
// so the shell runs exactly what the embedded driver runs.
//   sqlite3 plant.db '.load r20_shell_functions' ...
#include "oracle_sql/functions.h"
#include "plantdb/traceability_code.h"

#include <QDate>
#include <QString>
#include <cmath>
#include <optional>
#include <sqlite3.h>

namespace {

oracle_sql::SessionContext &context()
{
    static oracle_sql::SessionContext c = [] {
        oracle_sql::SessionContext s;
        s.user = "ADMIN";
        s.dateFormat = "DD/MM/YYYY";
        return s;
    }();
    return c;
}

std::optional<qint64> whole(sqlite3_value *v)
{
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v);
    case SQLITE_FLOAT:
        return qint64(std::llround(sqlite3_value_double(v)));
    default:
        return std::nullopt;
    }
}

void text(sqlite3_context *c, const std::optional<QString> &t)
{
    if (!t)
        return sqlite3_result_null(c);
    const QByteArray u = t->toUtf8();
    sqlite3_result_text(c, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void formata(sqlite3_context *c, int, sqlite3_value **v)
{
    QDate date;
    if (sqlite3_value_type(v[2]) == SQLITE_TEXT)
        date = QDate::fromString(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v[2]))).left(10),
            QStringLiteral("yyyy-MM-dd"));
    text(c, plantdb::formatTraceabilityCode(whole(v[0]).value_or(0), whole(v[1]), date));
}

void reformata(sqlite3_context *c, int, sqlite3_value **v)
{
    if (sqlite3_value_type(v[1]) == SQLITE_NULL)
        return sqlite3_result_null(c);
    text(c,
        plantdb::reformatTraceabilityCode(whole(v[0]).value_or(0),
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v[1])))));
}

}  // namespace

extern "C" int sqlite3_extension_init(sqlite3 *db, char **error, const sqlite3_api_routines *)
{
    try {
        oracle_sql::installFunctions(db, &context());
    } catch (const std::exception &e) {
        *error = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "QUELM_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE", 3, flags, nullptr,
        formata, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "QUELM_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE", 2, flags,
        nullptr, reformata, nullptr, nullptr, nullptr);
    return SQLITE_OK;
}
