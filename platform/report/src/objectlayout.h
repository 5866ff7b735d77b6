#pragma once
// Object layout: turns a band's visible objects, on one row of its pipeline,
// into a chunk of primitives. Memos wrap and grow, objects below a grown one
// move down with it, regions stretch to what they hold and boxes that follow
// their parent take its final height.

#include "chunk.h"
#include "report/displaymask.h"
#include "report/report.h"

#include <QHash>

#include <unordered_map>

namespace report {

class TextEngine;

// Running sums of the Total objects, kept by the data walk.
class Totals {
public:
    double value(const ReportObject &total) const
    {
        auto it = m_sums.find(&total);
        return it == m_sums.end() ? 0.0 : it->second;
    }
    void restart(const ReportObject &total) { m_sums[&total] = 0; }
    void add(const ReportObject &total, double v) { m_sums[&total] += v; }

private:
    std::unordered_map<const ReportObject *, double> m_sums;
};

// The visible sub-report that splits a band, with its design bottom.
struct Anchor {
    const ReportObject *sub = nullptr;
    double bottom = 0;
};

class ObjectLayout {
public:
    // Fonts and pictures are interned in the model the pages go to.
    ObjectLayout(const Report &report, PageModel &model, const Totals &totals);

    // The whole band on the row (its pipeline's current row, or a snapshot of it).
    Chunk band(const Band &band, const RowSource *row, double dx);

    // A band holding an inline sub-report is laid out in two parts around it:
    // what lies above the sub-report, then what lies below its region.
    static Anchor anchorOf(const Band &band);
    Chunk partAbove(const Band &band, const Anchor &anchor, const RowSource *row, double dx);
    Chunk partBelow(const Band &band, const Anchor &anchor, const RowSource *row, double dx);

    // The row source an object reads: its own pipeline, or the band's.
    RowSource *sourceFor(const ReportObject &o, const RowSource *bandRow) const;

private:
    struct Placed;
    struct RegionSpan;
    struct Settled;
    struct Grown;
    static void flatten(const std::vector<ReportObject> &objects, double dx, std::vector<Placed> &out,
        std::vector<RegionSpan> *spans, const ReportObject *region);
    double layoutObjects(std::vector<Placed> &placed, const RowSource *row, Chunk &chunk,
        const std::vector<RegionSpan> &spans);
    double placeObject(const Placed &p, double top, const RowSource *row, Chunk &chunk);
    double placeMemo(const Placed &p, double top, const RowSource *row, Chunk &chunk);
    double stretchRegionBoxes(
        const std::vector<Settled> &settled, const std::vector<RegionSpan> &spans, Chunk &chunk);
    static void stretchToBand(Chunk &chunk, double designHeight);

    int fontFor(const ReportObject &o);
    QString format(const QVariant &v, const QString &mask);
    QString textOf(const ReportObject &o, const RowSource *row);

    const Report &m_report;
    PageModel &m_model;
    const Totals &m_totals;
    TextEngine &m_text;
    QString m_today;
    std::unordered_map<const ReportObject *, std::pair<FontSpec, int>> m_fontIndex;
    QHash<QString, DisplayMask> m_masks;
};

}  // namespace report
