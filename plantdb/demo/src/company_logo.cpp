#include "plantdb/demo/company_logo.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <stdexcept>

namespace plantdb::demo {

QByteArray companyLogoBmp(const QColor &primary, const QColor &secondary, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(primary);
        painter.drawRect(0, height - height / 5, width, height / 5);
        // A bull's head: a disc with two horns.
        const int cx = height / 2, cy = height / 2 - height / 10, r = height / 4;
        painter.drawEllipse(QPoint(cx, cy), r, r);
        QPainterPath horns;
        horns.moveTo(cx - r, cy - r / 2);
        horns.lineTo(cx - 2 * r, cy - 3 * r / 2);
        horns.lineTo(cx - r / 2, cy - r);
        horns.moveTo(cx + r, cy - r / 2);
        horns.lineTo(cx + 2 * r, cy - 3 * r / 2);
        horns.lineTo(cx + r / 2, cy - r);
        painter.setBrush(secondary);
        painter.drawPath(horns);
        // Three bars standing for the company name.
        for (int i = 0; i < 3; ++i)
            painter.drawRect(height, height / 6 + i * height / 6, width - height - 10 - i * 20, height / 10);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        throw std::runtime_error("cannot encode the company logo as BMP");
    return bytes;
}

}  // namespace plantdb::demo
