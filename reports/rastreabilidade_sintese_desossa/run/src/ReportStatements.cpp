/*
 * Builds the order-listing statement from its start, optional line and date clauses, and end.
 */
#include "r20/ReportStatements.h"

namespace r20 {

QStringList ordensFiltradasSql(std::int32_t lineKey, bool byProductionDate, bool bySlaughterDate)
{
    QStringList lines = kOrdensFiltradasInicio;
    // Line key 0 adds no line clause; any other key goes in quoted, e.g. 12 adds '12'.
    if (lineKey != 0)
        lines << kOrdensFiltradasLinha + QLatin1Char('\'') + QString::number(lineKey) + QLatin1Char('\'');
    if (byProductionDate)
        lines << kOrdensFiltradasDataProducao;
    if (bySlaughterDate)
        lines << kOrdensFiltradasDataAbate;
    lines << kOrdensFiltradasFim;
    return lines;
}

}  // namespace r20
