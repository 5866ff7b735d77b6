#pragma once
// The scrolled page area of the viewer: paints one page of the model at the
// current zoom, centred with a margin around it.

#include "report/pagemodel.h"

#include <QAbstractScrollArea>
#include <QColor>

#include <functional>
#include <memory>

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

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();

    std::shared_ptr<const PageModel> m_pages;
    int m_page = 0;
    double m_scale = 1.0;
    int m_margin = 30;
    QColor m_background;
    QColor m_pageColor = Qt::white;
    std::vector<TextHit> m_hits;
    int m_currentHit = -1;
};

}  // namespace report
