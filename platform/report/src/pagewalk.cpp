#include "pagewalk.h"

namespace report {

void walkPage(const PageModel &pages, int pageIndex, PageVisitor &visitor)
{
    const Page &page = pages.page(pageIndex);
    for (const PageItem &item : page.items) {
        const ItemStyle &s = pages.style(item);
        if (s.kind == ItemStyle::Kind::Box)
            visitor.box(item, s);
        else if (s.kind == ItemStyle::Kind::Image)
            visitor.picture(item, s);
    }
    visitor.betweenLayers();
    for (const PageItem &item : page.items) {
        const ItemStyle &s = pages.style(item);
        if (s.kind == ItemStyle::Kind::Line)
            visitor.rule(item, s);
        else if (s.kind == ItemStyle::Kind::Text)
            visitor.text(item, s);
    }
}

}  // namespace report
