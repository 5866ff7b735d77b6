#pragma once
// The one order in which every output draws a page of the model: boxes and
// pictures first, so texts and rules stand on them; then what lies between the
// two layers (the screen's find marks); then rules and texts in the order they
// were laid out. The painter (screen and printer) and the PDF writer are each a
// visitor of this walk, so a page looks the same wherever it goes.

#include "report/pagemodel.h"

namespace report {

// A box's outline, the same on screen, on paper and in a PDF.
inline constexpr double kOutlinePt = 0.75;
// Layout units are tenths of a point.
inline constexpr double kLayoutUnitsPerPt = 10;

class PageVisitor {
public:
    virtual ~PageVisitor() = default;
    virtual void box(const PageItem &item, const ItemStyle &style) = 0;
    virtual void picture(const PageItem &item, const ItemStyle &style) = 0;
    virtual void betweenLayers() {}
    virtual void rule(const PageItem &item, const ItemStyle &style) = 0;
    virtual void text(const PageItem &item, const ItemStyle &style) = 0;
};

void walkPage(const PageModel &pages, int pageIndex, PageVisitor &visitor);

}  // namespace report
