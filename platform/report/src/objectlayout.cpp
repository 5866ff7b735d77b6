#include "objectlayout.h"

#include "report/textlayout.h"

#include <algorithm>
#include <stdexcept>

namespace report {

// A visible object with its band-relative rectangle and x offset applied.
struct ObjectLayout::Placed {
    const ReportObject *object;
    QRectF rect;
    const ReportObject *region = nullptr;  // innermost enclosing region
    std::size_t order = 0;                 // position in the flattened list, before sorting
};

// A region's descendants are contiguous in the flattened list.
struct ObjectLayout::RegionSpan {
    const ReportObject *region;
    std::size_t begin, end;
};

// Where an object ended up in the chunk.
struct ObjectLayout::Settled {
    const Placed *p;
    double top, bottom;
    std::size_t item;
};

// An object that grew: what lies below its design bottom moves down with it.
struct ObjectLayout::Grown {
    double designBottom, shift, growth;
};

ObjectLayout::ObjectLayout(const Report &report, PageModel &model, const Totals &totals)
    : m_report(report),
      m_model(model),
      m_totals(totals),
      m_text(TextEngine::instance()),
      m_today(report.today().toString(report.shortDateFormat()))
{}

void ObjectLayout::flatten(const std::vector<ReportObject> &objects, double dx, std::vector<Placed> &out,
    std::vector<RegionSpan> *spans, const ReportObject *region)
{
    for (const auto &o : objects) {
        if (!o.visible)
            continue;
        if (o.kind == ObjectKind::Region) {
            const std::size_t begin = out.size();
            flatten(o.children, dx, out, spans, &o);
            if (spans)
                spans->push_back({&o, begin, out.size()});
            continue;
        }
        out.push_back({&o, o.geometryMm.translated(dx, 0), region, out.size()});
    }
}

namespace {
void findAnchor(const std::vector<ReportObject> &objects, Anchor &a)
{
    for (const auto &o : objects) {
        if (!o.visible)
            continue;
        if (o.kind == ObjectKind::Region)
            findAnchor(o.children, a);
        else if (o.kind == ObjectKind::SubReport && o.subReport
            && (!a.sub || o.geometryMm.top() < a.sub->geometryMm.top()))
            a.sub = &o;
    }
}
}  // namespace

Anchor ObjectLayout::anchorOf(const Band &band)
{
    Anchor a;
    findAnchor(band.objects, a);
    if (a.sub)
        a.bottom = a.sub->geometryMm.bottom();
    return a;
}

// Event code may change an object's font between rows: the cache remembers the font it was made for.
int ObjectLayout::fontFor(const ReportObject &o)
{
    auto it = m_fontIndex.find(&o);
    if (it != m_fontIndex.end() && it->second.first == o.font)
        return it->second.second;
    const int i = m_model.internFont(resolveFont(o.font));
    m_fontIndex[&o] = {o.font, i};
    return i;
}

QString ObjectLayout::format(const QVariant &v, const QString &mask)
{
    if (!mask.isEmpty() && v.isValid() && !v.isNull() && v.canConvert<double>()
        && v.metaType().id() != QMetaType::QString) {
        auto it = m_masks.find(mask);
        if (it == m_masks.end())
            it = m_masks.insert(mask, DisplayMask(mask));
        return it->format(v.toDouble(), m_report.locale());
    }
    return formatValue(v, mask, m_report.locale(), m_report.shortDateFormat());
}

RowSource *ObjectLayout::sourceFor(const ReportObject &o, const RowSource *bandRow) const
{
    if (!o.pipeline.isEmpty()) {
        RowSource *p = m_report.pipeline(o.pipeline);
        if (!p)
            throw std::invalid_argument(("pipeline not found: " + o.pipeline).toStdString());
        return p;
    }
    if (!bandRow)
        throw std::invalid_argument(("data object without a pipeline: " + o.name).toStdString());
    return const_cast<RowSource *>(bandRow);
}

QString ObjectLayout::textOf(const ReportObject &o, const RowSource *row)
{
    switch (o.kind) {
    case ObjectKind::Label:
    case ObjectKind::Memo:
        return o.caption;
    case ObjectKind::DataText:
    case ObjectKind::DataMemo:
        return format(sourceFor(o, row)->value(o.field), o.mask);
    case ObjectKind::Total:
        return format(QVariant(m_totals.value(o)), o.mask);
    case ObjectKind::SystemVariable:
        return o.variable == SystemVariable::Date ? m_today : QString();
    default:
        return {};
    }
}

// Word-wrapped text: one run per line; the memo is as tall as its lines need.
double ObjectLayout::placeMemo(const Placed &p, double top, const RowSource *row, Chunk &chunk)
{
    const ReportObject &o = *p.object;
    const QString t = textOf(o, row);
    const int font = fontFor(o);
    const FontSpec &f = m_model.font(font);
    const double lh = m_text.lineHeightMm(f);
    const std::vector<QString> lines = m_text.wrap(t, f, p.rect.width());
    const int n = t.isEmpty() ? 0 : static_cast<int>(lines.size());
    for (int i = 0; i < n; ++i) {
        const QString &line = lines[static_cast<std::size_t>(i)];
        if (!line.isEmpty())
            chunk.items.emplace_back(TextRun{o.name, line, font,
                QRectF(p.rect.left(), top + i * lh, p.rect.width(), lh), o.align, o.color});
    }
    return std::max(p.rect.height(), n * lh);
}

// Adds an object's primitives at `top`; returns the height it takes.
double ObjectLayout::placeObject(const Placed &p, double top, const RowSource *row, Chunk &chunk)
{
    const ReportObject &o = *p.object;
    const QRectF &r = p.rect;
    switch (o.kind) {
    case ObjectKind::Label:
    case ObjectKind::DataText:
    case ObjectKind::Total:
    case ObjectKind::SystemVariable: {
        QString t = textOf(o, row);
        t.replace(u'\n', u' ');
        const int font = fontFor(o);
        const FontSpec &f = m_model.font(font);
        const double w = o.autoSize ? m_text.widthMm(t, f) : r.width();
        if (o.kind == ObjectKind::SystemVariable && o.variable != SystemVariable::Date)
            chunk.pageVars.emplace_back(chunk.items.size(), o.variable);
        // A data text of fixed width keeps to its column. Captions are the
        // designer's own, fitted with the original fonts (the substitutes run a
        // hair wider), and totals, dates and page numbers must read in full.
        const bool clip = o.kind == ObjectKind::DataText && !o.autoSize;
        chunk.items.emplace_back(TextRun{o.name, std::move(t), font,
            QRectF(r.left(), top, w, m_text.lineHeightMm(f)), o.align, o.color, clip});
        return r.height();
    }
    case ObjectKind::Memo:
    case ObjectKind::DataMemo:
        return placeMemo(p, top, row, chunk);
    case ObjectKind::Line:
        if (r.width() < kEps)
            chunk.items.emplace_back(LineItem{
                o.name, QPointF(r.left(), top), QPointF(r.left(), top + r.height()), o.lineWidthPt, o.color});
        else
            chunk.items.emplace_back(
                LineItem{o.name, QPointF(r.left(), top), QPointF(r.right(), top), o.lineWidthPt, o.color});
        return 0;
    case ObjectKind::Box:
        chunk.items.emplace_back(
            BoxItem{o.name, QRectF(r.left(), top, r.width(), r.height()), o.color, o.outline});
        return r.height();
    case ObjectKind::Picture:
        if (!o.picture.isNull())
            chunk.items.emplace_back(ImageItem{
                o.name, QRectF(r.left(), top, r.width(), r.height()), m_model.internImage(o.picture)});
        return r.height();
    case ObjectKind::Region:
    case ObjectKind::SubReport:
        break;
    }
    return r.height();
}

// Lays out objects into a chunk, top to bottom; returns the height they need.
double ObjectLayout::layoutObjects(
    std::vector<Placed> &placed, const RowSource *row, Chunk &chunk, const std::vector<RegionSpan> &spans)
{
    std::vector<Settled> settled;
    settled.reserve(placed.size());
    std::stable_sort(placed.begin(), placed.end(),
        [](const Placed &a, const Placed &b) { return a.rect.top() < b.rect.top(); });
    std::vector<Grown> grown;
    double needed = 0;
    for (auto &p : placed) {
        double shift = 0;
        for (const auto &g : grown)
            if (g.designBottom <= p.rect.top() + kEps)
                shift = std::max(shift, g.shift + g.growth);
        const double top = p.rect.top() + shift;
        const std::size_t firstItem = chunk.items.size();
        const double height = placeObject(p, top, row, chunk);
        const ObjectKind kind = p.object->kind;
        if (kind == ObjectKind::Memo || kind == ObjectKind::DataMemo)
            grown.push_back({p.rect.bottom(), shift, height - p.rect.height()});
        needed = std::max(needed, top + height);
        settled.push_back({&p, top, top + height, firstItem});
        if (p.object->reprintOnOverflow)
            for (std::size_t i = firstItem; i < chunk.items.size(); ++i)
                chunk.repeats.push_back(i);
    }
    return std::max(needed, stretchRegionBoxes(settled, spans, chunk));
}

// Boxes that follow their parent: a region ends where its lowest content ends, keeping
// the design distance below it; a box outside any region waits for the band's height.
double ObjectLayout::stretchRegionBoxes(
    const std::vector<Settled> &settled, const std::vector<RegionSpan> &spans, Chunk &chunk)
{
    double needed = 0;
    for (const auto &s : settled) {
        const ReportObject &o = *s.p->object;
        if (o.kind != ObjectKind::Box || !o.stretchWithParent || s.item >= chunk.items.size())
            continue;
        chunk.backgrounds.push_back(s.item);
        if (!s.p->region) {
            chunk.bandStretch.push_back({s.item, s.p->rect.bottom()});
            continue;
        }
        auto span = std::find_if(
            spans.begin(), spans.end(), [&](const RegionSpan &r) { return r.region == s.p->region; });
        const double regionBottom = s.p->region->geometryMm.bottom();
        double bottom = regionBottom + (s.top - s.p->rect.top());
        if (span != spans.end())
            for (const auto &c : settled) {
                if (c.p->order < span->begin || c.p->order >= span->end
                    || c.p->object->kind == ObjectKind::Box)
                    continue;
                bottom = std::max(bottom, c.bottom + regionBottom - c.p->rect.bottom());
            }
        const double boxBottom = bottom - (regionBottom - s.p->rect.bottom());
        auto &box = std::get<BoxItem>(chunk.items[s.item]);
        box.rect.setBottom(std::max(box.rect.bottom(), boxBottom));
        needed = std::max(needed, boxBottom);
    }
    return needed;
}

// Band-level stretching boxes keep their design distance to the band's bottom.
void ObjectLayout::stretchToBand(Chunk &c, double designHeight)
{
    for (const auto &st : c.bandStretch) {
        auto &box = std::get<BoxItem>(c.items[st.item]);
        box.rect.setBottom(std::max(box.rect.bottom(), c.height - (designHeight - st.designBottom)));
    }
    c.bandStretch.clear();
}

Chunk ObjectLayout::band(const Band &band, const RowSource *row, double dx)
{
    Chunk c;
    c.band = band.name;
    std::vector<Placed> placed;
    std::vector<RegionSpan> spans;
    flatten(band.objects, dx, placed, &spans, nullptr);
    const double needed = layoutObjects(placed, row, c, spans);
    c.height = band.grows ? std::max(band.heightMm, needed) : band.heightMm;
    stretchToBand(c, band.heightMm);
    return c;
}

Chunk ObjectLayout::partAbove(const Band &band, const Anchor &anchor, const RowSource *row, double dx)
{
    std::vector<Placed> all, above;
    flatten(band.objects, dx, all, nullptr, nullptr);
    const double subTop = anchor.sub->geometryMm.top();
    for (const auto &p : all)
        if (p.object->kind != ObjectKind::SubReport && p.rect.top() < subTop - kEps)
            above.push_back(p);
    Chunk c;
    c.band = band.name;
    c.height = std::max(subTop, layoutObjects(above, row, c, {}));
    return c;
}

Chunk ObjectLayout::partBelow(const Band &band, const Anchor &anchor, const RowSource *row, double dx)
{
    std::vector<Placed> all, below;
    flatten(band.objects, dx, all, nullptr, nullptr);
    const double subTop = anchor.sub->geometryMm.top();
    for (auto &p : all) {
        if (p.object->kind == ObjectKind::SubReport || p.rect.top() < subTop - kEps)
            continue;
        // The region holding the sub-report grows as much as the sub-report does, so
        // whatever lies below keeps its design distance to the sub-report's bottom.
        p.rect.moveTop(std::max(0.0, p.rect.top() - anchor.bottom));
        below.push_back(p);
    }
    Chunk c;
    c.band = band.name;
    const double needed = layoutObjects(below, row, c, {});
    const double rest = std::max(0.0, band.heightMm - anchor.bottom);
    c.height = band.grows ? std::max(band.heightMm - anchor.bottom, needed) : rest;
    return c;
}

}  // namespace report
