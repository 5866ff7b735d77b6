/*
 * Prints a report's pages in one of two ways: a print to a PDF file goes through PdfOutput, and
 * any other output is painted with QPainter onto the QPrinter. printWithDialog asks the user for a
 * printer and a page range, then calls printPages. usePrinter installs a callback on the Report
 * that prints to a given printer, or shows the dialog with a high-resolution default. Ranges are
 * 1-based, while paintPage and addPage take 0-based indexes.
 */
#include "report/printing.h"

#include "report/render.h"
#include "report/report.h"

#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <stdexcept>

namespace report {

int printPages(const PageModel &pages, QPrinter &printer, int fromPage, int toPage)
{
    const int count = pages.printablePageCount();
    if (count == 0)
        return 0;
    // Zero or less means open-ended, and the range is clamped to the page count. With 5 pages,
    // 0..0 gives 1..5, 3..9 gives 3..5, and 6..0 gives 6..5, which returns 0.
    const int first = fromPage > 0 ? std::max(1, fromPage) : 1;
    const int last = toPage > 0 ? std::min(count, toPage) : count;
    if (first > last)
        return 0;
    // "Imprimir em arquivo" makes a PDF: it goes through the report's own PDF
    // writer, as "Salvar PDF" does, so the file keeps every text's characters
    // for search and copy and is written whole, never over a file of another kind.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        PdfOutput pdf(printer.outputFileName(), pages.paperSize(),
            printer.docName().isEmpty() ? pages.documentName() : printer.docName());
        for (int p = first; p <= last; ++p)
            pdf.addPage(pages, p - 1);
        pdf.commit();
        return last - first + 1;
    }
    // With full-page mode, the painter's origin is the paper corner rather than the printable
    // area.
    printer.setFullPage(true);
    printer.setPageSize(
        QPageSize(pages.paperSize(), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    if (printer.docName().isEmpty())
        printer.setDocName(pages.documentName());
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("Não foi possível iniciar a impressão.");
    // Device dots per millimetre, since the page size is set in millimetres. At 600 dpi the factor
    // is about 23.6.
    const double scale = printer.resolution() / 25.4;
    for (int p = first; p <= last; ++p) {
        // A new page is started only between pages, so no blank page comes first.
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

bool printWithDialog(const PageModel &pages, QPrinter &printer, QWidget *parent)
{
    const int count = pages.printablePageCount();
    if (count == 0)
        return false;
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, count);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Zeros make printPages print every page.
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    printPages(pages, printer, from, to);
    return true;
}

void usePrinter(Report &report, QPrinter *printer, QWidget *dialogParent)
{
    // The pointer turns null if the widget is destroyed before printing, and the dialog then has
    // no parent.
    QPointer<QWidget> parent(dialogParent);
    // The callback holds report by reference, so report must still exist whenever it runs.
    report.setPrinterOutput([&report, printer, parent](const PageModel &pages) {
        if (printer) {
            printPages(pages, *printer);
            return;
        }
        QPrinter defaultPrinter(QPrinter::HighResolution);
        defaultPrinter.setDocName(report.definition().page.documentName);
        printWithDialog(pages, defaultPrinter, parent);
    });
}

}  // namespace report
