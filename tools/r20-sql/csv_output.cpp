/*
 * Formats one database field as a CSV cell's text, chosen by null state and type.
 */
#include "csv_output.h"

#include <QDateTime>

namespace r20sql {

QString fieldText(const db::Field &field)
{
    if (field.isNull())
        return {};
    switch (field.type()) {
    case db::FieldType::DateTime: {
        const QDateTime dt = field.asDateTime();
        // A midnight time is taken as a date alone: 05/03/2024 00:00 prints as 05/03/2024.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case db::FieldType::Blob:
        return QStringLiteral("<BLOB %1 bytes>").arg(field.asBytes().size());
    default:
        return field.asString();
    }
}

}  // namespace r20sql
