// The statements and datasets of one R20 report window: the line list, the
// run's staging and its three report datasets (the exits and the two entries
// lists of one order), each fed through its query. The window, the band logic
// and a run without a window share one ReportData per report.
#pragma once

#include "r20/ReportParameters.h"

#include "db/client_dataset.h"
#include "db/query.h"

#include <QList>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace r20 {

class EntriesLookAhead;
struct OrderEntries;
struct OrderKey;

// What a window shows while a run works. busy(true) comes before the run's
// database work and busy(false) after it, also when it fails (the hourglass).
// orderStarted(done, total) comes before the entries of each order are
// queried (or taken from those the run kept): done orders of the total in
// cds_Relatorio. To stop the run the
// observer throws; the exception leaves before anything is queried.
struct RunObserver {
    std::function<void(bool busy)> busy;
    std::function<void(int done, int total)> orderStarted;
    // Called every few tens of milliseconds while the pages wait for an order
    // a reader still has in hand; what it throws stops the run.
    std::function<void()> waiting;
};

// Time the latest run spent in the database: staging the lists (with the
// statements that fill them), and the report's queries (the exits and each
// order's entries). For a timing report; measuring costs nothing noticeable.
struct RunTimes {
    std::chrono::nanoseconds staging{0};
    std::chrono::nanoseconds queries{0};
};

class ReportData {
public:
    explicit ReportData(db::Connection &connection);
    ~ReportData();
    ReportData(const ReportData &) = delete;
    ReportData &operator=(const ReportData &) = delete;

    // Q_LinhaProducao -> cds_LinhaProducao: the line box's list, "<Todas>" first.
    void reloadLines();
    db::ClientDataset &cds_LinhaProducao() { return cds_LinhaProducao_; }

    // The run's preparation, from the orders box to the opened datasets:
    // stages the four lists, reads the emission-date switch, opens
    // cds_Relatorio and both entries datasets for its first row, and returns
    // what it derived. Throws the error that ended it; staging rows written
    // before it stay.
    RunFilters prepare(const ReportParameters &parameters);

    // At the start of each order: re-binds both entries queries to the
    // current row of cds_Relatorio and opens both datasets again. The rows
    // come from the look-ahead when it read them already.
    void reopenEntries(const ReportParameters &parameters, const RunFilters &filters);

    // Entries read ahead: while the pages of one order are made, the entries
    // of the next few orders are read on `sessions` more sessions of the same
    // user (opened and staged as the main one), `depth` orders ahead at most,
    // so memory stays flat. 0 sessions reads every order on the main session
    // when it starts. Takes effect at the next prepare().
    void setLookAhead(int sessions, int depth = kLookAheadDepth);
    static constexpr int kLookAheadSessions = 2;
    static constexpr int kLookAheadDepth = 4;
    // Stops the reading ahead, cancelling the statements of every read
    // session at once, and closes those sessions. A run that ends (closeMain)
    // or whose observer stops it does the same.
    void stopLookAhead();
    // Read sessions open now.
    int lookAheadSessions() const;
    // Orders of the latest prepare() whose entries came read ahead.
    int ordersReadAhead() const { return ordersReadAhead_; }

    // Keeps each order's entries as the run reads them, so that a second
    // pass over the orders (the workbook after the pages) reads none again;
    // they cost the memory of every order's entries until the run ends
    // (closeMain). Takes effect at the next prepare().
    void keepEntries(bool keep) { keepEntries_ = keep; }

    db::ClientDataset &cds_Relatorio() { return cds_Relatorio_; }
    db::ClientDataset &cds_RelEntradas() { return cds_RelEntradas_; }
    db::ClientDataset &cds_RelEntrTotalPorHabilit() { return cds_RelEntrTotalPorHabilit_; }

    // Closes Q_Relatorio once the report is out, on every way out; the client
    // datasets keep their rows.
    void closeMain();

    void setObserver(RunObserver observer) { observer_ = std::move(observer); }
    // Since the start of the latest prepare().
    const RunTimes &times() const { return times_; }
    // The orders of cds_Relatorio, and how many come before the current row's.
    int orderCount() const { return int(orders_.size()); }
    int ordersBeforeCurrent() const;

private:
    bool readEmissionDateSwitch();
    void openMain(const ReportParameters &parameters, const RunFilters &filters);
    OrderKey currentKey() const;
    void startLookAhead(const ReportParameters &parameters, const RunFilters &filters);
    void queryEntries(const ReportParameters &parameters, const RunFilters &filters);
    bool restoreKept(int order);
    void keep(int order);

    db::Connection &connection_;
    db::Query Q_LinhaProducao;
    db::Query Q_Relatorio;
    db::Query Q_RelEntradas;
    db::Query Q_RelEntrTotalPorHabilit;
    db::ClientDataset cds_LinhaProducao_;
    db::ClientDataset cds_Relatorio_;
    db::ClientDataset cds_RelEntradas_;
    db::ClientDataset cds_RelEntrTotalPorHabilit_;
    QList<double> orders_;        // of cds_Relatorio, in row order
    std::vector<OrderKey> keys_;  // what binds each order's entries, in the same order
    int lookAheadSessions_ = kLookAheadSessions;
    int lookAheadDepth_ = kLookAheadDepth;
    std::unique_ptr<EntriesLookAhead> lookAhead_;
    int ordersReadAhead_ = 0;
    bool keepEntries_ = false;
    std::vector<std::unique_ptr<OrderEntries>> kept_;  // by order, when keepEntries_
    RunObserver observer_;
    RunTimes times_;
};

}  // namespace r20
