#pragma once
// One paint routine for every device: the painter is set so that one unit is
// one millimetre of paper, and the page is drawn from the page model.

#include "report/pagemodel.h"

#include <QRectF>
#include <QString>

#include <vector>

class QPainter;
class QPrinter;
class QColor;
class QWidget;

namespace report {

struct PaintOptions {
    std::vector<QRectF> highlights;  // mm, drawn under the text
};

void paintPage(QPainter& painter, const PageModel& pages, int pageIndex, const PaintOptions& options = {});

// Writes every printable page to a PDF file (fonts embedded as subsets).
// Throws std::runtime_error with a Portuguese message when the file cannot be written.
void writePdf(const PageModel& pages, const QString& fileName);

// Prints pages fromPage..toPage (1-based, inclusive; 0 means all) on a configured printer.
// A blank report sends nothing. Returns the number of pages sent.
int printPages(const PageModel& pages, QPrinter& printer, int fromPage = 0, int toPage = 0);

// Shows the print dialog (page range allowed) and prints; false when cancelled.
bool printWithDialog(const PageModel& pages, QPrinter& printer, QWidget* parent);

} // namespace report
