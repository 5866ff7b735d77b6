// Staging of the user's lists in QUELM.CLAUSULA_IN, shared by the parameter
// window (pick lists) and the run. Keys: 1 production orders, 2 quarter types,
// 3 destination codes, 4 orders with weighings but no stock lot.
#pragma once

#include "r20/ReportParameters.h"

#include <QString>

#include <cstdint>

namespace db {
class Connection;
}

namespace r20 {

// InsereOrdemProducao: clears key 1, then stages the orders box's lines, first
// to last, as 32-bit whole numbers; blank lines are skipped and a number
// already staged by this call is not staged again. A line that is not a whole
// number stops with the conversion error ("'%s' is not a valid integer value");
// the lines before it stay staged. Orders of companies the user is not
// permitted are then taken out.
void InsereOrdemProducao(db::Connection &connection, const QString &ordersText);

// InsereOrdensFiltradas: when no order was typed (filtrarOrdemProducao 0),
// stages under key 1 every order with a stock lot on the chosen line and in
// the ticked date ranges of the companies the user is permitted, and sets
// filtrarOrdemProducao to 1.
void InsereOrdensFiltradas(db::Connection &connection, const ReportParameters &parameters, FormState &state);

// RetiraOrdensNaoPermitidas: takes out of the orders staged under chave (1 or
// 4) those of companies the user is not permitted, so they never reach the
// report; the company set-up and the line list already refuse them.
void RetiraOrdensNaoPermitidas(db::Connection &connection, std::int32_t chave);

// InsereDestinos: stages the destinations box's non-blank lines as typed under
// key 3; filtrarDestino tells whether any was staged.
void InsereDestinos(db::Connection &connection, const QString &destinationsText, FormState &state);

// InsereTiposPeca: stages the ticked quarter types (1, 2, 3) under key 2;
// filtrarTipoPeca tells whether any is ticked.
void InsereTiposPeca(db::Connection &connection, const ReportParameters &parameters, FormState &state);

}  // namespace r20
