#pragma once

#include <QString>
#include <QStringList>

namespace search {

// The pick lists' query text: the caller's statement wrapped as an inline view,
// then two comment lines that mark where the search line and the ordering line go.
// The commands find their place through the markers, so each replaces its own
// earlier line and keeps the other's, even after a failed run left a line behind.
class QueryText {
public:
    static inline const QString WhereMarker = QStringLiteral("/* Clausula WHERE */");
    static inline const QString OrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

    // "SELECT * FROM (" / statement / ")" / markers.
    static QStringList wrap(const QString &statement);
    // "SELECT T.*  FROM (" / statement / ") T " / markers.
    static QStringList wrapAliased(const QString &statement);

    // "ORDER BY" and the column name as a quoted identifier.
    static QString orderByLine(const QString &fieldName);

    // Replaces the search line after the WHERE marker (or puts one there),
    // leaving the ordering part as it is.
    static void setSearchLine(QStringList &lines, const QString &searchLine);

    // Drops everything from the ORDER BY marker on and writes the marker and
    // the ordering by fieldName.
    static void setOrderBy(QStringList &lines, const QString &fieldName);

    // The active-flag condition that continues the search line: active rows only,
    // inactive rows only, or an empty line when both are wanted.
    static QString activeFilterLine(const QString &activeColumn, bool active, bool inactive);

    // 0-based index of the last line containing needle, 0 when no line does.
    static int lastLineContaining(const QStringList &lines, const QString &needle);
};

}  // namespace search
