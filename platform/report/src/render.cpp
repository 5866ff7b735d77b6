#include "report/render.h"

#include "report/textlayout.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <optional>
#include <stdexcept>

namespace report {

void paintPage(QPainter &painter, const PageModel &pages, int pageIndex, const PaintOptions &options)
{
    using Kind = ItemStyle::Kind;
    const Page &page = pages.page(pageIndex);
    TextEngine &text = TextEngine::instance();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Fills and pictures first, so texts and rules stand on them.
    for (const PageItem &item : page.items) {
        const ItemStyle &s = pages.style(item);
        const QRectF rect = pages.rect(item);
        if (s.kind == Kind::Box) {
            painter.setPen(s.outline ? QPen(Qt::black, 0.75 * 25.4 / 72.0) : QPen(Qt::NoPen));
            painter.setBrush(s.color);
            painter.drawRect(rect);
        } else if (s.kind == Kind::Image && s.image >= 0
            && static_cast<std::size_t>(s.image) < pages.images().size()) {
            painter.drawImage(rect, pages.images()[static_cast<std::size_t>(s.image)]);
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 230, 0, 150));
    for (const QRectF &h : options.highlights)
        painter.drawRect(h);
    painter.setBrush(Qt::NoBrush);
    for (const PageItem &item : page.items) {
        const ItemStyle &s = pages.style(item);
        if (s.kind == Kind::Line) {
            QPen pen(s.color, s.widthPt * 25.4 / 72.0);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(pages.line(item));
        } else if (s.kind == Kind::Text) {
            text.draw(
                painter, pages.text(item), pages.font(s.font), pages.rect(item), s.align, s.color, s.clip);
        }
    }
    painter.restore();
}

struct PdfOutput::Impl {
    QString fileName;
    std::optional<OutputFile> file;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    double scale = 1;
    int pages = 0;
    bool committed = false;

    [[noreturn]] void fail() const
    {
        throw OutputError(QStringLiteral("Não foi possível gravar o arquivo PDF: ") + fileName);
    }
};

PdfOutput::PdfOutput(const QString &fileName, QSizeF paperMm, const QString &title)
    : d(std::make_unique<Impl>())
{
    d->fileName = fileName;
    d->file.emplace(fileName, pdfFormat());
    d->writer = std::make_unique<QPdfWriter>(&d->file->device());
    d->writer->setPageSize(QPageSize(paperMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    d->writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    d->writer->setResolution(1200);
    d->writer->setTitle(title);
    d->writer->setCreator(QStringLiteral("report engine"));
    if (!d->painter.begin(d->writer.get()))
        d->fail();
    d->scale = d->writer->resolution() / 25.4;
}

PdfOutput::~PdfOutput()
{
    if (d->painter.isActive())
        d->painter.end();
    // Not committed: the temporary file goes, whatever stood at the name stays.
}

void PdfOutput::addPage(const PageModel &pages, int pageIndex)
{
    if (d->pages > 0)
        d->writer->newPage();
    d->painter.save();
    d->painter.scale(d->scale, d->scale);
    paintPage(d->painter, pages, pageIndex);
    d->painter.restore();
    ++d->pages;
}

int PdfOutput::pagesWritten() const
{
    return d->pages;
}

void PdfOutput::commit()
{
    if (d->committed)
        return;
    if (!d->painter.end())
        d->fail();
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
