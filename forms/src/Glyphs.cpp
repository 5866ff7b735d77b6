#include "forms/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace forms::glyphs {

namespace {

constexpr int kSize = 32;  // drawn on a 32-unit grid, scaled by the icon engine

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kEdge(0x40, 0x40, 0x40);

QIcon draw(const std::function<void(QPainter &)> &paint)
{
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
    }
    return QIcon(pm);
}

void page(QPainter &p, const QRectF &r)
{
    const qreal fold = r.width() * 0.3;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(kEdge, 1.5));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void textLines(QPainter &p, const QRectF &r, int lines)
{
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1.5));
    for (int i = 0; i < lines; ++i) {
        const qreal y = r.top() + 4 + i * 4;
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    }
}

// A filled triangle pointing left or right, with an optional bar at its tip.
QIcon arrow(bool right, bool bar)
{
    return draw([=](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kNavy);
        QPolygonF tri;
        if (right)
            tri << QPointF(9, 6) << QPointF(23, 16) << QPointF(9, 26);
        else
            tri << QPointF(23, 6) << QPointF(9, 16) << QPointF(23, 26);
        p.drawPolygon(tri);
        if (bar)
            p.drawRect(right ? QRectF(23, 6, 3.5, 20) : QRectF(5.5, 6, 3.5, 20));
    });
}

// The coloured band across a sheet that names a file's format.
void formatBand(QPainter &p, const QColor &colour, const QString &name)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRectF(2, 15, 26, 10));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kPaper);
    p.drawText(QRectF(2, 15, 26, 10), Qt::AlignCenter, name);
}

}  // namespace

QIcon preview()
{
    return draw([](QPainter &p) {
        const QRectF sheet(4, 2, 18, 24);
        page(p, sheet);
        textLines(p, sheet, 4);
        p.setPen(QPen(kNavy, 3));
        p.setBrush(QColor(0xC8, 0xE0, 0xFF, 0xC0));
        p.drawEllipse(QPointF(19, 18), 6.5, 6.5);
        p.setPen(QPen(kNavy, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(24, 23), QPointF(29, 29));
    });
}

QIcon print()
{
    return draw([](QPainter &p) {
        page(p, QRectF(9, 2, 14, 12));
        p.setPen(QPen(kEdge, 1.5));
        p.setBrush(QColor(0xB0, 0xB0, 0xB8));
        p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(8, 20, 16, 9));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0xA0, 0x20));
        p.drawEllipse(QPointF(25, 15.5), 1.5, 1.5);
    });
}

QIcon exit()
{
    return draw([](QPainter &p) {
        p.setPen(QPen(kEdge, 1.5));
        p.setBrush(QColor(0xE8, 0xE8, 0xE8));
        p.drawRect(QRectF(4, 3, 14, 26));
        QPolygonF door;
        door << QPointF(4, 3) << QPointF(13, 6) << QPointF(13, 31) << QPointF(4, 29);
        p.setBrush(QColor(0xA0, 0x60, 0x30));
        p.drawPolygon(door);
        p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(17, 16), QPointF(29, 16));
        p.drawLine(QPointF(24, 11), QPointF(29, 16));
        p.drawLine(QPointF(24, 21), QPointF(29, 16));
    });
}

QIcon savePdf()
{
    return draw([](QPainter &p) {
        const QRectF sheet(5, 2, 22, 28);
        page(p, sheet);
        formatBand(p, QColor(0xC0, 0x20, 0x20), QStringLiteral("PDF"));
    });
}

QIcon saveSpreadsheet()
{
    return draw([](QPainter &p) {
        const QRectF sheet(5, 2, 22, 28);
        page(p, sheet);
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
        for (int y = 6; y < 15; y += 3)
            p.drawLine(QPointF(8, y), QPointF(24, y));
        p.drawLine(QPointF(14, 5), QPointF(14, 14));
        formatBand(p, QColor(0x1D, 0x6F, 0x42), QStringLiteral("XLS"));
    });
}

QIcon firstPage()
{
    return arrow(false, true);
}
QIcon priorPage()
{
    return arrow(false, false);
}
QIcon nextPage()
{
    return arrow(true, false);
}
QIcon lastPage()
{
    return arrow(true, true);
}

QIcon thumbnails()
{
    return draw([](QPainter &p) {
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col)
                page(p, QRectF(3 + col * 14, 2 + row * 15, 11, 13));
    });
}

}  // namespace forms::glyphs
