/*
 * Loads the report's data: prepare stages the filter lists, opens the exits statement, and then
 * loads the entries and the totals by certification of whichever exits row is current. openMain
 * records each distinct order and its key in row order. Those keys feed an optional look-ahead
 * that reads later orders' entries on separate sessions, and reopenEntries takes rows from kept
 * copies, from that look-ahead or from a query on the main connection. Staging and query time
 * accumulate in times_, and the observer's callbacks hear the busy state, each order started and
 * any wait. prepare must run before reopenEntries; closeMain and the destructor stop the
 * look-ahead.
 */
#include "r20/ReportData.h"

#include "r20/ReportStatements.h"
#include "r20/Staging.h"

#include "EntriesLookAhead.h"
#include "FilterBinds.h"

#include "db/connection.h"
#include "session/RotinasBanco.h"
#include "session/U_Global_Library.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <algorithm>

namespace r20 {

// Each query is tied to the shared connection and each client dataset to its query; the SQL is set
// once here, so later reopens only bind parameters.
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

ReportData::~ReportData()
{
    // The look-ahead's read sessions are stopped and released with the object.
    stopLookAhead();
}

void ReportData::reloadLines()
{
    // Closing and opening again re-runs the statement, so the list reflects the database now
    // rather than the last read.
    cds_LinhaProducao_.close();
    cds_LinhaProducao_.open();
}

RunFilters ReportData::prepare(const ReportParameters &parameters)
{
    // busy(true) covers the whole preparation; the scope guard reports busy(false) on every exit,
    // a thrown error included.
    if (observer_.busy)
        observer_.busy(true);
    const auto idle = qScopeGuard([this] {
        if (observer_.busy)
            observer_.busy(false);
    });
    // Everything from a previous run goes first: the look-ahead over the old keys, kept entries,
    // times and the read-ahead count.
    stopLookAhead();
    kept_.clear();
    times_ = {};
    ordersReadAhead_ = 0;
    QElapsedTimer staging;
    staging.start();
    RunFilters filters = InsereListas(connection_, parameters);
    filters.ImprimiDataEmissao = readEmissionDateSwitch();
    times_.staging += std::chrono::nanoseconds(staging.nsecsElapsed());
    // Order matters: openMain fills keys_, which startLookAhead hands to the read sessions, and
    // leaves the first exits row current, whose entries reopenEntries then loads.
    openMain(parameters, filters);
    startLookAhead(parameters, filters);
    reopenEntries(parameters, filters);
    return filters;
}

// No parameter row for the current company, or a null value, reads as off; only a value of 1
// switches the emission date on, so 0 or 2 give false.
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
    // The guard adds the elapsed time to times_.queries even when open throws.
    const auto timed
        = qScopeGuard([this, &clock] { times_.queries += std::chrono::nanoseconds(clock.nsecsElapsed()); });
    cds_Relatorio_.close();
    bindFilters(cds_Relatorio_.params(), parameters, filters);
    orders_.clear();
    keys_.clear();
    cds_Relatorio_.open();
    // Rows come ordered by order, so each order's rows are contiguous.
    const int op = cds_Relatorio_.fieldIndex(QStringLiteral("OP"));
    // Example: an OP column of 5,5,7,7,7,9 gives orders_ {5,7,9} and three keys, each read from
    // the order's first row by moving the cursor there; setRecNo counts from 1, hence row + 1.
    for (int row = 0; row < cds_Relatorio_.recordCount(); ++row) {
        const double order = cds_Relatorio_.valueAt(row, op).toDouble();
        if (orders_.isEmpty() || orders_.constLast() != order) {
            orders_.append(order);
            cds_Relatorio_.setRecNo(row + 1);
            keys_.push_back(currentKey());
        }
    }
    // The loop moved the cursor, so it goes back to the first row, whose entries prepare loads
    // next.
    cds_Relatorio_.first();
}

OrderKey ReportData::currentKey() const
{
    // An empty exits list binds order 0 and no date, which finds no entries.
    if (!cds_Relatorio_.isOpen() || cds_Relatorio_.isEmpty())
        return {};
    return {cds_Relatorio_.fieldByName(QStringLiteral("OP")).asDouble(),
        cds_Relatorio_.fieldByName(QStringLiteral("DATA_PRODUCAO")).asDateTime().date()};
}

namespace {

// The order binds as a decimal and the production date as that day at midnight.
void bindEntries(
    db::Params &p, const ReportParameters &parameters, const RunFilters &filters, const OrderKey &key)
{
    bindSection(p, parameters, filters, decimal(key.order), dateParameter(key.production));
}

}  // namespace

void ReportData::setLookAhead(int sessions, int depth)
{
    // A negative session count means no look-ahead; the depth is at least 1.
    lookAheadSessions_ = std::max(sessions, 0);
    lookAheadDepth_ = std::max(depth, 1);
}

void ReportData::startLookAhead(const ReportParameters &parameters, const RunFilters &filters)
{
    // Look-ahead starts only when sessions are allowed and there are at least two orders.
    if (lookAheadSessions_ == 0 || keys_.size() < 2)
        return;
    // The read sessions are the user's own: the main session's settings and
    // company, the one session set-up, and the lists staged the same way.
    auto open = [settings = connection_.params(), company = double(EmpresaAtual(connection_)), parameters] {
        auto session = std::make_unique<TGlobal_Library>();
        session->DBXConnection.params() = settings;
        session->DBXConnection.open();
        session->SetEmpresa(company);
        InsereListas(session->DBXConnection, parameters);
        return session;
    };
    // The queries are local, so each dataset in `into` uses its query as provider only while
    // opening and is detached before the query goes out of scope.
    auto fetch = [parameters, filters](db::Connection &connection, const OrderKey &key, OrderEntries &into) {
        db::Query entradas(connection);
        db::Query totalPorHabilit(connection);
        entradas.setSql(kQ_RelEntradas);
        totalPorHabilit.setSql(kQ_RelEntrTotalPorHabilit);
        into.entradas.setProvider(&entradas);
        into.totalPorHabilit.setProvider(&totalPorHabilit);
        bindEntries(entradas.params(), parameters, filters, key);
        into.entradas.open();
        bindEntries(totalPorHabilit.params(), parameters, filters, key);
        into.totalPorHabilit.open();
        into.entradas.setProvider(nullptr);
        into.totalPorHabilit.setProvider(nullptr);
    };
    lookAhead_ = std::make_unique<EntriesLookAhead>(
        keys_, lookAheadSessions_, lookAheadDepth_, std::move(open), std::move(fetch));
}

void ReportData::stopLookAhead()
{
    if (lookAhead_)
        lookAhead_->stop();
    lookAhead_.reset();
}

int ReportData::lookAheadSessions() const
{
    return lookAhead_ ? lookAhead_->openSessions() : 0;
}

// The current order's index in orders_, which is how many orders come before it. An order not
// found (-1) or no open row gives 0. Example: orders_ {5,7,9} with current OP 9 gives 2.
int ReportData::ordersBeforeCurrent() const
{
    if (!cds_Relatorio_.isOpen() || cds_Relatorio_.isEmpty())
        return 0;
    const double order = cds_Relatorio_.fieldByName(QStringLiteral("OP")).asDouble();
    return int(std::max<qsizetype>(orders_.indexOf(order), 0));
}

void ReportData::reopenEntries(const ReportParameters &parameters, const RunFilters &filters)
{
    const int order = ordersBeforeCurrent();
    try {
        if (observer_.orderStarted)
            observer_.orderStarted(order, orderCount());
        // Restored rows skip the query and its timing.
        if (restoreKept(order))
            return;
        QElapsedTimer clock;
        clock.start();
        const auto timed = qScopeGuard(
            [this, &clock] { times_.queries += std::chrono::nanoseconds(clock.nsecsElapsed()); });
        queryEntries(parameters, filters);
        keep(order);
    } catch (...) {
        // A stopped or failed run leaves no read session behind.
        stopLookAhead();
        throw;
    }
}

void ReportData::queryEntries(const ReportParameters &parameters, const RunFilters &filters)
{
    // Both datasets and their queries are closed before either path fills them again.
    cds_RelEntradas_.close();
    Q_RelEntradas.close();
    cds_RelEntrTotalPorHabilit_.close();
    Q_RelEntrTotalPorHabilit.close();
    const OrderKey key = currentKey();
    // take gets the order's index and key, plus the waiting callback; an empty result falls
    // through to a query on the main connection.
    if (lookAhead_) {
        if (const std::unique_ptr<OrderEntries> ahead
            = lookAhead_->take(ordersBeforeCurrent(), key, observer_.waiting)) {
            cds_RelEntradas_.takeRows(ahead->entradas);
            cds_RelEntrTotalPorHabilit_.takeRows(ahead->totalPorHabilit);
            ++ordersReadAhead_;
            return;
        }
    }
    bindEntries(cds_RelEntradas_.params(), parameters, filters, key);
    cds_RelEntradas_.open();
    bindEntries(cds_RelEntrTotalPorHabilit_.params(), parameters, filters, key);
    cds_RelEntrTotalPorHabilit_.open();
}

// A slot past kept_'s end or still empty means nothing kept. copyRows leaves the kept rows in
// place, so the order can be restored again later.
bool ReportData::restoreKept(int order)
{
    if (order >= int(kept_.size()) || !kept_[std::size_t(order)])
        return false;
    cds_RelEntradas_.copyRows(kept_[std::size_t(order)]->entradas);
    cds_RelEntrTotalPorHabilit_.copyRows(kept_[std::size_t(order)]->totalPorHabilit);
    return true;
}

void ReportData::keep(int order)
{
    // Keeping is off unless keepEntries_ is set; kept_ is sized to the order count, so any index
    // from ordersBeforeCurrent fits.
    if (!keepEntries_ || orders_.isEmpty())
        return;
    kept_.resize(std::size_t(orders_.size()));
    auto entries = std::make_unique<OrderEntries>();
    entries->entradas.copyRows(cds_RelEntradas_);
    entries->totalPorHabilit.copyRows(cds_RelEntrTotalPorHabilit_);
    kept_[std::size_t(order)] = std::move(entries);
}

void ReportData::closeMain()
{
    // Kept rows are dropped with the look-ahead, so a later run cannot restore rows of this one.
    stopLookAhead();
    kept_.clear();
    Q_Relatorio.close();
}

}  // namespace r20
