#pragma once
// Small queries over a page model for the tests.

#include "report/pagemodel.h"

#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace testutil {

// Texts of the named object on a page, top to bottom.
inline QStringList textsOf(const report::PageModel &m, int page, const QString &object)
{
    QStringList out;
    for (const auto &t : m.textsOf(page, object))
        out << t.text;
    return out;
}

inline std::optional<report::TextRun> firstRun(const report::PageModel &m, int page, const QString &object)
{
    auto runs = m.textsOf(page, object);
    if (runs.empty())
        return std::nullopt;
    return runs.front();
}

// Pages (0-based) on which the object prints.
inline std::vector<int> pagesWith(const report::PageModel &m, const QString &object)
{
    std::vector<int> out;
    for (int p = 0; p < m.pageCount(); ++p)
        for (const auto &item : m.page(p).items) {
            if (m.style(item).objectName == object) {
                out.push_back(p);
                break;
            }
        }
    return out;
}

// The page model as text, one primitive a line in reading order (top, then
// left), positions and sizes in mm to 0.1 mm:
//   text  top left width align object "text" font
//   line  from-x,from-y to-x,to-y width-pt object
//   box   top left width height fill object
//   image top left width height object
inline QString dump(const report::PageModel &m)
{
    using namespace report;
    const auto mm = [](double v) { return QString::number(v, 'f', 1); };
    QString out;
    for (int p = 0; p < m.pageCount(); ++p) {
        out += QStringLiteral("--- page %1\n").arg(p + 1);
        std::vector<std::pair<QPointF, QString>> lines;
        for (const auto &item : m.items(p)) {
            if (const auto *t = std::get_if<TextRun>(&item)) {
                const FontSpec &f = m.font(t->font);
                const char *align = t->align == Align::Left ? "left"
                    : t->align == Align::Right              ? "right"
                                                            : "center";
                const QString font = QStringLiteral("%1 %2%3%4")
                                         .arg(f.family)
                                         .arg(f.pointSize)
                                         .arg(f.bold ? " bold" : "")
                                         .arg(f.italic ? " italic" : "");
                lines.push_back({t->rect.topLeft(),
                    QStringLiteral("text  %1 %2 %3 %4 %5 \"%6\" %7")
                        .arg(mm(t->rect.top()), mm(t->rect.left()), mm(t->rect.width()), QLatin1String(align),
                            t->objectName, t->text, font)});
            } else if (const auto *l = std::get_if<LineItem>(&item)) {
                lines.push_back({QPointF(std::min(l->from.x(), l->to.x()), std::min(l->from.y(), l->to.y())),
                    QStringLiteral("line  %1,%2 %3,%4 %5 %6")
                        .arg(mm(l->from.x()), mm(l->from.y()), mm(l->to.x()), mm(l->to.y()))
                        .arg(l->widthPt)
                        .arg(l->objectName)});
            } else if (const auto *b = std::get_if<BoxItem>(&item)) {
                lines.push_back({b->rect.topLeft(),
                    QStringLiteral("box   %1 %2 %3 %4 %5 %6")
                        .arg(mm(b->rect.top()), mm(b->rect.left()), mm(b->rect.width()), mm(b->rect.height()),
                            b->fill.name(), b->objectName)});
            } else if (const auto *im = std::get_if<ImageItem>(&item)) {
                lines.push_back({im->rect.topLeft(),
                    QStringLiteral("image %1 %2 %3 %4 %5")
                        .arg(mm(im->rect.top()), mm(im->rect.left()), mm(im->rect.width()),
                            mm(im->rect.height()), im->objectName)});
            }
        }
        std::stable_sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) {
            if (qAbs(a.first.y() - b.first.y()) > 0.05)
                return a.first.y() < b.first.y();
            return a.first.x() < b.first.x();
        });
        for (const auto &l : lines)
            out += l.second + u'\n';
    }
    return out;
}

}  // namespace testutil
