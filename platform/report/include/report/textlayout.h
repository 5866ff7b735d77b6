#pragma once
// Text measurement and drawing share one layout: text is shaped at a fixed
// resolution (one layout unit is a tenth of a point) with design metrics, so
// the line breaks and widths found while generating are exactly those drawn
// on screen, on paper and in PDF.

#include "report/pagemodel.h"

#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace report {

// Families a workstation may lack mapped to metric-compatible ones installed here.
QString resolveFamily(const QString &family);
FontSpec resolveFont(const FontSpec &requested);

// Millimetres per layout unit (0.1 pt).
inline constexpr double kLayoutUnitMm = 25.4 / 720.0;

// One glyph of a shaped line: its index in the font, its place (layout units
// from the line's top-left, on the baseline) and the character it stands for
// (0 when the font's character map does not lead to it, as for a ligature).
struct ShapedGlyph {
    quint32 index = 0;
    float x = 0;
    float y = 0;
    char32_t character = 0;
};

// The glyphs of a shaped line in one font.
struct GlyphRunData {
    QRawFont font;
    std::vector<ShapedGlyph> glyphs;
};

// One word of a shaped line (the characters between blanks) with the glyphs
// shaping made of it, in one run per font: a writer gives readers the word as
// stored whatever the glyphs are (a ligature, joined Arabic letters, marks, a
// missing-glyph box). `start` is where `text` begins in the line; for a
// clipped line, `extents` holds, per code point of `text`, the span of the
// line (layout units from its origin) the character takes (empty otherwise).
struct TextSpan {
    QString text;
    int start = 0;
    std::vector<std::pair<float, float>> extents;
    std::vector<GlyphRunData> runs;
};

// A line placed in its box as draw() places it, for a writer that sets the
// glyphs itself: the origin of the line (layout units on the page), for a
// clipped text the span from the origin that a glyph must lie wholly inside
// and, for a text with combining marks, the cell (layout units on the page)
// its ink is clipped to. The words belong to the engine: valid until its next call.
struct PlacedLine {
    QPointF origin;
    const std::vector<TextSpan> *words = nullptr;
    bool clipped = false;
    double left = 0;
    double right = 0;
    std::optional<QRectF> cell;
    // How far a glyph may pass the edge of its box, in layout units (0.0035 mm): rounding, not ink.
    static constexpr double kEdgeSlack = 0.1;
    bool shows(double x, double advance) const
    {
        return !clipped || (x >= left - kEdgeSlack && x + advance <= right + kEdgeSlack);
    }
    // The characters of a word a reader may find: those that lie inside a clipped text's span.
    QString shownText(const TextSpan &word) const;
};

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

    // The same line with its glyphs, placed as draw() would; no runs for an empty text.
    PlacedLine place(QStringView text, const FontSpec &resolved, const QRectF &box, Align align, bool clip);

    void clearCache();

    ~TextEngine();
    TextEngine(const TextEngine &) = delete;
    TextEngine &operator=(const TextEngine &) = delete;

private:
    TextEngine();
    struct Impl;
    Impl &impl();
    std::pair<double, double> metrics(const FontSpec &resolved);
    struct Shaped;
    static PlacedLine placement(const Shaped &shaped, const QRectF &box, Align align, bool clip);
    std::unique_ptr<Impl> d;
};

}  // namespace report
