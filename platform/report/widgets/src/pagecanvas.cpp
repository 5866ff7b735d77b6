#include "pagecanvas.h"

#include "report/render.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>

#include <cmath>

namespace report {

PageCanvas::PageCanvas(QWidget *parent) : QAbstractScrollArea(parent)
{
    m_background = palette().color(QPalette::Dark);
    // A scroll bar that comes and goes would change the page width it is fitted to.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    m_scale = naturalScale();
}

void PageCanvas::setPages(std::shared_ptr<const PageModel> pages)
{
    m_pages = std::move(pages);
    m_hits.clear();
    m_currentHit = -1;
    m_mark.reset();
    if (!m_pages || m_page >= m_pages->pageCount())
        m_page = 0;
    updateScrollBars();
    viewport()->update();
}

void PageCanvas::setPageIndex(int index)
{
    if (index != m_page)
        m_mark.reset();
    m_page = index;
    viewport()->update();
}

double PageCanvas::naturalScale() const
{
    return logicalDpiX() / 25.4;
}

static QSizeF paperOf(const std::shared_ptr<const PageModel> &pages)
{
    return pages ? pages->paperSize() : QSizeF(210, 297);
}

double PageCanvas::pageWidthScale() const
{
    const double w = viewport()->width() - 2.0 * m_margin;
    return std::max(0.05, w / paperOf(m_pages).width());
}

double PageCanvas::wholePageScale() const
{
    const QSizeF paper = paperOf(m_pages);
    const double w = (viewport()->width() - 2.0 * m_margin) / paper.width();
    const double h = (viewport()->height() - 2.0 * m_margin) / paper.height();
    return std::max(0.05, std::min(w, h));
}

void PageCanvas::setScale(double pxPerMm)
{
    m_scale = pxPerMm;
    updateScrollBars();
    viewport()->update();
}

void PageCanvas::setMargin(int px)
{
    m_margin = px;
    updateScrollBars();
    viewport()->update();
}

void PageCanvas::setBackground(const QColor &c)
{
    m_background = c;
    viewport()->update();
}

void PageCanvas::setPageColor(const QColor &c)
{
    m_pageColor = c;
    viewport()->update();
}

void PageCanvas::setHighlights(std::vector<TextHit> hits, int current)
{
    m_hits = std::move(hits);
    m_currentHit = current;
    viewport()->update();
}

QSize PageCanvas::contentSize() const
{
    const QSizeF paper = paperOf(m_pages);
    return QSize(static_cast<int>(std::ceil(paper.width() * m_scale)) + 2 * m_margin,
        static_cast<int>(std::ceil(paper.height() * m_scale)) + 2 * m_margin);
}

void PageCanvas::updateScrollBars()
{
    const QSize content = contentSize();
    const QSize view = viewport()->size();
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
}

void PageCanvas::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    if (onResized)
        onResized();
    updateScrollBars();
}

void PageCanvas::scrollContentsBy(int, int)
{
    viewport()->update();
}

QRectF PageCanvas::pageRectInViewport() const
{
    const QSize content = contentSize();
    const int x0 = content.width() < viewport()->width() ? (viewport()->width() - content.width()) / 2
                                                         : -horizontalScrollBar()->value();
    const int y0 = -verticalScrollBar()->value();
    const QSizeF paper = paperOf(m_pages);
    return QRectF(x0 + m_margin, y0 + m_margin, paper.width() * m_scale, paper.height() * m_scale);
}

QRect PageCanvas::viewportRect(const RowLink &link) const
{
    if (!m_pages || m_page < 0 || m_page >= m_pages->pageCount())
        return {};
    const QRectF mm = m_pages->linkRect(m_page, link);
    const QPointF origin = pageRectInViewport().topLeft();
    return QRectF(origin + mm.topLeft() * m_scale, mm.size() * m_scale).toAlignedRect();
}

const RowLink *PageCanvas::linkAt(const QPoint &viewportPos) const
{
    if (!m_pages || m_page < 0 || m_page >= m_pages->pageCount() || m_scale <= 0)
        return nullptr;
    const QPointF mm = (QPointF(viewportPos) - pageRectInViewport().topLeft()) / m_scale;
    return m_pages->linkAt(m_page, mm);
}

void PageCanvas::setMark(std::optional<RowLink> link)
{
    m_mark = std::move(link);
    viewport()->update();
}

void PageCanvas::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        const RowLink *link = linkAt(e->position().toPoint());
        setMark(link ? std::optional<RowLink>(*link) : std::nullopt);
    }
    QAbstractScrollArea::mousePressEvent(e);
}

void PageCanvas::mouseDoubleClickEvent(QMouseEvent *e)
{
    const RowLink *link = e->button() == Qt::LeftButton ? linkAt(e->position().toPoint()) : nullptr;
    if (!link) {
        QAbstractScrollArea::mouseDoubleClickEvent(e);
        return;
    }
    const RowLink row = *link;
    setMark(row);
    if (onRowActivated)
        onRowActivated(row);
}

// Over a linked row the row's menu; elsewhere the event goes on to the
// window's own menu.
void PageCanvas::contextMenuEvent(QContextMenuEvent *e)
{
    const RowLink *link = linkAt(e->pos());
    if (!link || !onRowMenu) {
        e->ignore();
        return;
    }
    const RowLink row = *link;
    setMark(row);
    onRowMenu(row, e->globalPos());
}

void PageCanvas::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_mark && onRowActivated) {
        const RowLink row = *m_mark;
        onRowActivated(row);
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void PageCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), m_background);
    const QRectF pageRect = pageRectInViewport();
    p.fillRect(pageRect, m_pageColor);
    if (!m_pages || m_page < 0 || m_page >= m_pages->pageCount())
        return;
    PaintOptions opts;
    for (const auto &h : m_hits)
        if (h.page == m_page)
            opts.highlights.push_back(h.rect);
    p.translate(pageRect.topLeft());
    p.scale(m_scale, m_scale);
    paintPage(p, *m_pages, m_page, opts);
    if (m_mark) {
        const QRectF mm = m_pages->linkRect(m_page, *m_mark).adjusted(-0.4, -0.2, 0.4, 0.2);
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlpha(50);
        p.fillRect(mm, fill);
        p.setPen(QPen(palette().color(QPalette::Highlight), 0));
        p.drawRect(mm);
    }
}

}  // namespace report
