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
            const auto *run = std::get_if<TextRun>(&items[i]);
            if (!run)
                continue;
            const FontSpec &f = font(run->font);
            for (qsizetype at = run->text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
                 at = run->text.indexOf(needle, at + needle.size(), Qt::CaseInsensitive)) {
                const double w = engine.widthMm(run->text, f);
                double x0 = run->rect.left();
                if (run->align == Align::Right)
                    x0 = run->rect.right() - w;
                else if (run->align == Align::Center)
                    x0 = run->rect.left() + (run->rect.width() - w) / 2.0;
                const double a = engine.cursorXMm(run->text, f, static_cast<int>(at));
                const double b = engine.cursorXMm(run->text, f, static_cast<int>(at + needle.size()));
                hits.push_back({p, i, QRectF(x0 + a, run->rect.top(), b - a, run->rect.height())});
            }
        }
    }
    return hits;
}

}  // namespace report
