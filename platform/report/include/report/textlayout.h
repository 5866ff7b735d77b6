#pragma once
// Text measurement and drawing share one layout: text is shaped at a fixed
// resolution (one layout unit is a tenth of a point) with design metrics, so
// the line breaks and widths found while generating are exactly those drawn
// on screen, on paper and in PDF.

#include "report/pagemodel.h"

#include <QFont>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QPainter;

namespace report {

// Families a workstation may lack mapped to metric-compatible ones installed here.
QString resolveFamily(const QString &family);
FontSpec resolveFont(const FontSpec &requested);

// Millimetres per layout unit (0.1 pt).
inline constexpr double kLayoutUnitMm = 25.4 / 720.0;

class TextEngine {
public:
    static TextEngine &instance();  // user-interface thread only

    QFont layoutFont(const FontSpec &resolved);
    double widthMm(QStringView text, const FontSpec &resolved);
    double lineHeightMm(const FontSpec &resolved);

    // Word-wraps each paragraph to the width; empty paragraphs stay as empty lines.
    // A word wider than the width is broken where it must be, never cut.
    std::vector<QString> wrap(const QString &text, const FontSpec &resolved, double widthMm);

    // Horizontal offset, in mm from the run's start, of a character position.
    double cursorXMm(QStringView text, const FontSpec &resolved, int position);

    // Draws one line of text aligned in its box (mm) with the painter's pen; the
    // painter maps layout units, so the shaped line draws with no transform of
    // its own. With `clip`, a text wider than the box shows only the glyphs
    // wholly inside it.
    void draw(QPainter &painter, QStringView text, const FontSpec &resolved, const QRectF &box, Align align,
        bool clip);

    void clearCache();

    ~TextEngine();
    TextEngine(const TextEngine &) = delete;
    TextEngine &operator=(const TextEngine &) = delete;

private:
    TextEngine();
    struct Impl;
    Impl &impl();
    std::pair<double, double> metrics(const FontSpec &resolved);
    std::unique_ptr<Impl> d;
};

}  // namespace report
