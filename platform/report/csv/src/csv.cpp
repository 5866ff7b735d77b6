#include "report/csv.h"

namespace report {

CsvDialect CsvDialect::spreadsheet()
{
    CsvDialect d;
    d.separator = QLatin1Char(';');
    d.byteOrderMark = true;
    d.guardFormulas = true;
    return d;
}

QString csvField(const QString &value, const CsvDialect &dialect, bool text)
{
    QString cell = value;
    if (text && dialect.guardFormulas && !cell.isEmpty() && QStringLiteral("=+-@").contains(cell.front()))
        cell.prepend(QLatin1Char('\''));
    if (!cell.contains(dialect.separator) && !cell.contains(QLatin1Char('"'))
        && !cell.contains(QLatin1Char('\n')) && !cell.contains(QLatin1Char('\r')))
        return cell;
    cell.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

QString csvLine(const QStringList &fields, const CsvDialect &dialect)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields)
        out << csvField(f, dialect);
    return out.join(dialect.separator) + QLatin1Char('\n');
}

QString csvStart(const CsvDialect &dialect)
{
    return dialect.byteOrderMark ? QString(QChar(0xFEFF)) : QString();
}

}  // namespace report
