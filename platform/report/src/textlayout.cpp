#include "report/textlayout.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <optional>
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

namespace {

// Combining marks may stack without end (a letter with two hundred accents):
// a text that has them is clipped to its cell, on the screen as on paper.
bool hasMarks(const QString &text)
{
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing)
            return true;
    }
    return false;
}

}  // namespace

// A shaped single line, and its words once a writer has asked for them.
struct TextEngine::Shaped {
    Shaped(const QString &text, const QFont &font, QPaintDevice *device, int fontId)
        : layout(text, font, device), font(fontId), marks(hasMarks(text))
    {}
    QTextLayout layout;
    int font;
    bool marks;
    std::optional<std::vector<TextSpan>> words;
    bool extents = false;  // the words' extents are set
};

struct TextEngine::Impl {
    // Layouts are made for a fixed 72 dpi device with fonts ten times their
    // size: one layout pixel is 0.1 pt on paper, whatever the output device.
    QImage device;
    // Fonts by a small id, found by comparing specs: a report uses a handful,
    // and a look-up per text must not build a key.
    std::vector<FontSpec> specs;
    std::vector<QFont> fonts;
    std::vector<std::pair<double, double>> metrics;  // height, ascent in mm
    std::vector<QRawFont> primary;                   // each font's own face, for its missing-glyph box
    // Shaped single lines by font id and text. Texts that repeat (captions,
    // codes, names) are shaped once; the cache is bounded, since most numbers
    // print once and a long report must not keep a layout for each.
    // The hash is kept with each entry (the hasher is not declared cheap), so
    // a look-up walking a bucket compares stored hashes instead of hashing
    // every text it passes again.
    struct KeyHash {
        std::size_t operator()(const QString &key) const { return qHash(key); }
    };
    std::unordered_map<QString, std::unique_ptr<Shaped>, KeyHash> cache;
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
        primary.push_back(QRawFont::fromFont(resolved));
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

    QTextLayout &line(QStringView text, const FontSpec &f) { return shaped(text, f).layout; }

    Shaped &shaped(QStringView text, const FontSpec &f)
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
        auto entry
            = std::make_unique<Shaped>(text.toString(), fonts[static_cast<std::size_t>(id)], &device, id);
        QTextLayout &layout = entry->layout;
        layout.setTextOption(option(QTextOption::NoWrap));
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine l = layout.createLine();
        if (l.isValid()) {
            l.setLineWidth(1.0e7);
            l.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        auto &ref = *entry;
        cache.emplace(key, std::move(entry));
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

// The character each glyph stands for, through the font's own character map:
// shaping keeps one glyph per character for the texts of a report, and a
// glyph the map does not lead to gets none.
void setCharacters(GlyphRunData &run, const QString &text)
{
    QHash<quint32, char32_t> nominal;
    for (const char32_t c : text.toUcs4()) {
        const QList<quint32> g = run.font.glyphIndexesForString(QString::fromUcs4(&c, 1));
        if (g.size() == 1 && g.first() != 0 && !nominal.contains(g.first()))
            nominal.insert(g.first(), c);
    }
    for (ShapedGlyph &glyph : run.glyphs)
        glyph.character = nominal.value(glyph.index, 0);
}

// Qt's last resort for a character no installed face has is an engine with
// neither tables nor names (asking its family crashes): its glyphs become the
// missing-glyph box of the text's own face, as printers and PDF readers know it.
bool isLastResortEngine(const QRawFont &font)
{
    return font.fontTable("head").isEmpty() && font.fontTable("name").isEmpty() && font.styleName().isEmpty();
}

GlyphRunData runData(const QGlyphRun &run, const QRawFont &missing, const QString &text)
{
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const bool boxes = missing.isValid() && isLastResortEngine(run.rawFont());
    GlyphRunData data;
    data.font = boxes ? missing : run.rawFont();
    data.glyphs.reserve(static_cast<std::size_t>(glyphs.size()));
    for (qsizetype i = 0; i < glyphs.size(); ++i)
        data.glyphs.push_back({boxes ? 0 : glyphs[i], float(positions[i].x()), float(positions[i].y()), 0});
    if (!boxes)
        setCharacters(data, text);
    return data;
}

// The span each character of a word takes: asked for a clipped line only.
void setExtents(const QTextLine &line, TextSpan &word)
{
    word.extents.clear();
    for (qsizetype i = 0; i < word.text.size();) {
        const qsizetype next = i + (word.text[i].isHighSurrogate() && i + 1 < word.text.size() ? 2 : 1);
        const double a = line.cursorToX(word.start + int(i)), b = line.cursorToX(word.start + int(next));
        word.extents.emplace_back(float(std::min(a, b)), float(std::max(a, b)));
        i = next;
    }
}

// The characters [from, to) of the line with their glyphs.
TextSpan spanOf(
    const QTextLine &line, const QString &text, qsizetype from, qsizetype to, const QRawFont &missing)
{
    TextSpan span;
    span.text = text.mid(from, to - from);
    span.start = int(from);
    for (const QGlyphRun &run : line.glyphRuns(int(from), int(to - from)))
        span.runs.push_back(runData(run, missing, span.text));
    return span;
}

bool sameGlyph(const ShapedGlyph &a, const ShapedGlyph &b)
{
    return a.index == b.index && a.x == b.x && a.y == b.y;
}

bool holds(const TextSpan &span, const ShapedGlyph &glyph)
{
    return std::any_of(span.runs.begin(), span.runs.end(), [&glyph](const GlyphRunData &run) {
        return std::any_of(run.glyphs.begin(), run.glyphs.end(),
            [&glyph](const ShapedGlyph &g) { return sameGlyph(g, glyph); });
    });
}

bool sharesAGlyph(const TextSpan &span, const TextSpan &other)
{
    return std::any_of(other.runs.begin(), other.runs.end(), [&span](const GlyphRunData &run) {
        return std::any_of(
            run.glyphs.begin(), run.glyphs.end(), [&span](const ShapedGlyph &g) { return holds(span, g); });
    });
}

// Adds the characters of `more` to `span`, with the glyphs it does not hold yet.
void merge(TextSpan &span, TextSpan &&more)
{
    span.text += more.text;
    span.extents.insert(span.extents.end(), more.extents.begin(), more.extents.end());
    for (GlyphRunData &run : more.runs) {
        std::erase_if(run.glyphs, [&span](const ShapedGlyph &g) { return holds(span, g); });
        if (!run.glyphs.empty())
            span.runs.push_back(std::move(run));
    }
}

bool rightToLeft(QStringView text)
{
    for (const QChar c : text)
        if (c.direction() == QChar::DirR || c.direction() == QChar::DirAL)
            return true;
    return false;
}

// The line's words with their glyphs. A right-to-left word goes character by
// character (those that share a glyph together), each where it stands: a
// reader puts the pieces in reading order by their places, as it does the
// glyphs of any right-to-left text.
std::vector<TextSpan> wordsOf(const QTextLayout &layout, const QRawFont &missing)
{
    std::vector<TextSpan> words;
    if (!layout.lineCount())
        return words;
    const QTextLine line = layout.lineAt(0);
    const QString &text = layout.text();
    qsizetype at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at].isSpace())
            ++at;
        qsizetype end = at;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        if (end == at)
            break;
        if (!rightToLeft(QStringView(text).mid(at, end - at))) {
            words.push_back(spanOf(line, text, at, end, missing));
            at = end;
            continue;
        }
        const std::size_t first = words.size();
        for (qsizetype i = at; i < end;) {
            const qsizetype next = i + (text[i].isHighSurrogate() && i + 1 < end ? 2 : 1);
            TextSpan piece = spanOf(line, text, i, next, missing);
            if (words.size() > first && sharesAGlyph(words.back(), piece))
                merge(words.back(), std::move(piece));
            else
                words.push_back(std::move(piece));
            i = next;
        }
        at = end;
    }
    return words;
}

// Draws the glyphs of a line that lie wholly inside the placement's span,
// clipped to that span: a reader of the page, on paper or in a PDF's text,
// finds no character outside the box.
void drawWithin(QPainter &painter, const QTextLine &line, const PlacedLine &placed)
{
    painter.setClipRect(
        QRectF(placed.left, line.y() - line.height(), placed.right - placed.left, 3 * line.height()),
        Qt::IntersectClip);
    for (QGlyphRun glyphs : line.glyphRuns()) {
        const QList<quint32> indexes = glyphs.glyphIndexes();
        const QList<QPointF> positions = glyphs.positions();
        const QList<QPointF> advances
            = glyphs.rawFont().advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
        QList<quint32> keptIndexes;
        QList<QPointF> keptPositions;
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            if (placed.shows(positions[i].x(), advances[i].x())) {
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

PlacedLine TextEngine::placement(const Shaped &shaped, const QRectF &box, Align align, bool clip)
{
    PlacedLine placed;
    const double w = shaped.layout.lineAt(0).naturalTextWidth() * kLayoutUnitMm;
    double x = box.left();
    if (align == Align::Right)
        x = box.right() - w;
    else if (align == Align::Center)
        x = box.left() + (box.width() - w) / 2.0;
    placed.origin = QPointF(x / kLayoutUnitMm, box.top() / kLayoutUnitMm);
    if (clip && w > box.width() + PlacedLine::kEdgeSlack * kLayoutUnitMm) {
        placed.clipped = true;
        placed.left = (box.left() - x) / kLayoutUnitMm;
        placed.right = (box.right() - x) / kLayoutUnitMm;
    }
    if (shaped.marks) {
        // The cell's height, or the line's when the cell is lower; across, all the line draws.
        const double top = box.top() / kLayoutUnitMm;
        const double height = std::max(box.height() / kLayoutUnitMm, shaped.layout.lineAt(0).height());
        const double width = std::max(w, box.width()) / kLayoutUnitMm;
        placed.cell = QRectF(box.left() / kLayoutUnitMm - width, top, 3 * width, height);
    }
    return placed;
}

void TextEngine::draw(
    QPainter &painter, QStringView text, const FontSpec &resolved, const QRectF &box, Align align, bool clip)
{
    if (text.isEmpty())
        return;
    const Shaped &shaped = impl().shaped(text, resolved);
    if (!shaped.layout.lineCount())
        return;
    const PlacedLine placed = placement(shaped, box, align, clip);
    if (placed.cell) {
        painter.save();
        painter.setClipRect(*placed.cell, Qt::IntersectClip);
    }
    if (placed.clipped) {
        painter.save();
        painter.translate(placed.origin);
        drawWithin(painter, shaped.layout.lineAt(0), placed);
        painter.restore();
    } else {
        shaped.layout.draw(&painter, placed.origin);
    }
    if (placed.cell)
        painter.restore();
}

PlacedLine TextEngine::place(
    QStringView text, const FontSpec &resolved, const QRectF &box, Align align, bool clip)
{
    if (text.isEmpty())
        return {};
    Shaped &shaped = impl().shaped(text, resolved);
    if (!shaped.layout.lineCount())
        return {};
    if (!shaped.words)
        shaped.words = wordsOf(shaped.layout, impl().primary[static_cast<std::size_t>(shaped.font)]);
    PlacedLine placed = placement(shaped, box, align, clip);
    if (placed.clipped && !shaped.extents) {
        for (TextSpan &word : *shaped.words)
            setExtents(shaped.layout.lineAt(0), word);
        shaped.extents = true;
    }
    placed.words = &*shaped.words;
    return placed;
}

QString PlacedLine::shownText(const TextSpan &word) const
{
    if (!clipped)
        return word.text;
    QString shown;
    qsizetype at = 0;
    for (const auto &[from, to] : word.extents) {
        const qsizetype length = word.text[at].isHighSurrogate() && at + 1 < word.text.size() ? 2 : 1;
        if (shows(from, to - from))
            shown += QStringView(word.text).mid(at, length);
        at += length;
    }
    return shown;
}

}  // namespace report
