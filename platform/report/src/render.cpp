#include "report/render.h"

#include "report/textlayout.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <stdexcept>

namespace report {

void paintPage(QPainter& painter, const PageModel& pages, int pageIndex, const PaintOptions& options)
{
    const Page& page = pages.page(pageIndex);
    TextEngine& text = TextEngine::instance();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Fills and pictures first, so texts and rules stand on them.
    for (const auto& item : page.items) {
        if (const auto* b = std::get_if<BoxItem>(&item)) {
            painter.setPen(b->outline ? QPen(Qt::black, 0.75 * 25.4 / 72.0) : QPen(Qt::NoPen));
            painter.setBrush(b->fill);
            painter.drawRect(b->rect);
        } else if (const auto* im = std::get_if<ImageItem>(&item)) {
            if (im->image >= 0 && im->image < static_cast<int>(pages.images().size()))
                painter.drawImage(im->rect, pages.images()[static_cast<std::size_t>(im->image)]);
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 230, 0, 150));
    for (const QRectF& h : options.highlights)
        painter.drawRect(h);
    painter.setBrush(Qt::NoBrush);
    for (const auto& item : page.items) {
        if (const auto* l = std::get_if<LineItem>(&item)) {
            QPen pen(l->color, l->widthPt * 25.4 / 72.0);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(l->from, l->to);
        } else if (const auto* t = std::get_if<TextRun>(&item)) {
            text.draw(painter, *t, pages.font(t->font));
        }
    }
    painter.restore();
}

void writePdf(const PageModel& pages, const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.absoluteDir().exists())
        throw std::runtime_error(("Pasta inexistente para o arquivo PDF: " + info.absolutePath()).toStdString());
    QPdfWriter writer(fileName);
    writer.setPageSize(QPageSize(pages.paperSize(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    writer.setTitle(pages.documentName());
    writer.setCreator(QStringLiteral("report engine"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error(("Não foi possível gravar o arquivo PDF: " + fileName).toStdString());
    const double scale = writer.resolution() / 25.4;
    // A report without data still makes a valid file: its one blank page.
    const int count = pages.pageCount();
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            writer.newPage();
        painter.save();
        painter.scale(scale, scale);
        if (!pages.isBlank())
            paintPage(painter, pages, i);
        painter.restore();
    }
    if (!painter.end())
        throw std::runtime_error(("Não foi possível gravar o arquivo PDF: " + fileName).toStdString());
}

int printPages(const PageModel& pages, QPrinter& printer, int fromPage, int toPage)
{
    const int count = pages.printablePageCount();
    if (count == 0)
        return 0;
    const int first = fromPage > 0 ? std::max(1, fromPage) : 1;
    const int last = toPage > 0 ? std::min(count, toPage) : count;
    if (first > last)
        return 0;
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(pages.paperSize(), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    if (printer.docName().isEmpty())
        printer.setDocName(pages.documentName());
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("Não foi possível iniciar a impressão.");
    const double scale = printer.resolution() / 25.4;
    for (int p = first; p <= last; ++p) {
        if (p > first)
            printer.newPage();
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, pages, p - 1);
        painter.restore();
    }
    painter.end();
    return last - first + 1;
}

bool printWithDialog(const PageModel& pages, QPrinter& printer, QWidget* parent)
{
    const int count = pages.printablePageCount();
    if (count == 0)
        return false;
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, count);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    printPages(pages, printer, from, to);
    return true;
}

} // namespace report
