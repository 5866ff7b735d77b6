#pragma once
// The data walk: reads the main pipeline row by row, breaks groups on the
// text of their break fields, keeps the totals, runs the band events and
// walks inline sub-reports, handing each band it lays out to the paginator.
// Page headers show the row that opened their page and footers the row that
// closed their group, both kept as snapshots of the fields they print.

#include "objectlayout.h"
#include "paginator.h"

#include <memory>

namespace report {

class DataWalk final : public PageFrame {
public:
    DataWalk(Report &report, PageModel &model, Paginator::PageDone onPage);

    // Walks the whole report into the model's pages.
    void run();

    double footerHeight() override;
    std::optional<Chunk> pageHeader(const RowSource *pageRow) override;
    std::optional<Chunk> pageFooter(const RowSource *pageRow) override;

private:
    // One report or sub-report being walked: its bands and where it stands.
    struct Section {
        Band *title;
        std::vector<Group> &groups;
        Band &detail;
        Band &summary;
        RowSource &source;
        double dx;
        bool isMain;
        QString pipeline;
    };
    struct GroupState;
    void walk(const Section &s);
    void startTotals(const Section &s, std::vector<const ReportObject *> &totals);
    void walkRow(const Section &s, GroupState &state);
    void closeGroups(const Section &s, GroupState &state, std::size_t level);
    void emitBand(Band &band, const RowSource *row, double dx, int rowIndex, bool columnar = false,
        const Section *linked = nullptr);
    void emitAroundSubReport(Band &band, const Anchor &anchor, const RowSource *row, double dx, int rowIndex);
    void stamp(Chunk &c, const Band &band, int rowIndex) const;

    Report &m_report;
    ReportDefinition &m_def;
    PageModel &m_model;
    Totals m_totals;
    ObjectLayout m_layout;
    Paginator m_paginator;
    std::shared_ptr<const QStringList> m_pageFields;
    std::shared_ptr<const RowSource> m_currentPageRow;
    const RowSource *m_main = nullptr;
};

}  // namespace report
