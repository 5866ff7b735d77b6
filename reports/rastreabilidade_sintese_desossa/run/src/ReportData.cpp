#include "r20/ReportData.h"

#include "r20/ReportStatements.h"
#include "r20/Staging.h"

#include "DateParameter.h"

#include "db/connection.h"
#include "session/RotinasBanco.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <algorithm>

namespace r20 {

namespace {

constexpr std::int32_t kChaveOrdens = 1;
constexpr std::int32_t kChaveOrdensSemSaida = 4;

db::TaggedValue flag(qint16 value)
{
    return db::TaggedValue::fromInt32(value);
}
db::TaggedValue decimal(double value)
{
    return db::TaggedValue::fromFloat64(value);
}

// The orders box names orders unless it is blank or just "0".
bool ordersTyped(const QString &ordersText)
{
    const QString trimmed = ordersText.trimmed();
    return !trimmed.isEmpty() && trimmed != QStringLiteral("0");
}

}  // namespace

ReportData::ReportData(db::Connection &connection)
    : connection_(connection),
      Q_LinhaProducao(connection),
      Q_Relatorio(connection),
      Q_RelEntradas(connection),
      Q_RelEntrTotalPorHabilit(connection),
      Q_EntradasSemSaidas(connection),
      cds_LinhaProducao_(Q_LinhaProducao),
      cds_Relatorio_(Q_Relatorio),
      cds_RelEntradas_(Q_RelEntradas),
      cds_RelEntrTotalPorHabilit_(Q_RelEntrTotalPorHabilit)
{
    Q_LinhaProducao.setSql(kQ_LinhaProducao);
    Q_Relatorio.setSql(kQ_Relatorio);
    Q_RelEntradas.setSql(kQ_RelEntradas);
    Q_RelEntrTotalPorHabilit.setSql(kQ_RelEntrTotalPorHabilit);
    Q_EntradasSemSaidas.setSql(kQ_EntradasSemSaidas);
}

void ReportData::reloadLines()
{
    cds_LinhaProducao_.close();
    cds_LinhaProducao_.open();
}

void ReportData::prepare(const ReportParameters &parameters, FormState &state)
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
    if (ordersTyped(parameters.ordersText)) {
        InsereOrdemProducao(connection_, parameters.ordersText);
        state.filtrarOrdemProducao = 1;
    } else {
        LimpaClausulaIn(connection_, kChaveOrdens);
        state.filtrarOrdemProducao = 0;
    }
    state.ImprimiDataEmissao = readEmissionDateSwitch();
    InsereOrdensFiltradas(connection_, parameters, state);
    InsereDestinos(connection_, parameters.destinationsText, state);
    InsereTiposPeca(connection_, parameters, state);
    if (parameters.ordersWithoutOutput)
        InsereOrdensSemSaida(parameters, state);
    times_.staging += std::chrono::nanoseconds(staging.nsecsElapsed());
    openMain(parameters, state);
    reopenEntries(parameters, state);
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

void ReportData::InsereOrdensSemSaida(const ReportParameters &parameters, const FormState &state)
{
    Q_EntradasSemSaidas.close();
    db::Params &p = Q_EntradasSemSaidas.params();
    p.set(QStringLiteral("ID_LINHA_PRODUCAO"), decimal(parameters.lineKey));
    p.set(QStringLiteral("FILTRAR_DATA_ABATE"), flag(state.filtrarDataAbate));
    p.set(QStringLiteral("DATA_ABATE_INICIAL"), dateParameter(parameters.slaughterStart));
    p.set(QStringLiteral("DATA_ABATE_FINAL"), dateParameter(parameters.slaughterEnd));
    p.set(QStringLiteral("CODIGO_PRODUTO"), decimal(parameters.product));
    p.set(QStringLiteral("DATA_INICIAL"), dateParameter(parameters.productionStart));
    p.set(QStringLiteral("DATA_FINAL"), dateParameter(parameters.productionEnd));
    Q_EntradasSemSaidas.open();
    QList<db::TaggedValue> orders;
    for (; !Q_EntradasSemSaidas.eof(); Q_EntradasSemSaidas.next())
        orders.append(decimal(Q_EntradasSemSaidas.fieldByName(QStringLiteral("OP")).asDouble()));
    Q_EntradasSemSaidas.close();
    LimpaClausulaIn(connection_, kChaveOrdensSemSaida);
    InsereClausulaIn(connection_, kChaveOrdensSemSaida, orders);
    RetiraOrdensNaoPermitidas(connection_, kChaveOrdensSemSaida);
}

void ReportData::openMain(const ReportParameters &parameters, const FormState &state)
{
    QElapsedTimer clock;
    clock.start();
    const auto timed
        = qScopeGuard([this, &clock] { times_.queries += std::chrono::nanoseconds(clock.nsecsElapsed()); });
    cds_Relatorio_.close();
    db::Params &p = cds_Relatorio_.params();
    p.set(QStringLiteral("DATA_INICIAL"), dateParameter(parameters.productionStart));
    p.set(QStringLiteral("DATA_FINAL"), dateParameter(parameters.productionEnd));
    p.set(QStringLiteral("ID_LINHA_PRODUCAO"), decimal(parameters.lineKey));
    p.set(QStringLiteral("filtrar_data_producao"), flag(state.filtrarDataProducao));
    p.set(QStringLiteral("data_abate_inicial"), dateParameter(parameters.slaughterStart));
    p.set(QStringLiteral("data_abate_final"), dateParameter(parameters.slaughterEnd));
    p.set(QStringLiteral("filtrar_tipo_peca"), flag(state.filtrarTipoPeca));
    p.set(QStringLiteral("filtrar_destino"), flag(state.filtrarDestino));
    p.set(QStringLiteral("filtrar_data_abate"), flag(state.filtrarDataAbate));
    p.set(QStringLiteral("CODIGO_PRODUTO"), decimal(parameters.product));
    p.set(QStringLiteral("AGRUPA_LOTE_EUA"), flag(parameters.lotBreak ? 1 : 0));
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

void ReportData::reopenEntries(const ReportParameters &parameters, const FormState &state)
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
    bindEntries(cds_RelEntradas_.params(), parameters, state);
    cds_RelEntradas_.open();
    bindEntries(cds_RelEntrTotalPorHabilit_.params(), parameters, state);
    cds_RelEntrTotalPorHabilit_.open();
}

void ReportData::bindEntries(db::Params &p, const ReportParameters &parameters, const FormState &state) const
{
    // An empty exits list binds order 0 and no date, which finds no entries.
    const bool hasRow = cds_Relatorio_.isOpen() && !cds_Relatorio_.isEmpty();
    const double order = hasRow ? cds_Relatorio_.fieldByName(QStringLiteral("OP")).asDouble() : 0;
    const QDate production
        = hasRow ? cds_Relatorio_.fieldByName(QStringLiteral("DATA_PRODUCAO")).asDateTime().date() : QDate();
    p.set(QStringLiteral("ID_LINHA_PRODUCAO"), decimal(parameters.lineKey));
    p.set(QStringLiteral("AGRUPAR_HABILITACAO"), decimal(parameters.totalByCertification ? 1 : 0));
    p.set(QStringLiteral("FILTRAR_DATA_ABATE"), flag(state.filtrarDataAbate));
    p.set(QStringLiteral("DATA_ABATE_INICIAL"), dateParameter(parameters.slaughterStart));
    p.set(QStringLiteral("DATA_ABATE_FINAL"), dateParameter(parameters.slaughterEnd));
    p.set(QStringLiteral("FILTRAR_DESTINO"), flag(state.filtrarDestino));
    p.set(QStringLiteral("ID_TABELA_PCP"), decimal(order));
    p.set(QStringLiteral("DATA_PRODUCAO"), dateParameter(production));
    p.set(QStringLiteral("CODIGO_PRODUTO"), decimal(parameters.product));
}

void ReportData::closeMain()
{
    Q_Relatorio.close();
}

}  // namespace r20
