#include "pages_fixture.h"

namespace r20test {

namespace {

QString mm(double v)
{
    return QString::number(v, 'f', 1);
}

QString rectText(const QRectF &r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
}

QString fontText(const report::FontSpec &f)
{
    QString style = f.bold ? (f.italic ? QStringLiteral("bold italic") : QStringLiteral("bold"))
                           : (f.italic ? QStringLiteral("italic") : QStringLiteral("regular"));
    return QStringLiteral("%1pt %2").arg(f.pointSize).arg(style);
}

}  // namespace

QString pageModelText(const report::PageModel &m)
{
    QString out;
    if (m.isBlank())
        out += QStringLiteral("blank\n");
    for (int p = 0; p < m.pageCount(); ++p) {
        out += QStringLiteral("page %1\n").arg(p + 1);
        for (const auto &item : m.items(p)) {
            std::visit(
                [&](const auto &x) {
                    using T = std::decay_t<decltype(x)>;
                    if constexpr (std::is_same_v<T, report::TextRun>)
                        out += QStringLiteral("  text  %1 \"%2\" %3 %4\n")
                                   .arg(x.objectName, x.text, rectText(x.rect), fontText(m.font(x.font)));
                    else if constexpr (std::is_same_v<T, report::LineItem>)
                        out += QStringLiteral("  line  %1 %2 %3 %4 %5\n")
                                   .arg(x.objectName, mm(x.from.x()), mm(x.from.y()), mm(x.to.x()),
                                       mm(x.to.y()));
                    else if constexpr (std::is_same_v<T, report::BoxItem>)
                        out += QStringLiteral("  box   %1 %2\n").arg(x.objectName, rectText(x.rect));
                    else
                        out += QStringLiteral("  image %1 %2\n").arg(x.objectName, rectText(x.rect));
                },
                item);
        }
    }
    return out;
}

}  // namespace r20test
