#include "r20/ReportData.h"

#include "r20/ReportStatements.h"
#include "r20/Staging.h"

#include "FilterBinds.h"

#include "db/connection.h"
#include "session/RotinasBanco.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <algorithm>

namespace r20 {

ReportData::ReportData(db::Connection &connection)
    : connection_(connection),
      Q_LinhaProducao(connection),
      Q_Relatorio(connection),
      Q_RelEntradas(connection),
      Q_RelEntrTotalPorHabilit(connection),
      cds_LinhaProducao_(Q_LinhaProducao),
      cds_Relatorio_(Q_Relatorio),
      cds_RelEntradas_(Q_RelEntradas),
      cds_RelEntrTotalPorHabilit_(Q_RelEntrTotalPorHabilit)
{
    Q_LinhaProducao.setSql(kQ_LinhaProducao);
    Q_Relatorio.setSql(kQ_Relatorio);
    Q_RelEntradas.setSql(kQ_RelEntradas);
    Q_RelEntrTotalPorHabilit.setSql(kQ_RelEntrTotalPorHabilit);
}

void ReportData::reloadLines()
{
    cds_LinhaProducao_.close();
    cds_LinhaProducao_.open();
}

RunFilters ReportData::prepare(const ReportParameters &parameters)
{
    if (observer_.busy)
        observer_.busy(true);
    const auto idle = qScopeGuard([this] {
        if (observer_.busy)
            observer_.busy(false);
    });
    times_ = {};
    QElapsedTimer staging;
    staging.start();
    RunFilters filters = InsereListas(connection_, parameters);
    filters.ImprimiDataEmissao = readEmissionDateSwitch();
    times_.staging += std::chrono::nanoseconds(staging.nsecsElapsed());
    openMain(parameters, filters);
    reopenEntries(parameters, filters);
    return filters;
}

bool ReportData::readEmissionDateSwitch()
{
    db::Query query(connection_);
    query.setSql(kParametrosEmissao);
    query.params().set(QStringLiteral("CODIGO_EMPRESA"), decimal(EmpresaAtual(connection_)));
    query.open();
    if (query.eof())
        return false;
    const db::Field value = query.fieldByName(QStringLiteral("DATA_EMISSAO_RELATORIO"));
    return !value.isNull() && value.asDouble() == 1;
}

void ReportData::openMain(const ReportParameters &parameters, const RunFilters &filters)
{
    QElapsedTimer clock;
    clock.start();
    const auto timed
        = qScopeGuard([this, &clock] { times_.queries += std::chrono::nanoseconds(clock.nsecsElapsed()); });
    cds_Relatorio_.close();
    bindFilters(cds_Relatorio_.params(), parameters, filters);
    orders_.clear();
    cds_Relatorio_.open();
    // Rows come ordered by order, so each order's rows are contiguous.
    const int op = cds_Relatorio_.fieldIndex(QStringLiteral("OP"));
    for (int row = 0; row < cds_Relatorio_.recordCount(); ++row) {
        const double order = cds_Relatorio_.valueAt(row, op).toDouble();
        if (orders_.isEmpty() || orders_.constLast() != order)
            orders_.append(order);
    }
}

int ReportData::ordersBeforeCurrent() const
{
    if (!cds_Relatorio_.isOpen() || cds_Relatorio_.isEmpty())
        return 0;
    const double order = cds_Relatorio_.fieldByName(QStringLiteral("OP")).asDouble();
    return int(std::max<qsizetype>(orders_.indexOf(order), 0));
}

void ReportData::reopenEntries(const ReportParameters &parameters, const RunFilters &filters)
{
    if (observer_.orderStarted)
        observer_.orderStarted(ordersBeforeCurrent(), orderCount());
    QElapsedTimer clock;
    clock.start();
    const auto timed
        = qScopeGuard([this, &clock] { times_.queries += std::chrono::nanoseconds(clock.nsecsElapsed()); });
    cds_RelEntradas_.close();
    Q_RelEntradas.close();
    cds_RelEntrTotalPorHabilit_.close();
    Q_RelEntrTotalPorHabilit.close();
    bindEntries(cds_RelEntradas_.params(), parameters, filters);
    cds_RelEntradas_.open();
    bindEntries(cds_RelEntrTotalPorHabilit_.params(), parameters, filters);
    cds_RelEntrTotalPorHabilit_.open();
}

void ReportData::bindEntries(
    db::Params &p, const ReportParameters &parameters, const RunFilters &filters) const
{
    // An empty exits list binds order 0 and no date, which finds no entries.
    const bool hasRow = cds_Relatorio_.isOpen() && !cds_Relatorio_.isEmpty();
    const double order = hasRow ? cds_Relatorio_.fieldByName(QStringLiteral("OP")).asDouble() : 0;
    const QDate production
        = hasRow ? cds_Relatorio_.fieldByName(QStringLiteral("DATA_PRODUCAO")).asDateTime().date() : QDate();
    bindSection(p, parameters, filters, decimal(order), dateParameter(production));
}

void ReportData::closeMain()
{
    Q_Relatorio.close();
}

}  // namespace r20
