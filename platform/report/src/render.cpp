#include "report/render.h"

#include "report/textlayout.h"

#include "pagewalk.h"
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
class PrimitivePainter : public PageVisitor {
public:
    PrimitivePainter(QPainter &painter, const PageModel &pages, const std::vector<QRectF> &highlights)
        : m_painter(painter), m_pages(pages), m_highlights(highlights)
    {}

    void box(const PageItem &item, const ItemStyle &s) override
    {
        m_painter.setPen(s.outline ? QPen(Qt::black, kOutlinePt * kLayoutUnitsPerPt) : QPen(Qt::NoPen));
        useBrush(s.color);
        m_painter.drawRect(toUnits(m_pages.rect(item)));
    }

    void picture(const PageItem &item, const ItemStyle &s) override
    {
        if (s.image >= 0 && static_cast<std::size_t>(s.image) < m_pages.images().size())
            m_painter.drawImage(
                toUnits(m_pages.rect(item)), m_pages.images()[static_cast<std::size_t>(s.image)]);
    }

    // The find marks lie on the boxes, under the texts they mark.
    void betweenLayers() override
    {
        for (const QRectF &mm : m_highlights) {
            m_painter.setPen(Qt::NoPen);
            useBrush(QColor(255, 230, 0, 150));
            m_painter.drawRect(toUnits(mm));
        }
        m_painter.setBrush(Qt::NoBrush);
        m_brush.reset();
    }

    void rule(const PageItem &item, const ItemStyle &s) override
    {
        QPen pen(s.color, s.widthPt * kLayoutUnitsPerPt);
        pen.setCapStyle(Qt::FlatCap);
        m_painter.setPen(pen);
        const QLineF mm = m_pages.line(item);
        m_painter.drawLine(mm.p1() / kLayoutUnitMm, mm.p2() / kLayoutUnitMm);
    }

    void text(const PageItem &item, const ItemStyle &s) override
    {
        // Glyphs take only the pen's colour: a rule's pen of the same colour serves.
        const QPen &pen = m_painter.pen();
        if (pen.style() != Qt::SolidLine || pen.color() != s.color)
            m_painter.setPen(s.color);
        m_text.draw(m_painter, m_pages.text(item), m_pages.font(s.font), m_pages.rect(item), s.align, s.clip);
    }

private:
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
    const std::vector<QRectF> &m_highlights;
    TextEngine &m_text = TextEngine::instance();
    std::optional<QColor> m_brush;
};

}  // namespace

void paintPage(QPainter &painter, const PageModel &pages, int pageIndex, const PaintOptions &options)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.scale(kLayoutUnitMm, kLayoutUnitMm);
    PrimitivePainter primitives(painter, pages, options.highlights);
    walkPage(pages, pageIndex, primitives);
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
