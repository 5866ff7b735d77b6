// The small database routines that the launch step and the report form share.
// Each runs one statement on a temporary query of the given connection (the
// session's main connection), which it frees whether the statement succeeded
// or not. A closed connection is opened by the first of them, with the full
// session set-up.
//
// Lists of values reach the report's statements through the staging table
// QUELM.CLAUSULA_IN: a writer clears its key with LimpaClausulaIn, then
// inserts the values with InsereClausulaIn. Each session sees only
// its own rows, which survive each statement's commit.
#pragma once

#include "db/tagged_value.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace db {
class Connection;
}

// The current company's logo (QUELM_FIS.EMPRESA.LOGOTIPO, a bitmap file), or
// nothing when the company has none. Never fails: a database error or bytes
// that are not a bitmap also give nothing, and then *failure (when given)
// says why, so that the caller can tell the user once.
std::optional<QImage> LogotipoEmpresa(db::Connection &connection, QString *failure = nullptr);

// The value of column in the row of table whose keyColumn equals key (bound as
// parameter "1" with the key's own type), narrowed by extraCondition when it is
// not empty. The result is the first column as text (a null column gives an
// empty text), or Null when no row matches. The names and the condition are
// fixed texts of the calling code, never text typed by a user.
db::TaggedValue BuscaCampo(db::Connection &connection, const QString &table, const QString &column,
    const QString &keyColumn, const QString &extraCondition, const db::TaggedValue &key);

// The session's current company (0 when none).
std::int32_t EmpresaAtual(db::Connection &connection);

// The server's date and time (whole seconds) as a day number: days since
// 30/12/1899 with the time of day as the fraction.
double DataHoraServidor(db::Connection &connection);

// Deletes every staging row of key. A key without rows is no error.
void LimpaClausulaIn(db::Connection &connection, std::int32_t chave);

// Inserts one staging row under key, in the column of the value's kind:
// NUMERO for 16/32-bit signed and 8-bit unsigned integers, 32/64-bit floats and
// currency; DATA for a date-time; CARACTER for text. Any other kind throws
// std::invalid_argument "Tipo de dado inválido!" before anything runs.
void InsereClausulaIn(db::Connection &connection, std::int32_t chave, const db::TaggedValue &valor);
// The same for many values, in their order: one prepared insert per column,
// bound once per value in one transaction (the values of a column go in all
// or none), so staging takes time in proportion to the values. Every value's
// kind is checked before anything runs.
void InsereClausulaIn(db::Connection &connection, std::int32_t chave, const QList<db::TaggedValue> &valores);

// The insert InsereClausulaIn runs, as sent: it binds :CHAVE and :DADOS
// (column "NUMERO", "DATA" or "CARACTER"). LimpaClausulaIn's is
// session::kLimpaClausulaIn.
QStringList InsereClausulaInLinhas(const QString &column);

// Day numbers (days since 30/12/1899, time of day as the fraction) to and
// from local date-times, as the launch step compares clocks.
double ParaDiaData(const QDateTime &dateTime);
QDateTime DeDiaData(double dayNumber);
