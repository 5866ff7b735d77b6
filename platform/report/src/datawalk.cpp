/*
 * Turns the definition into laid-out chunks for the paginator. run() prepares the model and the
 * page fields, then walk() drives one Section (the main report or an inline sub-report) row by row
 * through walkRow(). walkRow() closes the groups whose keys changed, opens new headers, emits the
 * detail band and adds to the totals. Every band passes through emitBand(), which fires its events
 * before checking visibility and hands the chunk on; the paginator calls back pageHeader(),
 * pageFooter() and footerHeight() through the PageFrame base. Snapshots of fixed field lists let
 * page bands and footers print a row after the source has moved past it.
 */
#include "datawalk.h"

#include <stdexcept>

namespace report {

namespace {

// Values of a few fields of one row, kept after the source has moved on: the
// page header shows the row that opened the page, footers the row that closed the group.
class SnapshotSource final : public RowSource {
public:
    SnapshotSource(std::shared_ptr<const QStringList> fields, std::vector<QVariant> values)
        : m_fields(std::move(fields)), m_values(std::move(values))
    {}
    void first() override {}
    void next() override {}
    bool eof() const override { return false; }
    // Looks the field up by position in the shared name list. A field outside the snapshot throws
    // instead of reading as null.
    QVariant value(const QString &field) const override
    {
        const int i = m_fields->indexOf(field);
        if (i < 0)
            throw std::invalid_argument(("unknown field: " + field).toStdString());
        return m_values[static_cast<std::size_t>(i)];
    }
    // Acts as a one-row source that never reaches its end, so layout reads it like a live pipeline
    // standing on its row.
    int recordCount() const override { return 1; }
    int rowIndex() const override { return 0; }

private:
    std::shared_ptr<const QStringList> m_fields;
    std::vector<QVariant> m_values;
};

// Copies the listed fields of the source's current row. A null or exhausted source gives an
// invalid QVariant for each field. The name list is shared between snapshots, not copied.
std::shared_ptr<const RowSource> snapshotOf(
    const RowSource *src, const std::shared_ptr<const QStringList> &fields)
{
    std::vector<QVariant> values;
    values.reserve(static_cast<std::size_t>(fields->size()));
    for (const QString &f : *fields)
        values.push_back(src && !src->eof() ? src->value(f) : QVariant());
    return std::make_shared<SnapshotSource>(fields, std::move(values));
}

// Fields of the band's own pipeline that the objects print.
void collectFields(const std::vector<ReportObject> &objects, QStringList &out)
{
    for (const auto &o : objects) {
        // Only fields with no pipeline of their own are taken, because the snapshot is read from
        // the band's source. Names are de-duplicated case-insensitively, and nested children are
        // searched as well.
        if ((o.kind == ObjectKind::DataText || o.kind == ObjectKind::DataMemo) && o.pipeline.isEmpty()
            && !out.contains(o.field, Qt::CaseInsensitive))
            out << o.field;
        collectFields(o.children, out);
    }
}

void collectTotals(const std::vector<ReportObject> &objects, std::vector<const ReportObject *> &out)
{
    for (const auto &o : objects) {
        if (o.kind == ObjectKind::Total)
            out.push_back(&o);
        collectTotals(o.children, out);
    }
}

}  // namespace

// Where the walk of one section stands: the break keys, its totals, the last row.
struct DataWalk::GroupState {
    // Break-field text of each group level, outermost first; it is compared with the next row's
    // keys to find a break.
    std::vector<QString> keys;
    std::vector<const ReportObject *> totals;
    std::shared_ptr<const QStringList> footerFields;
    // The last row walked, as a snapshot of the footer and summary fields; the group footers and
    // the summary print from it.
    std::shared_ptr<const RowSource> previous;
    bool firstRow = true;
};

// The paginator gets this walk as its PageFrame. The layout shares m_totals, which is declared
// before m_layout, so it is built first.
DataWalk::DataWalk(Report &report, PageModel &model, Paginator::PageDone onPage)
    : m_report(report),
      m_def(report.definition()),
      m_model(model),
      m_layout(report, model, m_totals),
      m_paginator(m_def.page, model, *this, std::move(onPage))
{}

double DataWalk::footerHeight()
{
    return m_def.pageFooter.visible ? m_def.pageFooter.heightMm : 0;
}

std::optional<Chunk> DataWalk::pageHeader(const RowSource *pageRow)
{
    // Events run before the visibility test because a handler may hide or show the band. The left
    // margin is the band's x offset.
    m_report.fireBandEvents(m_def.pageHeader);
    if (!m_def.pageHeader.visible)
        return std::nullopt;
    return m_layout.band(m_def.pageHeader, pageRow, m_def.page.marginsMm.left());
}

std::optional<Chunk> DataWalk::pageFooter(const RowSource *pageRow)
{
    m_report.fireBandEvents(m_def.pageFooter);
    if (!m_def.pageFooter.visible)
        return std::nullopt;
    return m_layout.band(m_def.pageFooter, pageRow, m_def.page.marginsMm.left());
}

void DataWalk::stamp(Chunk &c, const Band &band, int rowIndex) const
{
    c.band = band.name;
    c.row = rowIndex;
    c.pageRow = m_currentPageRow;
}

// Generates a band of the data walk (events first: they may hide it).
void DataWalk::emitBand(
    Band &band, const RowSource *row, double dx, int rowIndex, bool columnar, const Section *linked)
{
    m_report.fireBandEvents(band);
    if (!band.visible)
        return;
    const Anchor anchor = ObjectLayout::anchorOf(band);
    if (anchor.sub) {
        emitAroundSubReport(band, anchor, row, dx, rowIndex);
        return;
    }
    Chunk c = m_layout.band(band, row, dx);
    stamp(c, band, rowIndex);
    // Columns apply only to the definition's own detail band, whatever the caller passes for other
    // bands.
    c.columnar = columnar && &band == &m_def.detail;
    if (linked && band.linksRows) {
        RowLink link;
        link.source = m_model.internLinkSource(linked->pipeline);
        link.row = rowIndex;
        // -1 marks a row of the main pipeline itself, or a walk before m_main is set. A sub-report
        // row records the main row it prints under.
        link.mainRow = linked->isMain || !m_main ? -1 : m_main->rowIndex();
        c.link = link;
    }
    m_paginator.add(std::move(c));
}

// Above the sub-report, the sub-report inline (across pages), then below its region.
void DataWalk::emitAroundSubReport(
    Band &band, const Anchor &anchor, const RowSource *row, double dx, int rowIndex)
{
    Chunk above = m_layout.partAbove(band, anchor, row, dx);
    stamp(above, band, rowIndex);
    m_paginator.add(std::move(above));

    // The pipeline is looked up by name at each occurrence and rewound by walk(), so the
    // sub-report restarts for every band instance that holds it.
    SubReportDefinition &sub = *anchor.sub->subReport;
    RowSource *subSource = m_report.pipeline(sub.pipeline);
    if (!subSource)
        throw std::invalid_argument(("pipeline not found: " + sub.pipeline).toStdString());
    // Chunks from the nested walk reach the paginator between the parts above and below, which
    // keeps them in page order; x moves by the sub-report's left edge.
    walk({&sub.title, sub.groups, sub.detail, sub.summary, *subSource, dx + anchor.sub->geometryMm.left(),
        false, sub.pipeline});

    Chunk below = m_layout.partBelow(band, anchor, row, dx);
    stamp(below, band, rowIndex);
    m_paginator.add(std::move(below));
}

void DataWalk::startTotals(const Section &s, std::vector<const ReportObject *> &totals)
{
    if (s.title)
        collectTotals(s.title->objects, totals);
    for (auto &g : s.groups) {
        collectTotals(g.header.objects, totals);
        collectTotals(g.footer.objects, totals);
    }
    collectTotals(s.detail.objects, totals);
    collectTotals(s.summary.objects, totals);
    for (auto *t : totals)
        m_totals.restart(*t);
}

// Footers of the groups from `level` inwards, innermost first; their totals restart.
void DataWalk::closeGroups(const Section &s, GroupState &state, std::size_t level)
{
    const std::size_t n = s.groups.size();
    // Counts down from n-1 to level inclusive, so inner footers print before outer ones. For
    // example, groups A, B and C with level 1 emit C's footer, then B's.
    for (std::size_t i = n; i-- > level;) {
        // The source already stands on the row that broke the group, so the footer prints from the
        // previous snapshot with the previous row index.
        emitBand(s.groups[i].footer, state.previous.get(), s.dx, s.source.rowIndex() - 1);
        if (s.groups[i].keepTogether)
            m_paginator.endKeep();
    }
    // Totals reset only after all the footers have printed, so a footer still shows its group's
    // sum.
    for (auto *t : state.totals)
        for (std::size_t i = level; i < n; ++i)
            if (t->resetGroup == s.groups[i].name)
                m_totals.restart(*t);
}

// One row: the groups it breaks, their headers, the detail band and the totals.
void DataWalk::walkRow(const Section &s, GroupState &state)
{
    RowSource &src = s.source;
    const int row = src.rowIndex();
    // The data walk has read the row ahead: pages that the closing bands of
    // the groups it breaks run onto still belong to the record printed last,
    // and their headers and footers show that one.
    std::shared_ptr<const RowSource> pageRow = s.isMain ? snapshotOf(&src, m_pageFields) : nullptr;
    const std::size_t n = s.groups.size();
    const std::vector<QString> rowKeys
        = groupKeys(s.groups, [&src](const QString &field) { return src.value(field); });
    // On the first row every level opens. After that, level is the first group whose key changed,
    // and n means no group broke.
    const std::size_t level = state.firstRow ? 0 : breakLevel(state.keys, rowKeys);
    if (!state.firstRow && level < n)
        closeGroups(s, state, level);
    // This is assigned only after closeGroups. The footers closing the old groups therefore keep
    // the old page row, although the snapshot was already taken from this row.
    if (pageRow)
        m_currentPageRow = std::move(pageRow);
    for (std::size_t i = level; i < n; ++i) {
        state.keys[i] = rowKeys[i];
        Group &g = s.groups[i];
        // The first occurrence of a group does not force a page.
        if (g.newPage && !state.firstRow)
            m_paginator.requestNewPage();
        if (g.keepTogether)
            m_paginator.beginKeep();
        emitBand(g.header, &src, s.dx, row, false, &s);
    }
    emitBand(s.detail, &src, s.dx, row, s.isMain && m_def.page.columns > 1, &s);
    for (auto *t : state.totals) {
        const QVariant v = m_layout.sourceFor(*t, &src)->value(t->field);
        // Null and invalid values are skipped. The rest are added as doubles, read through the
        // source that the total's own pipeline resolves to.
        if (v.isValid() && !v.isNull())
            m_totals.add(*t, v.toDouble());
    }
    // Taken before the loop calls next(), so a later footer sees this row.
    state.previous = snapshotOf(&src, state.footerFields);
    state.firstRow = false;
}

void DataWalk::walk(const Section &s)
{
    RowSource &src = s.source;
    // An empty source prints nothing for the section, not even its title or summary.
    src.first();
    if (src.eof())
        return;
    GroupState state;
    state.keys.resize(s.groups.size());
    startTotals(s, state.totals);
    QStringList footerFields;
    for (auto &g : s.groups)
        collectFields(g.footer.objects, footerFields);
    collectFields(s.summary.objects, footerFields);
    state.footerFields = std::make_shared<const QStringList>(footerFields);

    if (s.title) {
        // The title opens the first page, so the main report's page row is set from the first
        // record before the title is emitted.
        if (s.isMain)
            m_currentPageRow = snapshotOf(&src, m_pageFields);
        emitBand(*s.title, &src, s.dx, src.rowIndex());
    }
    for (; !src.eof(); src.next())
        walkRow(s, state);
    // After the last row every group closes, the outermost included.
    closeGroups(s, state, 0);
    emitBand(s.summary, state.previous.get(), s.dx, src.rowIndex() - 1);
}

void DataWalk::run()
{
    m_model.setPaperSize(m_def.page.pageSizeMm());
    // The handlers before printing may name the document, as they write the captions.
    m_report.fireBeforePrint();
    m_model.setDocumentName(m_def.page.documentName);
    RowSource *main = m_report.pipeline(m_def.pipeline);
    if (!main)
        throw std::invalid_argument(("pipeline not found: " + m_def.pipeline).toStdString());
    main->first();
    if (main->eof()) {
        // Nothing to print: one blank page to look at.
        m_model.setBlank(true);
        m_model.addPage();
        return;
    }
    QStringList fields;
    collectFields(m_def.pageHeader.objects, fields);
    collectFields(m_def.pageFooter.objects, fields);
    // Fields that the page header and footer print; each page-row snapshot copies only these.
    m_pageFields = std::make_shared<const QStringList>(fields);
    // Set before the walk so that links from sub-report rows can record the main row.
    m_main = main;
    walk({&m_def.title, m_def.groups, m_def.detail, m_def.summary, *main, m_def.page.marginsMm.left(), true,
        m_def.pipeline});
    m_paginator.finish();
}

}  // namespace report
