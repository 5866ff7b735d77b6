// The report's filters as its statements bind them. Every statement of the
// run takes the names it uses from this one list (names are compared without
// case), so a filter is bound the same way wherever it is read.
#pragma once

#include "r20/ReportParameters.h"

#include "db/params.h"
#include "db/tagged_value.h"
#include "db/wall_clock.h"

#include <QDate>

namespace r20 {

// A date box's date at midnight; an empty box binds null.
inline db::TaggedValue dateParameter(const QDate &date)
{
    return db::TaggedValue::fromDateTime(db::wallClock(date));
}

inline db::TaggedValue decimal(double value)
{
    return db::TaggedValue::fromFloat64(value);
}

inline db::TaggedValue flag(qint16 value)
{
    return db::TaggedValue::fromInt32(value);
}

inline void bindFilters(db::Params &p, const ReportParameters &parameters, const RunFilters &filters)
{
    p.set(QStringLiteral("ID_LINHA_PRODUCAO"), decimal(parameters.lineKey));
    p.set(QStringLiteral("DATA_INICIAL"), dateParameter(parameters.productionStart));
    p.set(QStringLiteral("DATA_FINAL"), dateParameter(parameters.productionEnd));
    p.set(QStringLiteral("FILTRAR_DATA_PRODUCAO"), flag(filters.filtrarDataProducao));
    p.set(QStringLiteral("DATA_ABATE_INICIAL"), dateParameter(parameters.slaughterStart));
    p.set(QStringLiteral("DATA_ABATE_FINAL"), dateParameter(parameters.slaughterEnd));
    p.set(QStringLiteral("FILTRAR_DATA_ABATE"), flag(filters.filtrarDataAbate));
    p.set(QStringLiteral("FILTRAR_TIPO_PECA"), flag(filters.filtrarTipoPeca));
    p.set(QStringLiteral("FILTRAR_DESTINO"), flag(filters.filtrarDestino));
    p.set(QStringLiteral("CODIGO_PRODUTO"), decimal(parameters.product));
    p.set(QStringLiteral("AGRUPA_LOTE_EUA"), flag(parameters.lotBreak ? 1 : 0));
    p.set(QStringLiteral("AGRUPAR_HABILITACAO"), decimal(parameters.totalByCertification ? 1 : 0));
}

// The entries statements: the filters, and the order and production date of
// the exits row whose section they head.
inline void bindSection(db::Params &p, const ReportParameters &parameters, const RunFilters &filters,
    const db::TaggedValue &order, const db::TaggedValue &production)
{
    bindFilters(p, parameters, filters);
    p.set(QStringLiteral("ID_TABELA_PCP"), order);
    p.set(QStringLiteral("DATA_PRODUCAO"), production);
}

}  // namespace r20
