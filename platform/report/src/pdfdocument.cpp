#include "pdfdocument.h"

#include "pagewalk.h"

#include "report/pagemodel.h"
#include "report/textlayout.h"

#include <QDateTime>
#include <QPainterPath>

#include <cmath>
#include <optional>

namespace report::pdf {

namespace {

constexpr double kPtPerMm = 72.0 / 25.4;
constexpr double kPtPerUnit = 1 / kLayoutUnitsPerPt;

// The content stream of one page, from the page's primitives in the order the
// screen paints them. Colours, the rule width, the font and the text position
// are written only when they change.
class PageContent : public PageVisitor {
public:
    PageContent(Document &document, const PageModel &pages, double pageHeightPt)
        : m_document(document), m_pages(pages), m_height(pageHeightPt)
    {
        m_out.reserve(16 * 1024);
    }

    QByteArray make(int pageIndex)
    {
        walkPage(m_pages, pageIndex, *this);
        endText();
        return std::move(m_out);
    }

private:
    void number(double v, int decimals = 2)
    {
        appendNumber(m_out, v, decimals);
        m_out += ' ';
    }
    void point(double xMm, double yMm)
    {
        number(xMm * kPtPerMm);
        number(m_height - yMm * kPtPerMm);
    }

    void color(const QColor &c, std::optional<QRgb> &current, const char *op)
    {
        const QRgb rgb = c.rgb();
        if (current == rgb)
            return;
        current = rgb;
        number(qRed(rgb) / 255.0, 3);
        number(qGreen(rgb) / 255.0, 3);
        number(qBlue(rgb) / 255.0, 3);
        m_out += op;
    }
    void lineWidth(double pt)
    {
        if (m_width == pt)
            return;
        m_width = pt;
        number(pt);
        m_out += "w\n";
    }

    void box(const PageItem &item, const ItemStyle &s) override
    {
        const bool filled = s.color.alpha() > 0;
        if (!filled && !s.outline)
            return;
        const QRectF r = m_pages.rect(item);
        if (filled)
            color(s.color, m_fill, "rg\n");
        if (s.outline) {
            color(Qt::black, m_stroke, "RG\n");
            lineWidth(kOutlinePt);
        }
        point(r.left(), r.bottom());
        number(r.width() * kPtPerMm);
        number(r.height() * kPtPerMm);
        m_out += !s.outline ? "re f\n" : filled ? "re B\n" : "re S\n";
    }

    void picture(const PageItem &item, const ItemStyle &s) override
    {
        if (s.image < 0 || static_cast<std::size_t>(s.image) >= m_pages.images().size())
            return;
        const QImage &image = m_pages.images()[static_cast<std::size_t>(s.image)];
        if (image.isNull())
            return;  // a picture that could not be read prints as nothing, as on the screen
        const int id = m_document.image(image);
        const QRectF r = m_pages.rect(item);
        m_out += "q ";
        number(r.width() * kPtPerMm);
        m_out += "0 0 ";
        number(r.height() * kPtPerMm);
        point(r.left(), r.bottom());
        m_out += "cm /Im";
        appendInt(m_out, id);
        m_out += " Do Q\n";
    }

    void rule(const PageItem &item, const ItemStyle &s) override
    {
        if (s.color.alpha() == 0)
            return;
        endText();
        color(s.color, m_stroke, "RG\n");
        lineWidth(s.widthPt);
        const QLineF l = m_pages.line(item);
        point(l.p1().x(), l.p1().y());
        m_out += "m ";
        point(l.p2().x(), l.p2().y());
        m_out += "l S\n";
    }

    void text(const PageItem &item, const ItemStyle &s) override
    {
        if (s.color.alpha() == 0)
            return;
        const PlacedLine placed
            = m_text.place(m_pages.text(item), m_pages.font(s.font), m_pages.rect(item), s.align, s.clip);
        if (!placed.words || placed.words->empty())
            return;
        color(s.color, m_fill, "rg\n");
        if (placed.cell) {
            // Marks stacked past the cell are cut at its edges, as the screen cuts them.
            endText();
            m_out += "q ";
            const QRectF &c = *placed.cell;
            number(c.left() * kPtPerUnit);
            number(m_height - c.bottom() * kPtPerUnit);
            number(c.width() * kPtPerUnit);
            number(c.height() * kPtPerUnit);
            m_out += "re W n\n";
        }
        for (const TextSpan &word : *placed.words)
            this->word(word, placed);
        if (placed.cell) {
            endText();
            m_out += "Q\n";
            m_font = -1;  // the text state went with the graphics state
        }
    }

    void word(const TextSpan &word, const PlacedLine &placed);
    void showGlyphs(const GlyphRunData &run, const PlacedLine &placed, EmbeddedFont &font, int index);
    void glyphShapes(const GlyphRunData &run, const PlacedLine &placed);
    void invisibleText(const TextSpan &word, const PlacedLine &placed, double sizePt);

    void beginText()
    {
        if (m_inText)
            return;
        m_out += "BT\n";
        m_inText = true;
        m_lineX = m_lineY = 0;
    }
    void endText()
    {
        if (!m_inText)
            return;
        m_out += "ET\n";
        m_inText = false;
    }
    // Moves the text line to (x, y) in points, by the rounded distance written.
    void moveText(double x, double y)
    {
        const double dx = std::round((x - m_lineX) * 100) / 100, dy = std::round((y - m_lineY) * 100) / 100;
        number(dx);
        number(dy);
        m_out += "Td ";
        m_lineX += dx;
        m_lineY += dy;
    }

    Document &m_document;
    const PageModel &m_pages;
    TextEngine &m_text = TextEngine::instance();
    double m_height;
    QByteArray m_out;
    std::optional<QRgb> m_fill, m_stroke;
    double m_width = 1;  // the initial graphics state's
    bool m_inText = false;
    double m_lineX = 0, m_lineY = 0;
    int m_font = -1;
    double m_size = 0;
};

// Whether a glyph stands in the cell its text is clipped to: a mark stacked
// past the cell is not drawn at all (readers would place the text up there).
bool inCell(const PlacedLine &placed, const ShapedGlyph &glyph)
{
    if (!placed.cell)
        return true;
    const double y = placed.origin.y() + glyph.y;
    return y >= placed.cell->top() && y <= placed.cell->bottom();
}

// A word is marked with its characters as stored (ActualText): readers copy,
// search and extract them whatever glyphs shaping made (a ligature, joined
// letters, a missing-glyph box, shapes). A word drawn as shapes carries an
// invisible text the reader puts those characters on.
void PageContent::word(const TextSpan &word, const PlacedLine &placed)
{
    std::vector<std::pair<EmbeddedFont *, int>> fonts;
    bool shapes = false;
    for (const GlyphRunData &run : word.runs) {
        int index = 0;
        EmbeddedFont &font = m_document.font(run.font, index);
        fonts.emplace_back(&font, index);
        shapes = shapes || !font.embeddable();
    }
    // A marked sequence lies wholly inside one text object or holds whole ones.
    if (shapes)
        endText();
    else
        beginText();
    m_out += "/Span << /ActualText " + textString(placed.shownText(word)) + " >> BDC\n";
    for (std::size_t i = 0; i < word.runs.size(); ++i) {
        if (fonts[i].first->embeddable())
            showGlyphs(word.runs[i], placed, *fonts[i].first, fonts[i].second);
        else
            glyphShapes(word.runs[i], placed);
    }
    if (shapes) {
        invisibleText(word, placed, word.runs.front().font.pixelSize() * kPtPerUnit);
        endText();
    }
    m_out += "EMC\n";
}

// One invisible glyph stretched over the word (a Type 3 glyph that draws nothing).
void PageContent::invisibleText(const TextSpan &word, const PlacedLine &placed, double sizePt)
{
    double from = 0, to = 0, baseline = 0;
    bool any = false;
    const auto add = [&](double left, double right) {
        from = any ? std::min(from, left) : left;
        to = any ? std::max(to, right) : right;
        any = true;
    };
    for (const auto &[left, right] : word.extents)
        if (placed.shows(left, right - left))
            add(left, right);
    // An unclipped line's words have no extents: the glyphs' own span serves.
    for (const GlyphRunData &run : word.runs) {
        if (!word.extents.empty())
            break;
        QList<quint32> indexes;
        for (const ShapedGlyph &glyph : run.glyphs)
            indexes << glyph.index;
        const QList<QPointF> advances = run.font.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
        for (std::size_t g = 0; g < run.glyphs.size(); ++g)
            add(run.glyphs[g].x, run.glyphs[g].x + advances.value(qsizetype(g)).x());
    }
    for (const GlyphRunData &run : word.runs)
        if (!run.glyphs.empty())
            baseline = run.glyphs.front().y;
    if (!any || to <= from || sizePt <= 0)
        return;
    beginText();
    m_out += "/" + m_document.invisibleFont() + ' ';
    number(sizePt, 3);
    m_out += "Tf 3 Tr ";
    number((to - from) * kPtPerUnit / sizePt * 100);
    m_out += "Tz ";
    moveText((placed.origin.x() + from) * kPtPerUnit, m_height - (placed.origin.y() + baseline) * kPtPerUnit);
    m_out += "( ) Tj 0 Tr 100 Tz\n";
    m_font = -1;
}

// One TJ per stretch of glyphs on a baseline: the glyphs follow each other by
// their widths, and a kerned pair or a gap left by a clipped glyph is a number.
void PageContent::showGlyphs(const GlyphRunData &run, const PlacedLine &placed, EmbeddedFont &font, int index)
{
    beginText();
    const double pixels = run.font.pixelSize(), size = pixels * kPtPerUnit;
    if (m_font != index || m_size != size) {
        m_font = index;
        m_size = size;
        m_out += "/F";
        appendInt(m_out, index);
        m_out += ' ';
        number(size, 3);
        m_out += "Tf\n";
    }
    bool open = false;
    double expected = 0, baseline = 0;
    for (const ShapedGlyph &glyph : run.glyphs) {
        const quint32 g = glyph.index;
        if (!placed.shows(glyph.x, font.advance(g) * pixels / 1000) || !inCell(placed, glyph))
            continue;
        font.use(g, glyph.character);
        const double x = (placed.origin.x() + glyph.x) * kPtPerUnit;
        const double y = m_height - (placed.origin.y() + glyph.y) * kPtPerUnit;
        if (!open || y != baseline) {
            if (open)
                m_out += ">] TJ\n";
            moveText(x, y);
            m_out += "[<";
            open = true;
            baseline = y;
            expected = m_lineX;
        } else if (const double adjust = std::round((expected - x) * 1000 / size * 10) / 10; adjust != 0) {
            m_out += '>';
            appendNumber(m_out, adjust, 1);
            m_out += '<';
            expected -= adjust * size / 1000;
        }
        appendHex4(m_out, g);
        expected += font.advance(g) * size / 1000;
    }
    if (open)
        m_out += ">] TJ\n";
}

// A font with no outlines to embed: its glyphs are filled as shapes, seen and printed alike.
void PageContent::glyphShapes(const GlyphRunData &run, const PlacedLine &placed)
{
    endText();
    for (const ShapedGlyph &glyph : run.glyphs) {
        const QPointF p = placed.origin + QPointF(glyph.x, glyph.y);
        const QPainterPath path = run.font.pathForGlyph(glyph.index);
        if (path.isEmpty() || !placed.shows(glyph.x, path.boundingRect().right()) || !inCell(placed, glyph))
            continue;
        for (int e = 0; e < path.elementCount(); ++e) {
            const QPainterPath::Element el = path.elementAt(e);
            const bool curve = el.type == QPainterPath::CurveToElement && e + 2 < path.elementCount();
            for (int k = 0; k < (curve ? 3 : 1); ++k) {
                const QPainterPath::Element at = path.elementAt(e + k);
                number((p.x() + at.x) * kPtPerUnit);
                number(m_height - (p.y() + at.y) * kPtPerUnit);
            }
            m_out += curve ? "c\n" : el.type == QPainterPath::MoveToElement ? "m\n" : "l\n";
            e += curve ? 2 : 0;
        }
        m_out += "f\n";
    }
}

}  // namespace

Document::Document(OutputFile &file, QSizeF paperMm, const QString &title)
    : m_writer(file), m_paperPt(paperMm * kPtPerMm), m_title(title)
{
    m_pagesId = m_writer.reserve();
    m_resourcesId = m_writer.reserve();
}

Document::~Document() = default;

void Document::addPage(const PageModel &pages, int pageIndex)
{
    PageContent content(*this, pages, m_paperPt.height());
    writePage(content.make(pageIndex));
}

void Document::writePage(const QByteArray &content)
{
    const int contentId = m_writer.reserve(), pageId = m_writer.reserve();
    m_writer.writeStream(contentId, " /Filter /FlateDecode", deflate(content));
    QByteArray page = "<< /Type /Page /Parent ";
    appendInt(page, m_pagesId);
    appendInt(page += " 0 R /Resources ", m_resourcesId);
    appendInt(page += " 0 R /Contents ", contentId);
    m_writer.write(pageId, page + " 0 R >>");
    m_pageIds.push_back(pageId);
}

QByteArray Document::invisibleFont()
{
    if (m_invisibleId == 0)
        m_invisibleId = m_writer.reserve();
    return QByteArrayLiteral("FI");
}

EmbeddedFont &Document::font(const QRawFont &raw, int &index)
{
    if (m_lastFont >= 0 && m_engines[static_cast<std::size_t>(m_lastFont)].first == raw) {
        index = m_engines[static_cast<std::size_t>(m_lastFont)].second;
        return *m_fonts[static_cast<std::size_t>(index)];
    }
    for (std::size_t i = 0; i < m_engines.size(); ++i)
        if (m_engines[i].first == raw) {
            m_lastFont = static_cast<int>(i);
            index = m_engines[i].second;
            return *m_fonts[static_cast<std::size_t>(index)];
        }
    // Glyph runs of one face at several sizes come with font engines of their
    // own: the face is embedded once. Faces are told apart by their tables
    // (never by name: an engine may have none).
    index = -1;
    const QByteArray head = raw.fontTable("head"), names = raw.fontTable("name");
    for (std::size_t i = 0; i < m_fonts.size() && index < 0 && !head.isEmpty(); ++i) {
        const QRawFont &f = m_fonts[i]->rawFont();
        if (f.fontTable("head") == head && f.fontTable("name") == names && f.styleName() == raw.styleName())
            index = static_cast<int>(i);
    }
    if (index < 0) {
        auto font = std::make_unique<EmbeddedFont>(raw);
        if (font->embeddable())
            font->setObjectId(m_writer.reserve());
        m_fonts.push_back(std::move(font));
        index = static_cast<int>(m_fonts.size()) - 1;
    }
    m_engines.emplace_back(raw, index);
    m_lastFont = static_cast<int>(m_engines.size()) - 1;
    return *m_fonts[static_cast<std::size_t>(index)];
}

int Document::image(const QImage &picture)
{
    for (std::size_t i = 0; i < m_images.size(); ++i)
        if (m_images[i].first == picture.cacheKey())
            return static_cast<int>(i);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray pixels, alpha;
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
    QByteArray dict = " /Type /XObject /Subtype /Image /Width ";
    appendInt(dict, rgb.width());
    appendInt(dict += " /Height ", rgb.height());
    dict += " /BitsPerComponent 8 /Interpolate true /Filter /FlateDecode";
    if (picture.hasAlphaChannel()) {
        const QImage mask = picture.convertToFormat(QImage::Format_Alpha8);
        for (int y = 0; y < mask.height(); ++y)
            alpha.append(reinterpret_cast<const char *>(mask.constScanLine(y)), mask.width());
        const int maskId = m_writer.reserve();
        m_writer.writeStream(maskId, dict + " /ColorSpace /DeviceGray", deflate(alpha));
        appendInt(dict += " /SMask ", maskId);
        dict += " 0 R";
    }
    const int id = m_writer.reserve();
    m_writer.writeStream(id, dict + " /ColorSpace /DeviceRGB", deflate(pixels));
    m_images.emplace_back(picture.cacheKey(), id);
    return static_cast<int>(m_images.size()) - 1;
}

void Document::finish()
{
    if (m_pageIds.empty())
        writePage({});
    QByteArray resources = "<< /ProcSet [/PDF /Text /ImageC] /Font <<";
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        if (!m_fonts[i]->embeddable())
            continue;
        m_fonts[i]->write(m_writer);
        appendInt(resources += " /F", static_cast<long long>(i));
        appendInt(resources += ' ', m_fonts[i]->objectId());
        resources += " 0 R";
    }
    if (m_invisibleId != 0) {
        writeInvisibleFont();
        appendInt(resources += " /FI ", m_invisibleId);
        resources += " 0 R";
    }
    resources += " >> /XObject <<";
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        appendInt(resources += " /Im", static_cast<long long>(i));
        appendInt(resources += ' ', m_images[i].second);
        resources += " 0 R";
    }
    m_writer.write(m_resourcesId, resources + " >> >>");

    QByteArray tree = "<< /Type /Pages /MediaBox [0 0 ";
    appendNumber(tree, m_paperPt.width());
    tree += ' ';
    appendNumber(tree, m_paperPt.height());
    appendInt(tree += "] /Count ", static_cast<long long>(m_pageIds.size()));
    tree += " /Kids [";
    for (const int id : m_pageIds)
        appendInt(tree, id), tree += " 0 R ";
    m_writer.write(m_pagesId, tree + "] >>");

    const int catalog = m_writer.reserve(), info = m_writer.reserve();
    QByteArray root = "<< /Type /Catalog /Pages ";
    appendInt(root, m_pagesId);
    m_writer.write(catalog, root + " 0 R >>");
    // The file's identifier comes from what it shows (not from the moment it was made).
    const QByteArray id = m_writer.digest();
    const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    m_writer.write(info,
        "<< /Title " + textString(m_title)
            + " /Creator (report engine) /Producer (report engine) /CreationDate (D:" + now.toLatin1()
            + "Z) >>");
    m_writer.finish(catalog, info, id);
}

// A Type 3 font of one glyph that draws nothing, a space one em wide.
void Document::writeInvisibleFont()
{
    const int procedure = m_writer.reserve();
    m_writer.writeStream(procedure, {}, QByteArrayLiteral("1000 0 0 0 0 0 d1"));
    QByteArray font = "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 0 0] /FontMatrix [0.001 0 0 0.001 0 0]"
                      " /CharProcs << /space ";
    appendInt(font, procedure);
    font += " 0 R >> /Encoding << /Type /Encoding /Differences [32 /space] >> /FirstChar 32 /LastChar 32"
            " /Widths [1000] /Resources << >> >>";
    m_writer.write(m_invisibleId, font);
}

}  // namespace report::pdf
