#include "csv_output.h"

#include <QDateTime>

namespace r20sql {

QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvLine(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields)
        out << csvField(f);
    return out.join(QLatin1Char(',')) + QLatin1Char('\n');
}

QString fieldText(const db::Field &field)
{
    if (field.isNull())
        return {};
    switch (field.type()) {
    case db::FieldType::DateTime: {
        const QDateTime dt = field.asDateTime();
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
