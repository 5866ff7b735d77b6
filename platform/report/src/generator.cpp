#include "generator.h"

#include "report/displaymask.h"
#include "report/textlayout.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace report {

namespace {

constexpr double kEps = 0.001;

// Values of a few fields of one row, kept after the source has moved on: the
// page header shows the row that opened the page, footers the row that closed the group.
class SnapshotSource final : public RowSource {
public:
    SnapshotSource(std::shared_ptr<const QStringList> fields, std::vector<QVariant> values)
        : m_fields(std::move(fields)), m_values(std::move(values)) {}
    void first() override {}
    void next() override {}
    bool eof() const override { return false; }
    QVariant value(const QString& field) const override
    {
        const int i = m_fields->indexOf(field);
        if (i < 0)
            throw std::invalid_argument(("unknown field: " + field).toStdString());
        return m_values[static_cast<std::size_t>(i)];
    }
    int recordCount() const override { return 1; }
    int rowIndex() const override { return 0; }

private:
    std::shared_ptr<const QStringList> m_fields;
    std::vector<QVariant> m_values;
};

std::shared_ptr<const RowSource> snapshotOf(RowSource* src, const std::shared_ptr<const QStringList>& fields)
{
    std::vector<QVariant> values;
    values.reserve(static_cast<std::size_t>(fields->size()));
    for (const QString& f : *fields)
        values.push_back(src && !src->eof() ? src->value(f) : QVariant());
    return std::make_shared<SnapshotSource>(fields, std::move(values));
}

void collectFields(const std::vector<ReportObject>& objects, QStringList& out)
{
    for (const auto& o : objects) {
        if ((o.kind == ObjectKind::DataText || o.kind == ObjectKind::DataMemo) && o.pipeline.isEmpty()
            && !out.contains(o.field, Qt::CaseInsensitive))
            out << o.field;
        collectFields(o.children, out);
    }
}

void collectTotals(const std::vector<ReportObject>& objects, std::vector<const ReportObject*>& out)
{
    for (const auto& o : objects) {
        if (o.kind == ObjectKind::Total)
            out.push_back(&o);
        collectTotals(o.children, out);
    }
}

// A box that follows its parent's growth; its height is settled once the parent's is known.
struct Stretch {
    std::size_t item;      // index in Chunk::items
    double designBottom;   // the box's design bottom in the band
};

struct Chunk {
    QString band;
    int row = -1;
    double height = 0;
    bool newPageBefore = false;
    std::vector<Primitive> items;                       // y from the chunk's top
    std::vector<std::pair<std::size_t, SystemVariable>> pageVars;
    std::shared_ptr<const RowSource> pageRow;           // row shown by the page header
    std::vector<Stretch> bandStretch;                   // boxes that follow the band's height
    std::vector<std::size_t> backgrounds;               // stretching boxes: cut at a page break, drawn again after it
    std::vector<std::size_t> repeats;                   // printed again on the band's continuation
    bool columnar = false;                              // a main detail band laid out in page columns
};

// Flattened visible object with its band-relative rectangle and x offset applied.
struct Placed {
    const ReportObject* object;
    QRectF rect;
    const ReportObject* region = nullptr; // innermost enclosing region
    std::size_t order = 0;                // position in the flattened list, before sorting
};

// A region's descendants are contiguous in the flattened list.
struct RegionSpan {
    const ReportObject* region;
    std::size_t begin, end;
};

void flatten(const std::vector<ReportObject>& objects, double dx, std::vector<Placed>& out,
             std::vector<RegionSpan>* spans = nullptr, const ReportObject* region = nullptr)
{
    for (const auto& o : objects) {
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

// The visible sub-report that splits a band, with the bottom of its region.
struct Anchor {
    const ReportObject* sub = nullptr;
    double bottom = 0;
};

void findAnchor(const std::vector<ReportObject>& objects, const ReportObject* region, Anchor& a)
{
    for (const auto& o : objects) {
        if (!o.visible)
            continue;
        if (o.kind == ObjectKind::Region)
            findAnchor(o.children, &o, a);
        else if (o.kind == ObjectKind::SubReport && o.subReport
                 && (!a.sub || o.geometryMm.top() < a.sub->geometryMm.top())) {
            a.sub = &o;
            a.bottom = region ? region->geometryMm.bottom() : o.geometryMm.bottom();
        }
    }
}

} // namespace

struct Generator::Impl {
    Report& report;
    ReportDefinition& def;
    PageDone onPage;
    std::unique_ptr<PageModel> model = std::make_unique<PageModel>();
    TextEngine& text = TextEngine::instance();
    std::unordered_map<const ReportObject*, std::pair<FontSpec, int>> fontIndex;
    QHash<QString, DisplayMask> masks;
    std::unordered_map<const ReportObject*, double> sums;
    std::shared_ptr<const QStringList> pageFields;
    std::shared_ptr<const RowSource> currentPageRow;
    QString today;

    // Pagination state.
    Page* page = nullptr;
    double y = 0;
    double bodyBottom = 0;
    bool bodyEmpty = true;
    std::shared_ptr<const RowSource> pageRow;
    int keepDepth = 0;
    std::vector<Chunk> kept;
    bool pendingNewPage = false;
    std::vector<std::pair<std::size_t, int>> pageCountRuns; // (page index, item) patched at the end
    bool detailInColumns = false;
    int column = 0;            // next page column of the current row of detail bands; 0: a new row
    double columnRowTop = 0;   // top of the current row of detail bands

    Impl(Report& r, PageDone cb) : report(r), def(r.m_definition), onPage(std::move(cb)) {}

    // ---- objects -------------------------------------------------------

    // Event code may change an object's font between rows: the cache remembers the font it was made for.
    int fontFor(const ReportObject& o)
    {
        auto it = fontIndex.find(&o);
        if (it != fontIndex.end() && it->second.first == o.font)
            return it->second.second;
        const int i = model->internFont(resolveFont(o.font));
        fontIndex[&o] = {o.font, i};
        return i;
    }

    QString format(const QVariant& v, const QString& mask)
    {
        if (!mask.isEmpty() && v.isValid() && !v.isNull() && v.canConvert<double>()
            && v.metaType().id() != QMetaType::QString) {
            auto it = masks.find(mask);
            if (it == masks.end())
                it = masks.insert(mask, DisplayMask(mask));
            return it->format(v.toDouble(), report.m_locale);
        }
        return formatValue(v, mask, report.m_locale, report.m_shortDate);
    }

    RowSource* sourceFor(const ReportObject& o, const RowSource* bandSource)
    {
        if (!o.pipeline.isEmpty()) {
            RowSource* p = report.pipeline(o.pipeline);
            if (!p)
                throw std::invalid_argument(("pipeline not found: " + o.pipeline).toStdString());
            return p;
        }
        if (!bandSource)
            throw std::invalid_argument(("data object without a pipeline: " + o.name).toStdString());
        return const_cast<RowSource*>(bandSource);
    }

    QString textOf(const ReportObject& o, const RowSource* src)
    {
        switch (o.kind) {
        case ObjectKind::Label:
        case ObjectKind::Memo:
            return o.caption;
        case ObjectKind::DataText:
        case ObjectKind::DataMemo:
            return format(sourceFor(o, src)->value(o.field), o.mask);
        case ObjectKind::Total: {
            auto it = sums.find(&o);
            return format(QVariant(it == sums.end() ? 0.0 : it->second), o.mask);
        }
        case ObjectKind::SystemVariable:
            return o.variable == SystemVariable::Date ? today : QString();
        default:
            return {};
        }
    }

    // Lays out objects into a chunk; returns the height they need.
    double layoutObjects(std::vector<Placed>& placed, const RowSource* src, double yOffset, Chunk& chunk,
                         const std::vector<RegionSpan>& spans = {})
    {
        struct Settled { const Placed* p; double top, bottom; std::size_t item; };
        std::vector<Settled> settled;
        settled.reserve(placed.size());
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            return a.rect.top() < b.rect.top();
        });
        struct Grown { double designBottom, shift, growth; };
        std::vector<Grown> grown;
        double needed = 0;
        for (auto& p : placed) {
            const ReportObject& o = *p.object;
            double shift = 0;
            for (const auto& g : grown)
                if (g.designBottom <= p.rect.top() + kEps)
                    shift = std::max(shift, g.shift + g.growth);
            const double top = p.rect.top() + shift + yOffset;
            double height = p.rect.height();
            const std::size_t firstItem = chunk.items.size();
            switch (o.kind) {
            case ObjectKind::Label:
            case ObjectKind::DataText:
            case ObjectKind::Total:
            case ObjectKind::SystemVariable: {
                QString t = textOf(o, src);
                t.replace(u'\n', u' ');
                const int font = fontFor(o);
                const FontSpec& f = model->font(font);
                double w = p.rect.width();
                if (o.autoSize)
                    w = text.widthMm(t, f);
                TextRun run{o.name, std::move(t), font, QRectF(p.rect.left(), top, w, text.lineHeightMm(f)), o.align, o.color};
                if (o.kind == ObjectKind::SystemVariable && o.variable != SystemVariable::Date)
                    chunk.pageVars.emplace_back(chunk.items.size(), o.variable);
                chunk.items.emplace_back(std::move(run));
                break;
            }
            case ObjectKind::Memo:
            case ObjectKind::DataMemo: {
                const QString t = textOf(o, src);
                const int font = fontFor(o);
                const FontSpec& f = model->font(font);
                const double lh = text.lineHeightMm(f);
                const std::vector<QString> lines = text.wrap(t, f, p.rect.width());
                const int n = t.isEmpty() ? 0 : static_cast<int>(lines.size());
                for (int i = 0; i < n; ++i) {
                    if (lines[static_cast<std::size_t>(i)].isEmpty())
                        continue;
                    chunk.items.emplace_back(TextRun{o.name, lines[static_cast<std::size_t>(i)], font,
                                                     QRectF(p.rect.left(), top + i * lh, p.rect.width(), lh), o.align, o.color});
                }
                height = std::max(height, n * lh);
                grown.push_back({p.rect.bottom(), shift, height - p.rect.height()});
                break;
            }
            case ObjectKind::Line: {
                const QRectF& r = p.rect;
                if (r.width() < kEps)
                    chunk.items.emplace_back(LineItem{o.name, QPointF(r.left(), top), QPointF(r.left(), top + r.height()), o.lineWidthPt, o.color});
                else
                    chunk.items.emplace_back(LineItem{o.name, QPointF(r.left(), top), QPointF(r.right(), top), o.lineWidthPt, o.color});
                height = 0;
                break;
            }
            case ObjectKind::Box:
                chunk.items.emplace_back(BoxItem{o.name, QRectF(p.rect.left(), top, p.rect.width(), p.rect.height()), o.color, o.outline});
                break;
            case ObjectKind::Picture:
                if (!o.picture.isNull())
                    chunk.items.emplace_back(ImageItem{o.name, QRectF(p.rect.left(), top, p.rect.width(), p.rect.height()), model->internImage(o.picture)});
                break;
            case ObjectKind::Region:
            case ObjectKind::SubReport:
                break;
            }
            needed = std::max(needed, top - yOffset + height);
            settled.push_back({&p, top, top + height, firstItem});
            if (o.reprintOnOverflow)
                for (std::size_t i = firstItem; i < chunk.items.size(); ++i)
                    chunk.repeats.push_back(i);
        }
        // Boxes that follow their parent: a region ends where its lowest content ends, keeping
        // the design distance below it; a box outside any region waits for the band's height.
        for (const auto& s : settled) {
            const ReportObject& o = *s.p->object;
            if (o.kind != ObjectKind::Box || !o.stretchWithParent || s.item >= chunk.items.size())
                continue;
            chunk.backgrounds.push_back(s.item);
            if (!s.p->region) {
                chunk.bandStretch.push_back({s.item, s.p->rect.bottom()});
                continue;
            }
            auto span = std::find_if(spans.begin(), spans.end(), [&](const RegionSpan& r) { return r.region == s.p->region; });
            const double regionBottom = s.p->region->geometryMm.bottom();
            double bottom = regionBottom + (s.top - yOffset - s.p->rect.top()) + yOffset;
            if (span != spans.end())
                for (const auto& c : settled) {
                    if (c.p->order < span->begin || c.p->order >= span->end || c.p->object->kind == ObjectKind::Box)
                        continue;
                    bottom = std::max(bottom, c.bottom + regionBottom - c.p->rect.bottom());
                }
            const double boxBottom = bottom - (regionBottom - s.p->rect.bottom());
            auto& box = std::get<BoxItem>(chunk.items[s.item]);
            box.rect.setBottom(std::max(box.rect.bottom(), boxBottom));
            needed = std::max(needed, boxBottom - yOffset);
        }
        return needed;
    }

    // Band-level stretching boxes keep their design distance to the band's bottom.
    static void stretchToBand(Chunk& c, double designHeight)
    {
        for (const auto& st : c.bandStretch) {
            auto& box = std::get<BoxItem>(c.items[st.item]);
            box.rect.setBottom(std::max(box.rect.bottom(), c.height - (designHeight - st.designBottom)));
        }
        c.bandStretch.clear();
    }

    void fireEvents(Band& band)
    {
        if (auto it = report.m_beforeGenerate.find(band.name); it != report.m_beforeGenerate.end() && it->second)
            it->second(report, band);
        if (auto it = report.m_bandBeforePrint.find(band.name); it != report.m_bandBeforePrint.end() && it->second)
            it->second(report, band);
    }

    Chunk layoutBand(Band& band, const RowSource* src, double dx, int row)
    {
        Chunk c;
        c.band = band.name;
        c.row = row;
        c.pageRow = currentPageRow;
        std::vector<Placed> placed;
        std::vector<RegionSpan> spans;
        flatten(band.objects, dx, placed, &spans);
        const double needed = layoutObjects(placed, src, 0, c, spans);
        c.height = band.grows ? std::max(band.heightMm, needed) : band.heightMm;
        stretchToBand(c, band.heightMm);
        return c;
    }

    // Generates a band of the data walk (events first: they may hide it).
    void emitBand(Band& band, RowSource* src, double dx, int row)
    {
        fireEvents(band);
        if (!band.visible)
            return;
        Anchor anchor;
        findAnchor(band.objects, nullptr, anchor);
        if (!anchor.sub) {
            Chunk c = layoutBand(band, src, dx, row);
            c.columnar = detailInColumns && &band == &def.detail;
            add(std::move(c));
            return;
        }
        // Split around the sub-report: above it, the sub-report inline, below its region.
        std::vector<Placed> all;
        flatten(band.objects, dx, all);
        std::vector<Placed> above, below;
        const double subTop = anchor.sub->geometryMm.top();
        for (const auto& p : all) {
            if (p.object == anchor.sub || p.object->kind == ObjectKind::SubReport)
                continue;
            (p.rect.top() < subTop - kEps ? above : below).push_back(p);
        }
        Chunk pre;
        pre.band = band.name;
        pre.row = row;
        pre.pageRow = currentPageRow;
        pre.height = std::max(subTop, layoutObjects(above, src, 0, pre));
        add(std::move(pre));

        SubReportDefinition& sub = *anchor.sub->subReport;
        RowSource* subSrc = report.pipeline(sub.pipeline);
        if (!subSrc)
            throw std::invalid_argument(("pipeline not found: " + sub.pipeline).toStdString());
        walk(&sub.title, sub.groups, sub.detail, sub.summary, *subSrc, dx + anchor.sub->geometryMm.left(), false);

        Chunk post;
        post.band = band.name;
        post.row = row;
        post.pageRow = currentPageRow;
        for (auto& p : below)
            p.rect.moveTop(std::max(0.0, p.rect.top() - anchor.bottom));
        const double needed = layoutObjects(below, src, 0, post);
        post.height = band.grows ? std::max(band.heightMm - anchor.bottom, needed) : std::max(0.0, band.heightMm - anchor.bottom);
        add(std::move(post));
    }

    // ---- data walk -----------------------------------------------------

    void walk(Band* title, std::vector<Group>& groups, Band& detail, Band& summary, RowSource& src, double dx, bool isMain)
    {
        src.first();
        if (src.eof())
            return;
        std::vector<const ReportObject*> totals;
        if (title)
            collectTotals(title->objects, totals);
        for (auto& g : groups) {
            collectTotals(g.header.objects, totals);
            collectTotals(g.footer.objects, totals);
        }
        collectTotals(detail.objects, totals);
        collectTotals(summary.objects, totals);
        for (auto* t : totals)
            sums[t] = 0;

        QStringList footerFieldList;
        for (auto& g : groups)
            collectFields(g.footer.objects, footerFieldList);
        collectFields(summary.objects, footerFieldList);
        auto footerFields = std::make_shared<const QStringList>(footerFieldList);

        const std::size_t n = groups.size();
        std::vector<QString> keys(n);
        bool firstRow = true;
        std::shared_ptr<const RowSource> previous;

        auto closeGroups = [&](std::size_t level) {
            for (std::size_t i = n; i-- > level;) {
                emitBand(groups[i].footer, const_cast<RowSource*>(previous.get()), dx, src.rowIndex() - 1);
                if (groups[i].keepTogether)
                    endKeep();
            }
            for (auto* t : totals)
                for (std::size_t i = level; i < n; ++i)
                    if (t->resetGroup == groups[i].name)
                        sums[t] = 0;
        };

        if (title) {
            if (isMain)
                currentPageRow = snapshotOf(&src, pageFields);
            emitBand(*title, &src, dx, src.rowIndex());
        }
        while (!src.eof()) {
            const int row = src.rowIndex();
            if (isMain)
                currentPageRow = snapshotOf(&src, pageFields);
            std::size_t level = firstRow ? 0 : n;
            std::vector<QString> rowKeys(n);
            for (std::size_t i = 0; i < n; ++i) {
                rowKeys[i] = src.value(groups[i].breakField).toString();
                if (level == n && rowKeys[i] != keys[i])
                    level = i;
            }
            if (!firstRow && level < n)
                closeGroups(level);
            for (std::size_t i = level; i < n; ++i) {
                keys[i] = rowKeys[i];
                Group& g = groups[i];
                if (g.newPage && !firstRow)
                    pendingNewPage = true;
                if (g.keepTogether)
                    beginKeep();
                emitBand(g.header, &src, dx, row);
            }
            detailInColumns = isMain && def.page.columns > 1;
            emitBand(detail, &src, dx, row);
            detailInColumns = false;
            for (auto* t : totals) {
                const QVariant v = sourceFor(*t, &src)->value(t->field);
                if (v.isValid() && !v.isNull())
                    sums[t] += v.toDouble();
            }
            previous = snapshotOf(&src, footerFields);
            firstRow = false;
            src.next();
        }
        closeGroups(0);
        emitBand(summary, const_cast<RowSource*>(previous.get()), dx, src.rowIndex() - 1);
    }

    // ---- pagination ----------------------------------------------------

    void add(Chunk&& c)
    {
        if (pendingNewPage) {
            c.newPageBefore = true;
            pendingNewPage = false;
        }
        if (keepDepth > 0) {
            kept.push_back(std::move(c));
            return;
        }
        place(std::move(c));
    }

    void beginKeep() { ++keepDepth; }

    void endKeep()
    {
        if (keepDepth == 0 || --keepDepth > 0)
            return;
        std::vector<Chunk> chunks = std::move(kept);
        kept.clear();
        if (chunks.empty())
            return;
        double total = 0;
        for (const auto& c : chunks)
            total += c.height;
        Chunk& first = chunks.front();
        if (first.newPageBefore && page && !bodyEmpty) {
            breakPage(first.band, first.row, QStringLiteral("newPage"));
            first.newPageBefore = false;
        }
        ensurePage(first.pageRow);
        if (!bodyEmpty && y + total > bodyBottom + kEps && total <= bodyHeight() + kEps)
            breakPage(first.band, first.row, QStringLiteral("keepTogether"));
        for (auto& c : chunks)
            place(std::move(c));
    }

    double bodyHeight()
    {
        const PageSetup& ps = def.page;
        const double footer = def.pageFooter.visible ? def.pageFooter.heightMm : 0;
        return ps.pageSizeMm().height() - ps.marginsMm.top() - ps.marginsMm.bottom() - footer - lastHeaderHeight;
    }
    double lastHeaderHeight = 0;

    void ensurePage(const std::shared_ptr<const RowSource>& row)
    {
        if (page)
            return;
        const PageSetup& ps = def.page;
        page = &model->addPage();
        pageRow = row;
        column = 0;
        y = ps.marginsMm.top();
        bodyEmpty = true;
        const double footer = def.pageFooter.visible ? def.pageFooter.heightMm : 0;
        bodyBottom = ps.pageSizeMm().height() - ps.marginsMm.bottom() - footer;
        fireEvents(def.pageHeader);
        lastHeaderHeight = 0;
        if (def.pageHeader.visible) {
            Chunk h = layoutBand(def.pageHeader, pageRow.get(), ps.marginsMm.left(), -1);
            lastHeaderHeight = h.height;
            append(h);
        }
    }

    void append(Chunk& c)
    {
        const std::size_t base = page->items.size();
        for (auto& item : c.items) {
            std::visit([&](auto& p) {
                using T = std::decay_t<decltype(p)>;
                if constexpr (std::is_same_v<T, LineItem>) {
                    p.from.ry() += y;
                    p.to.ry() += y;
                } else {
                    p.rect.translate(0, y);
                }
            }, item);
            page->items.push_back(std::move(item));
        }
        for (const auto& [index, var] : c.pageVars) {
            auto& run = std::get<TextRun>(page->items[base + index]);
            run.text = QString::number(page->number);
            if (var == SystemVariable::PageCount || var == SystemVariable::PageNofM) {
                pageCountRuns.emplace_back(static_cast<std::size_t>(page->number - 1), base + index);
                if (var == SystemVariable::PageCount)
                    run.text.clear();
            }
        }
        y += c.height;
    }

    void place(Chunk&& c)
    {
        if (c.columnar && column > 0 && page && !c.newPageBefore && columnRowTop + c.height <= bodyBottom + kEps) {
            // Next column of the current row; the row is as tall as its tallest band.
            const double dx = column * def.page.columnWidthMm();
            for (auto& item : c.items)
                shiftItemX(item, dx);
            const double rowEnd = y;
            y = columnRowTop;
            append(c);
            y = std::max(rowEnd, y);
            column = (column + 1) % std::max(1, def.page.columns);
            return;
        }
        column = 0;
        if (c.newPageBefore && page && !bodyEmpty)
            breakPage(c.band, c.row, QStringLiteral("newPage"));
        ensurePage(c.pageRow);
        if (!bodyEmpty && y + c.height > bodyBottom + kEps) {
            breakPage(c.band, c.row, QStringLiteral("overflow"));
            ensurePage(c.pageRow);
        }
        // Taller than a whole page body: split between the primitives, never through one.
        while (y + c.height > bodyBottom + kEps) {
            const double avail = bodyBottom - y;
            std::vector<bool> background(c.items.size(), false), repeat(c.items.size(), false);
            for (std::size_t i : c.backgrounds)
                background[i] = true;
            for (std::size_t i : c.repeats)
                repeat[i] = true;
            double cut = c.height;
            for (std::size_t i = 0; i < c.items.size(); ++i) {
                const auto [top, bottom] = extent(c.items[i]);
                if (!background[i] && bottom > avail + kEps)
                    cut = std::min(cut, top);
            }
            if (cut <= kEps)
                break; // a single primitive taller than the page: printed as it is
            Chunk rest;
            rest.band = c.band;
            rest.row = c.row;
            rest.pageRow = c.pageRow;
            rest.height = c.height - cut;
            Chunk now;
            now.band = c.band;
            now.height = cut;
            for (std::size_t i = 0; i < c.items.size(); ++i) {
                auto& item = c.items[i];
                if (background[i] && extent(item).first < cut - kEps) {
                    // A region running on: its box closes this page's part and opens the next one.
                    auto& box = std::get<BoxItem>(item);
                    if (box.rect.bottom() > cut + kEps) {
                        BoxItem more = box;
                        more.rect = QRectF(box.rect.left(), 0, box.rect.width(), box.rect.bottom() - cut);
                        rest.backgrounds.push_back(rest.items.size());
                        rest.items.emplace_back(std::move(more));
                    }
                    box.rect.setBottom(std::min({box.rect.bottom(), cut, avail}));
                    now.items.push_back(std::move(item));
                    continue;
                }
                const bool later = extent(item).first >= cut - kEps;
                if (later && background[i])
                    rest.backgrounds.push_back(rest.items.size());
                auto var = std::find_if(c.pageVars.begin(), c.pageVars.end(), [&](const auto& pv) { return pv.first == i; });
                if (repeat[i]) {
                    rest.repeats.push_back(rest.items.size());
                    if (!later) {
                        // Printed here and again where the band goes on, at the same place in the band.
                        if (var != c.pageVars.end())
                            rest.pageVars.emplace_back(rest.items.size(), var->second);
                        rest.height = std::max(rest.height, extent(item).second);
                        rest.items.push_back(item);
                    }
                }
                Chunk& target = later ? rest : now;
                if (later)
                    shiftItem(item, -cut);
                if (var != c.pageVars.end())
                    target.pageVars.emplace_back(target.items.size(), var->second);
                target.items.push_back(std::move(item));
            }
            append(now);
            bodyEmpty = false;
            breakPage(c.band, c.row, QStringLiteral("overflow"));
            ensurePage(rest.pageRow);
            c = std::move(rest);
        }
        append(c);
        if (c.height > 0 || !c.items.empty())
            bodyEmpty = false;
        if (c.columnar) {
            columnRowTop = y - c.height;
            column = 1 % std::max(1, def.page.columns);
        }
    }

    static void shiftItemX(Primitive& item, double dx)
    {
        std::visit([&](auto& p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, LineItem>) {
                p.from.rx() += dx;
                p.to.rx() += dx;
            } else {
                p.rect.translate(dx, 0);
            }
        }, item);
    }

    static std::pair<double, double> extent(const Primitive& item)
    {
        return std::visit([](const auto& p) -> std::pair<double, double> {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, LineItem>)
                return {std::min(p.from.y(), p.to.y()), std::max(p.from.y(), p.to.y())};
            else
                return {p.rect.top(), p.rect.bottom()};
        }, item);
    }

    static void shiftItem(Primitive& item, double dy)
    {
        std::visit([&](auto& p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, LineItem>) {
                p.from.ry() += dy;
                p.to.ry() += dy;
            } else {
                p.rect.translate(0, dy);
            }
        }, item);
    }

    void breakPage(const QString& band, int row, const QString& reason)
    {
        if (!page)
            return;
        model->pageBreaks().push_back({page->number, band, row, y, reason});
        finishPage();
    }

    void finishPage()
    {
        if (!page)
            return;
        const PageSetup& ps = def.page;
        fireEvents(def.pageFooter);
        if (def.pageFooter.visible) {
            Chunk f = layoutBand(def.pageFooter, pageRow.get(), ps.marginsMm.left(), -1);
            y = ps.pageSizeMm().height() - ps.marginsMm.bottom() - def.pageFooter.heightMm;
            append(f);
        }
        page = nullptr;
        if (onPage && !onPage(*model, model->pageCount()))
            throw GenerationCancelled();
    }

    std::unique_ptr<PageModel> run()
    {
        const PageSetup& ps = def.page;
        model->setPaperSize(ps.pageSizeMm());
        model->setDocumentName(ps.documentName);
        today = (report.m_today.isValid() ? report.m_today : QDate::currentDate()).toString(report.m_shortDate);

        if (report.m_beforePrint)
            report.m_beforePrint(report);

        RowSource* main = report.pipeline(def.pipeline);
        if (!main)
            throw std::invalid_argument(("pipeline not found: " + def.pipeline).toStdString());
        main->first();
        if (main->eof()) {
            // Nothing to print: one blank page to look at.
            model->setBlank(true);
            model->addPage();
            return std::move(model);
        }
        QStringList fields;
        collectFields(def.pageHeader.objects, fields);
        collectFields(def.pageFooter.objects, fields);
        pageFields = std::make_shared<const QStringList>(fields);

        walk(&def.title, def.groups, def.detail, def.summary, *main, ps.marginsMm.left(), true);
        while (keepDepth > 0)
            endKeep();
        if (page)
            finishPage();
        const QString count = QString::number(model->pageCount());
        for (const auto& [pageIndex, item] : pageCountRuns) {
            auto& run = std::get<TextRun>(model->page(static_cast<int>(pageIndex)).items[item]);
            run.text = run.text.isEmpty() ? count : run.text + QStringLiteral(" / ") + count;
        }
        return std::move(model);
    }
};

Generator::Generator(Report& report, PageDone onPage) : d(std::make_unique<Impl>(report, std::move(onPage))) {}
Generator::~Generator() = default;

std::unique_ptr<PageModel> Generator::run()
{
    return d->run();
}

} // namespace report
