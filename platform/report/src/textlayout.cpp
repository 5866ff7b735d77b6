#include "report/textlayout.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <memory>
#include <unordered_map>

namespace report {

QString resolveFamily(const QString &family)
{
    // Metric-compatible families: texts measured for the originals fit the same boxes.
    static const QHash<QString, QString> map{
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
    };
    return map.value(family.trimmed().toLower(), family);
}

FontSpec resolveFont(const FontSpec &requested)
{
    FontSpec f = requested;
    f.family = resolveFamily(requested.family);
    return f;
}

struct TextEngine::Impl {
    // Layouts are made for a fixed 72 dpi device with fonts ten times their
    // size: one layout pixel is 0.1 pt on paper, whatever the output device.
    QImage device;
    // Fonts by a small id, found by comparing specs: a report uses a handful,
    // and a look-up per text must not build a key.
    std::vector<FontSpec> specs;
    std::vector<QFont> fonts;
    std::vector<std::pair<double, double>> metrics;  // height, ascent in mm
    // Shaped single lines by font id and text. Texts that repeat (captions,
    // codes, names) are shaped once; the cache is bounded, since most numbers
    // print once and a long report must not keep a layout for each.
    // The hash is kept with each entry (the hasher is not declared cheap), so
    // a look-up walking a bucket compares stored hashes instead of hashing
    // every text it passes again.
    struct KeyHash {
        std::size_t operator()(const QString &key) const { return qHash(key); }
    };
    std::unordered_map<QString, std::unique_ptr<QTextLayout>, KeyHash> cache;
    static constexpr std::size_t kCacheLimit = 4000;
    QString key;  // the look-up key, its buffer reused: a hit allocates nothing

    Impl() : device(1, 1, QImage::Format_ARGB32)
    {
        device.setDotsPerMeterX(2835);  // 72 dpi
        device.setDotsPerMeterY(2835);
    }

    int fontId(const FontSpec &f)
    {
        for (std::size_t i = 0; i < specs.size(); ++i)
            if (specs[i] == f)
                return static_cast<int>(i);
        QFont qf(f.family);
        qf.setPointSizeF(f.pointSize * 10.0);
        qf.setBold(f.bold);
        qf.setItalic(f.italic);
        qf.setHintingPreference(QFont::PreferNoHinting);
        qf.setKerning(true);
        QFont resolved(qf, &device);
        const QFontMetricsF fm(resolved, &device);
        specs.push_back(f);
        fonts.push_back(resolved);
        metrics.emplace_back(fm.height() * kLayoutUnitMm, fm.ascent() * kLayoutUnitMm);
        return static_cast<int>(specs.size()) - 1;
    }

    QFont font(const FontSpec &f) { return fonts[static_cast<std::size_t>(fontId(f))]; }

    static QTextOption option(QTextOption::WrapMode wrap)
    {
        QTextOption o;
        o.setUseDesignMetrics(true);
        o.setWrapMode(wrap);
        return o;
    }

    QTextLayout &line(QStringView text, const FontSpec &f)
    {
        const int id = fontId(f);
        key.resize(0);
        key += QChar(char16_t(1 + id));  // the font, then the text
        key += text;
        auto it = cache.find(key);
        if (it != cache.end())
            return *it->second;
        if (cache.size() >= kCacheLimit)
            cache.clear();
        auto layout
            = std::make_unique<QTextLayout>(text.toString(), fonts[static_cast<std::size_t>(id)], &device);
        layout->setTextOption(option(QTextOption::NoWrap));
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine l = layout->createLine();
        if (l.isValid()) {
            l.setLineWidth(1.0e7);
            l.setPosition(QPointF(0, 0));
        }
        layout->endLayout();
        auto &ref = *layout;
        cache.emplace(key, std::move(layout));
        return ref;
    }
};

TextEngine::TextEngine() = default;
TextEngine::~TextEngine() = default;

namespace {
void dropEngineState()
{
    TextEngine::instance().clearCache();
}
}  // namespace

TextEngine &TextEngine::instance()
{
    // The cache of shaped lines is shared by every report; fonts and layouts
    // are dropped while the application still lives (see impl()).
    static TextEngine engine;
    return engine;
}

TextEngine::Impl &TextEngine::impl()
{
    if (!d) {
        d = std::make_unique<Impl>();
        qAddPostRoutine(dropEngineState);
    }
    return *d;
}

void TextEngine::clearCache()
{
    d.reset();
}

QFont TextEngine::layoutFont(const FontSpec &resolved)
{
    return impl().font(resolved);
}

double TextEngine::widthMm(QStringView text, const FontSpec &resolved)
{
    if (text.isEmpty())
        return 0;
    QTextLayout &l = impl().line(text, resolved);
    return l.lineCount() ? l.lineAt(0).naturalTextWidth() * kLayoutUnitMm : 0;
}

std::pair<double, double> TextEngine::metrics(const FontSpec &resolved)
{
    Impl &d = impl();
    return d.metrics[static_cast<std::size_t>(d.fontId(resolved))];
}

double TextEngine::lineHeightMm(const FontSpec &resolved)
{
    return metrics(resolved).first;
}

std::vector<QString> TextEngine::wrap(const QString &text, const FontSpec &resolved, double widthMm)
{
    std::vector<QString> out;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    const QStringList paragraphs = normalized.split(u'\n');
    const double width = widthMm / kLayoutUnitMm;
    const QFont f = impl().font(resolved);
    for (const QString &para : paragraphs) {
        if (para.trimmed().isEmpty()) {
            out.emplace_back();
            continue;
        }
        // A paragraph that fits stays one line: its shaped line serves the drawing too.
        QTextLayout &single = impl().line(para, resolved);
        if (single.lineCount() && single.lineAt(0).naturalTextWidth() <= width) {
            QString piece = para;
            while (piece.endsWith(u' '))
                piece.chop(1);
            out.push_back(piece);
            continue;
        }
        QTextLayout layout(para, f, &impl().device);
        layout.setTextOption(Impl::option(QTextOption::WrapAtWordBoundaryOrAnywhere));
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(width);
            QString piece = para.mid(l.textStart(), l.textLength());
            while (piece.endsWith(u' '))
                piece.chop(1);
            out.push_back(piece);
        }
        layout.endLayout();
    }
    return out;
}

double TextEngine::cursorXMm(QStringView text, const FontSpec &resolved, int position)
{
    if (text.isEmpty())
        return 0;
    QTextLayout &l = impl().line(text, resolved);
    return l.lineCount() ? l.lineAt(0).cursorToX(position) * kLayoutUnitMm : 0;
}

namespace {

// How far a glyph may pass the edge of its box, in layout units (0.0035 mm):
// rounding, not ink.
constexpr double kEdgeSlack = 0.1;

// Draws the glyphs of a line that lie wholly between left and right (layout
// units from the line's start), clipped to that span: a reader of the page,
// on paper or in a PDF's text, finds no character outside the box.
void drawWithin(QPainter &painter, const QTextLine &line, double left, double right)
{
    painter.setClipRect(
        QRectF(left, line.y() - line.height(), right - left, 3 * line.height()), Qt::IntersectClip);
    for (QGlyphRun glyphs : line.glyphRuns()) {
        const QList<quint32> indexes = glyphs.glyphIndexes();
        const QList<QPointF> positions = glyphs.positions();
        const QList<QPointF> advances
            = glyphs.rawFont().advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
        QList<quint32> keptIndexes;
        QList<QPointF> keptPositions;
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            const double x = positions[i].x();
            if (x >= left - kEdgeSlack && x + advances[i].x() <= right + kEdgeSlack) {
                keptIndexes.append(indexes[i]);
                keptPositions.append(positions[i]);
            }
        }
        if (keptIndexes.isEmpty())
            continue;
        glyphs.setGlyphIndexes(keptIndexes);
        glyphs.setPositions(keptPositions);
        painter.drawGlyphRun(QPointF(0, 0), glyphs);
    }
}

}  // namespace

void TextEngine::draw(
    QPainter &painter, QStringView text, const FontSpec &resolved, const QRectF &box, Align align, bool clip)
{
    if (text.isEmpty())
        return;
    QTextLayout &l = impl().line(text, resolved);
    if (!l.lineCount())
        return;
    const QTextLine line = l.lineAt(0);
    const double w = line.naturalTextWidth() * kLayoutUnitMm;
    double x = box.left();
    if (align == Align::Right)
        x = box.right() - w;
    else if (align == Align::Center)
        x = box.left() + (box.width() - w) / 2.0;
    const QPointF origin(x / kLayoutUnitMm, box.top() / kLayoutUnitMm);
    if (clip && w > box.width() + kEdgeSlack * kLayoutUnitMm) {
        painter.save();
        painter.translate(origin);
        drawWithin(painter, line, (box.left() - x) / kLayoutUnitMm, (box.right() - x) / kLayoutUnitMm);
        painter.restore();
        return;
    }
    l.draw(&painter, origin);
}

}  // namespace report
