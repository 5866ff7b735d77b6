#pragma once

#include <QString>
#include <QVariant>

namespace search {

// The text form of a result value, as the grids show it and the pick lists return it:
// null as an empty text, dates "dd/MM/yyyy" (with the time when it is not midnight),
// fractional numbers with the locale's decimal separator.
QString valueText(const QVariant &value);

}  // namespace search
