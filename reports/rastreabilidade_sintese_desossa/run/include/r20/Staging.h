// Staging of the user's lists in QUELM.CLAUSULA_IN, shared by the parameter
// window (its pick lists leave out what is already staged) and the run.
#pragma once

#include "r20/ReportParameters.h"

#include "db/tagged_value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace db {
class Connection;
}

namespace r20 {

// The report's keys in the staging table.
enum class StagingKey : std::int32_t {
    Ordens = 1,          // production orders (NUMERO)
    TiposPeca = 2,       // quarter types 1 Traseiro, 2 Ponta de Agulha, 3 Dianteiro (NUMERO)
    Destinos = 3,        // destination codes (CARACTER)
    OrdensSemSaida = 4,  // orders with deboning weighings but no stock lot (NUMERO)
};

// The two halves of the protocol for one of the report's keys.
void LimpaChave(db::Connection &connection, StagingKey key);
void InsereValores(db::Connection &connection, StagingKey key, const QList<db::TaggedValue> &values);

// The whole staging of a run, in the system's order: the orders typed (or,
// when none is, those the filters find), destinations, quarter types and,
// when asked, the orders without output. Returns the filter flags it derived;
// the emission-date switch is left to the caller.
RunFilters InsereListas(db::Connection &connection, const ReportParameters &parameters);

// InsereOrdemProducao: clears key 1, then stages the orders box's lines, first
// to last, as 32-bit whole numbers; blank lines are skipped and a number
// already staged by this call is not staged again. A line that is not a whole
// number stops with session::InputError ("'%s' is not a valid integer value");
// the lines before it stay staged. Orders of companies the user is not
// permitted are then taken out.
void InsereOrdemProducao(db::Connection &connection, const QString &ordersText);

// InsereOrdensFiltradas: clears key 1, then stages every order with a stock
// lot on the chosen line and in the ticked date ranges of the companies the
// user is permitted.
void InsereOrdensFiltradas(db::Connection &connection, const ReportParameters &parameters);

// A destination code as the plant stores it: trimmed, in upper case.
QString destinationCode(const QString &line);
// The destinations box's codes, first to last, blank lines left out.
QStringList destinationCodes(const QString &destinationsText);

// InsereDestinos: clears key 3, then stages the destinations box's codes
// (trimmed, upper case) under it; tells whether any was staged.
bool InsereDestinos(db::Connection &connection, const QString &destinationsText);

// The first code of the destinations box that names no destination of the
// plant ("MI", the rows without one, always does); empty when all do.
QString DestinoNaoLocalizado(db::Connection &connection, const QString &destinationsText);
// ConfereDestinos: stops with session::InputError naming the first code of
// the box that names no destination of the plant ("MI", the rows without
// one, always does).
void ConfereDestinos(db::Connection &connection, const QString &destinationsText);

// InsereTiposPeca: stages the ticked quarter types (1, 2, 3) under key 2;
// tells whether any is ticked.
bool InsereTiposPeca(db::Connection &connection, const ReportParameters &parameters);

// InsereOrdensSemSaida: stages under key 4 the orders with deboning weighings
// in the filters but no stock lot, of the companies the user is permitted;
// when the orders box names orders, only those of them.
void InsereOrdensSemSaida(
    db::Connection &connection, const ReportParameters &parameters, const RunFilters &filters);

// RetiraOrdensNaoPermitidas: takes out of the orders staged under key (Ordens
// or OrdensSemSaida) those of companies the user is not permitted, so they
// never reach the report; the company set-up and the line list already
// refuse them.
void RetiraOrdensNaoPermitidas(db::Connection &connection, StagingKey key);

}  // namespace r20
