#include "paginator.h"

#include "report/report.h"

#include <algorithm>

namespace report {

std::pair<double, double> extent(const Primitive &item)
{
    return std::visit(
        [](const auto &p) -> std::pair<double, double> {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, LineItem>)
                return {std::min(p.from.y(), p.to.y()), std::max(p.from.y(), p.to.y())};
            else
                return {p.rect.top(), p.rect.bottom()};
        },
        item);
}

void translate(Primitive &item, double dx, double dy)
{
    std::visit(
        [&](auto &p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, LineItem>) {
                p.from += QPointF(dx, dy);
                p.to += QPointF(dx, dy);
            } else {
                p.rect.translate(dx, dy);
            }
        },
        item);
}

Paginator::Paginator(const PageSetup &setup, PageModel &model, PageFrame &frame, PageDone onPage)
    : m_setup(setup), m_model(model), m_frame(frame), m_onPage(std::move(onPage))
{}

void Paginator::add(Chunk &&c)
{
    if (m_pendingNewPage) {
        c.newPageBefore = true;
        m_pendingNewPage = false;
    }
    if (m_keepDepth > 0) {
        m_kept.push_back(std::move(c));
        return;
    }
    place(std::move(c));
}

void Paginator::endKeep()
{
    if (m_keepDepth == 0 || --m_keepDepth > 0)
        return;
    std::vector<Chunk> chunks = std::move(m_kept);
    m_kept.clear();
    if (chunks.empty())
        return;
    double total = 0;
    for (const auto &c : chunks)
        total += c.height;
    Chunk &first = chunks.front();
    if (first.newPageBefore && m_page && !m_bodyEmpty) {
        breakPage(first.band, first.row, QStringLiteral("newPage"));
        first.newPageBefore = false;
    }
    ensurePage(first.pageRow);
    if (!m_bodyEmpty && m_y + total > m_bodyBottom + kEps && total <= bodyHeight() + kEps)
        breakPage(first.band, first.row, QStringLiteral("keepTogether"));
    for (auto &c : chunks)
        place(std::move(c));
}

double Paginator::bodyHeight() const
{
    const double page = m_setup.pageSizeMm().height() - m_setup.marginsMm.top() - m_setup.marginsMm.bottom();
    return page - m_frame.footerHeight() - m_headerHeight;
}

void Paginator::ensurePage(const std::shared_ptr<const RowSource> &row)
{
    if (m_page)
        return;
    m_page = &m_model.addPage();
    m_pageRow = row;
    m_column = 0;
    m_y = m_setup.marginsMm.top();
    m_bodyEmpty = true;
    m_bodyBottom = m_setup.pageSizeMm().height() - m_setup.marginsMm.bottom() - m_frame.footerHeight();
    m_headerHeight = 0;
    if (std::optional<Chunk> header = m_frame.pageHeader(m_pageRow.get())) {
        m_headerHeight = header->height;
        append(*header);
    }
}

void Paginator::append(Chunk &c)
{
    const int pageIndex = m_page->number - 1;
    const std::size_t base = m_page->items.size();
    for (const auto &[index, var] : c.pageVars) {
        auto &run = std::get<TextRun>(c.items[index]);
        run.text = QString::number(m_page->number);
        if (var == SystemVariable::PageCount || var == SystemVariable::PageNofM) {
            m_pageCountRuns.emplace_back(static_cast<std::size_t>(pageIndex), base + index);
            if (var == SystemVariable::PageCount)
                run.text.clear();
        }
    }
    for (auto &item : c.items) {
        translate(item, 0, m_y);
        m_model.add(pageIndex, item);
    }
    if (c.link) {
        RowLink link = *c.link;
        link.firstItem = static_cast<quint32>(base);
        link.endItem = static_cast<quint32>(base + c.items.size());
        m_model.addLink(pageIndex, link);
    }
    m_y += c.height;
}

// Next column of the current row of detail bands; the row is as tall as its tallest band.
bool Paginator::placeInNextColumn(Chunk &c)
{
    if (!c.columnar || m_column == 0 || !m_page || c.newPageBefore
        || m_columnRowTop + c.height > m_bodyBottom + kEps)
        return false;
    const double dx = m_column * m_setup.columnWidthMm();
    for (auto &item : c.items)
        translate(item, dx, 0);
    const double rowEnd = m_y;
    m_y = m_columnRowTop;
    append(c);
    m_y = std::max(rowEnd, m_y);
    m_column = (m_column + 1) % std::max(1, m_setup.columns);
    return true;
}

void Paginator::place(Chunk &&c)
{
    if (placeInNextColumn(c))
        return;
    m_column = 0;
    if (c.newPageBefore && m_page && !m_bodyEmpty)
        breakPage(c.band, c.row, QStringLiteral("newPage"));
    ensurePage(c.pageRow);
    if (!m_bodyEmpty && m_y + c.height > m_bodyBottom + kEps) {
        breakPage(c.band, c.row, QStringLiteral("overflow"));
        ensurePage(c.pageRow);
    }
    // Taller than a whole page body: split between the primitives, never through one.
    while (m_y + c.height > m_bodyBottom + kEps) {
        const double avail = m_bodyBottom - m_y;
        const double cut = cutFor(c, avail);
        if (cut <= kEps)
            break;  // a single primitive taller than the page: printed as it is
        Chunk rest = splitAt(c, cut, avail);
        append(c);
        m_bodyEmpty = false;
        breakPage(c.band, c.row, QStringLiteral("overflow"));
        ensurePage(rest.pageRow);
        c = std::move(rest);
    }
    append(c);
    if (c.height > 0 || !c.items.empty())
        m_bodyEmpty = false;
    if (c.columnar) {
        m_columnRowTop = m_y - c.height;
        m_column = 1 % std::max(1, m_setup.columns);
    }
}

// Where a chunk too tall for the space left is cut: above the first primitive
// that would cross the page bottom (stretching boxes are cut, not moved).
double Paginator::cutFor(const Chunk &c, double avail) const
{
    std::vector<bool> background(c.items.size(), false);
    for (std::size_t i : c.backgrounds)
        background[i] = true;
    double cut = c.height;
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        const auto [top, bottom] = extent(c.items[i]);
        if (!background[i] && bottom > avail + kEps)
            cut = std::min(cut, top);
    }
    return cut;
}

// Keeps in `c` what prints above the cut and returns the rest, moved up to start at 0.
Chunk Paginator::splitAt(Chunk &c, double cut, double avail)
{
    std::vector<bool> background(c.items.size(), false), repeat(c.items.size(), false);
    for (std::size_t i : c.backgrounds)
        background[i] = true;
    for (std::size_t i : c.repeats)
        repeat[i] = true;
    Chunk rest;
    rest.band = c.band;
    rest.row = c.row;
    rest.pageRow = c.pageRow;
    rest.link = c.link;
    rest.height = c.height - cut;
    Chunk now;
    now.band = c.band;
    now.row = c.row;
    now.link = c.link;
    now.height = cut;
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        auto &item = c.items[i];
        if (background[i] && extent(item).first < cut - kEps) {
            // A region running on: its box closes this page's part and opens the next one.
            auto &box = std::get<BoxItem>(item);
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
        auto var = std::find_if(
            c.pageVars.begin(), c.pageVars.end(), [&](const auto &pv) { return pv.first == i; });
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
        Chunk &target = later ? rest : now;
        if (later)
            translate(item, 0, -cut);
        if (var != c.pageVars.end())
            target.pageVars.emplace_back(target.items.size(), var->second);
        target.items.push_back(std::move(item));
    }
    c = std::move(now);
    return rest;
}

void Paginator::breakPage(const QString &band, int row, const QString &reason)
{
    if (!m_page)
        return;
    m_model.pageBreaks().push_back({m_page->number, band, row, m_y, reason});
    finishPage();
}

void Paginator::finishPage()
{
    if (!m_page)
        return;
    if (std::optional<Chunk> footer = m_frame.pageFooter(m_pageRow.get())) {
        m_y = m_setup.pageSizeMm().height() - m_setup.marginsMm.bottom() - m_frame.footerHeight();
        append(*footer);
    }
    m_model.finishPage(m_page->number - 1);
    m_page = nullptr;
    if (m_onPage && !m_onPage(m_model, m_model.pageCount()))
        throw GenerationCancelled();
}

void Paginator::finish()
{
    while (m_keepDepth > 0)
        endKeep();
    if (m_page)
        finishPage();
    const QString count = QString::number(m_model.pageCount());
    for (const auto &[pageIndex, item] : m_pageCountRuns) {
        const int page = static_cast<int>(pageIndex);
        const QStringView shown = m_model.text(m_model.page(page).items[item]);
        m_model.setText(
            page, item, shown.isEmpty() ? count : shown.toString() + QStringLiteral(" / ") + count);
    }
}

}  // namespace report
