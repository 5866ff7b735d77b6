#include "search/QueryText.h"

#include "search/SearchCondition.h"

namespace search {

QStringList QueryText::wrap(const QString &statement)
{
    return {QStringLiteral("SELECT * FROM ("), statement, QStringLiteral(")"), WhereMarker, OrderByMarker};
}

QStringList QueryText::wrapAliased(const QString &statement)
{
    return {
        QStringLiteral("SELECT T.*  FROM ("), statement, QStringLiteral(") T "), WhereMarker, OrderByMarker};
}

QString QueryText::orderByLine(const QString &fieldName)
{
    return QStringLiteral("ORDER BY ") + quoteIdentifier(fieldName);
}

int QueryText::lastLineContaining(const QStringList &lines, const QString &needle)
{
    int found = 0;
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(needle))
            found = i;
    return found;
}

void QueryText::setSearchLine(QStringList &lines, const QString &searchLine)
{
    const int where = lastLineContaining(lines, WhereMarker);
    const int orderBy = lastLineContaining(lines, OrderByMarker);
    // Removes the marker and the previous search line; the ORDER BY marker and
    // its ordering line stay.
    for (int n = orderBy - where; n > 0 && where < lines.size(); --n)
        lines.removeAt(where);
    const int at = qMin<int>(where, lines.size());
    lines.insert(at, WhereMarker);
    lines.insert(at + 1, searchLine);
}

void QueryText::setOrderBy(QStringList &lines, const QString &fieldName)
{
    const int orderBy = lastLineContaining(lines, OrderByMarker);
    while (lines.size() > orderBy)
        lines.removeLast();
    lines.append(OrderByMarker);
    lines.append(orderByLine(fieldName));
}

QString QueryText::activeFilterLine(const QString &activeColumn, bool active, bool inactive)
{
    if (active && !inactive)
        return QStringLiteral(" AND ") + activeColumn + QStringLiteral(" = 1 ");
    if (inactive && !active)
        return QStringLiteral(" AND ") + activeColumn + QStringLiteral(" = 0 ");
    return QString();
}

}  // namespace search
