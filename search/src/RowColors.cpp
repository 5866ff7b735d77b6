#include "search/RowColors.h"

namespace search {

RowColors RowColors::forCell(bool selected, bool activeFilterShown, const QString &activeText)
{
    if (selected)
        return {Qt::white, selectionBackground()};
    if (activeFilterShown && activeText != QLatin1String("1"))
        return {Qt::red, Qt::white};
    return {Qt::black, Qt::white};
}

}  // namespace search
