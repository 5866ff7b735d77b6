#pragma once
// The scrolled page area of the viewer: paints one page of the model at the
// current zoom, centred with a margin around it. Rows the page model links to
// their data are marked by a click; a double click, Enter on the marked row
// or the context menu over a row are passed on.

#include "report/pagemodel.h"

#include <QAbstractScrollArea>
#include <QColor>

#include <functional>
#include <memory>
#include <optional>

namespace report {

class PageCanvas final : public QAbstractScrollArea {
public:
    explicit PageCanvas(QWidget *parent = nullptr);

    void setPages(std::shared_ptr<const PageModel> pages);
    void setPageIndex(int index);
    int pageIndex() const { return m_page; }

    // Pixels per millimetre of paper.
    void setScale(double pxPerMm);
    double scale() const { return m_scale; }
    double naturalScale() const;  // 100 %
    double pageWidthScale() const;
    double wholePageScale() const;

    void setMargin(int px);
    int margin() const { return m_margin; }
    void setBackground(const QColor &c);
    void setPageColor(const QColor &c);
    void setHighlights(std::vector<TextHit> hits, int current);

    QSize contentSize() const;
    std::function<void()> onResized;

    // The marked row of the page shown, if any; cleared when the page changes.
    const std::optional<RowLink> &mark() const { return m_mark; }
    void setMark(std::optional<RowLink> link);
    // A linked row's area in viewport pixels.
    QRect viewportRect(const RowLink &link) const;
    std::function<void(const RowLink &)> onRowActivated;
    std::function<void(const RowLink &, const QPoint &globalPos)> onRowMenu;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void contextMenuEvent(QContextMenuEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();
    QRectF pageRectInViewport() const;
    const RowLink *linkAt(const QPoint &viewportPos) const;

    std::shared_ptr<const PageModel> m_pages;
    int m_page = 0;
    double m_scale = 1.0;
    int m_margin = 30;
    QColor m_background;
    QColor m_pageColor = Qt::white;
    std::vector<TextHit> m_hits;
    int m_currentHit = -1;
    std::optional<RowLink> m_mark;
};

}  // namespace report
