#include "report/render.h"

#include "report/textlayout.h"

#include "pdfdocument.h"

#include <QPainter>

#include <optional>
#include <stdexcept>

namespace report {

namespace {

QRectF toUnits(const QRectF &mm)
{
    return QRectF(mm.topLeft() / kLayoutUnitMm, mm.size() / kLayoutUnitMm);
}

// Paints a page's primitives on a painter set to layout units (0.1 pt), the
// units the text engine shapes in: a line of text draws at its place with no
// transform of its own, and pen and brush change only when a primitive needs
// other ones. A PDF page so gets a graphics state per change of colour or
// rule, not one per text.
class PrimitivePainter {
public:
    PrimitivePainter(QPainter &painter, const PageModel &pages) : m_painter(painter), m_pages(pages) {}

    // Boxes and pictures, drawn first so texts and rules stand on them.
    void fill(const PageItem &item)
    {
        const ItemStyle &s = m_pages.style(item);
        if (s.kind == ItemStyle::Kind::Box) {
            m_painter.setPen(s.outline ? QPen(Qt::black, kOutlinePt * kUnitsPerPt) : QPen(Qt::NoPen));
            useBrush(s.color);
            m_painter.drawRect(toUnits(m_pages.rect(item)));
        } else if (s.kind == ItemStyle::Kind::Image && s.image >= 0
            && static_cast<std::size_t>(s.image) < m_pages.images().size()) {
            m_painter.drawImage(
                toUnits(m_pages.rect(item)), m_pages.images()[static_cast<std::size_t>(s.image)]);
        }
    }

    void highlight(const QRectF &mm)
    {
        m_painter.setPen(Qt::NoPen);
        useBrush(QColor(255, 230, 0, 150));
        m_painter.drawRect(toUnits(mm));
    }

    // Rules and texts, in the order they were laid out.
    void stroke(const PageItem &item)
    {
        const ItemStyle &s = m_pages.style(item);
        if (s.kind == ItemStyle::Kind::Line) {
            QPen pen(s.color, s.widthPt * kUnitsPerPt);
            pen.setCapStyle(Qt::FlatCap);
            m_painter.setPen(pen);
            const QLineF mm = m_pages.line(item);
            m_painter.drawLine(mm.p1() / kLayoutUnitMm, mm.p2() / kLayoutUnitMm);
        } else if (s.kind == ItemStyle::Kind::Text) {
            // Glyphs take only the pen's colour: a rule's pen of the same colour serves.
            const QPen &pen = m_painter.pen();
            if (pen.style() != Qt::SolidLine || pen.color() != s.color)
                m_painter.setPen(s.color);
            m_text.draw(
                m_painter, m_pages.text(item), m_pages.font(s.font), m_pages.rect(item), s.align, s.clip);
        }
    }

    void noBrush()
    {
        m_painter.setBrush(Qt::NoBrush);
        m_brush.reset();
    }

private:
    static constexpr double kOutlinePt = 0.75;
    static constexpr double kUnitsPerPt = 10;

    // QPainter takes every new brush as a change; an equal colour is none.
    void useBrush(const QColor &color)
    {
        if (m_brush == color)
            return;
        m_painter.setBrush(color);
        m_brush = color;
    }

    QPainter &m_painter;
    const PageModel &m_pages;
    TextEngine &m_text = TextEngine::instance();
    std::optional<QColor> m_brush;
};

}  // namespace

void paintPage(QPainter &painter, const PageModel &pages, int pageIndex, const PaintOptions &options)
{
    const Page &page = pages.page(pageIndex);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.scale(kLayoutUnitMm, kLayoutUnitMm);
    PrimitivePainter primitives(painter, pages);
    for (const PageItem &item : page.items)
        primitives.fill(item);
    for (const QRectF &h : options.highlights)
        primitives.highlight(h);
    primitives.noBrush();
    for (const PageItem &item : page.items)
        primitives.stroke(item);
    painter.restore();
}

struct PdfOutput::Impl {
    std::optional<OutputFile> file;
    std::optional<pdf::Document> document;
    bool committed = false;
};

PdfOutput::PdfOutput(const QString &fileName, QSizeF paperMm, const QString &title)
    : d(std::make_unique<Impl>())
{
    d->file.emplace(fileName, pdfFormat());
    d->document.emplace(*d->file, paperMm, title);
}

// Not committed: the temporary file goes, whatever stood at the name stays.
PdfOutput::~PdfOutput() = default;

void PdfOutput::addPage(const PageModel &pages, int pageIndex)
{
    d->document->addPage(pages, pageIndex);
}

void PdfOutput::setTitle(const QString &title)
{
    d->document->setTitle(title);
}

void PdfOutput::commit()
{
    if (d->committed)
        return;
    d->document->finish();
    d->file->commit();
    d->committed = true;
}

void writePdf(const PageModel &pages, const QString &fileName)
{
    PdfOutput pdf(fileName, pages.paperSize(), pages.documentName());
    for (int i = 0; i < pages.printablePageCount(); ++i)
        pdf.addPage(pages, i);
    pdf.commit();
}

}  // namespace report
