// Company logos for the demo plant, as the bytes of a BMP file (what the
// company table's LOGOTIPO holds).
#pragma once

#include <QByteArray>
#include <QColor>

namespace plantdb::demo {

// A small emblem in the two colours; the same arguments give the same bytes.
// Drawn with shapes only, so it needs no font and no GUI application object.
QByteArray companyLogoBmp(const QColor &primary, const QColor &secondary, int width = 160, int height = 80);

}  // namespace plantdb::demo
