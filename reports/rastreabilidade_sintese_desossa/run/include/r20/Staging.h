// Staging of the user's lists in QUELM.CLAUSULA_IN, shared by the parameter
// window (pick lists) and the run.
#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace r20 {

// InsereOrdemProducao: clears key 1, then stages the orders box's lines, first
// to last, as 32-bit whole numbers; blank lines are skipped and a number
// already staged by this call is not staged again. A line that is not a whole
// number stops with the conversion error ("'%s' is not a valid integer value");
// the lines before it stay staged.
void InsereOrdemProducao(db::Connection &connection, const QString &ordersText);

}  // namespace r20
