// A dataset's rows as texts, so tests compare whole rows against tables of
// expected values: numbers as written by QString::number (12 significant
// digits), dates "yyyy-MM-dd" (with the time when it is not midnight), null
// as "null".
#pragma once

#include "db/client_dataset.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

inline QString textoDe(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("null");
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("yyyy-MM-dd")) : d.toString(Qt::ISODate);
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 12);
    default:
        return v.toString();
    }
}

inline QList<QStringList> linhasDe(db::ClientDataset &ds)
{
    QList<QStringList> r;
    for (int row = 0; row < ds.recordCount(); ++row) {
        QStringList l;
        for (int c = 0; c < ds.fieldCount(); ++c)
            l.append(textoDe(ds.valueAt(row, c)));
        r.append(l);
    }
    return r;
}

inline QStringList colunasDe(const db::ClientDataset &ds)
{
    QStringList r;
    for (const db::FieldDef &d : ds.fieldDefs())
        r.append(d.name);
    return r;
}

// One column of every row, by name.
inline QStringList colunaDe(db::ClientDataset &ds, const QString &name)
{
    QStringList r;
    const int c = ds.fieldIndex(name);
    for (int row = 0; row < ds.recordCount(); ++row)
        r.append(textoDe(ds.valueAt(row, c)));
    return r;
}
