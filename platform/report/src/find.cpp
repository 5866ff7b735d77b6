#include "report/pagemodel.h"
#include "report/textlayout.h"

namespace report {

std::vector<TextHit> PageModel::find(const QString &needle) const
{
    std::vector<TextHit> hits;
    if (needle.isEmpty())
        return hits;
    TextEngine &engine = TextEngine::instance();
    for (int p = 0; p < pageCount(); ++p) {
        const auto &items = page(p).items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const ItemStyle &s = style(items[i]);
            if (s.kind != ItemStyle::Kind::Text)
                continue;
            const QStringView t = text(items[i]);
            const QRectF rect = this->rect(items[i]);
            const FontSpec &f = font(s.font);
            for (qsizetype at = t.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
                 at = t.indexOf(needle, at + needle.size(), Qt::CaseInsensitive)) {
                const double w = engine.widthMm(t, f);
                double x0 = rect.left();
                if (s.align == Align::Right)
                    x0 = rect.right() - w;
                else if (s.align == Align::Center)
                    x0 = rect.left() + (rect.width() - w) / 2.0;
                const double a = engine.cursorXMm(t, f, static_cast<int>(at));
                const double b = engine.cursorXMm(t, f, static_cast<int>(at + needle.size()));
                hits.push_back({p, i, QRectF(x0 + a, rect.top(), b - a, rect.height())});
            }
        }
    }
    return hits;
}

}  // namespace report
