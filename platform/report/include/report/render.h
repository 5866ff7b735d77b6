#pragma once
// One paint routine for every device (screen, printer and PDF): the painter
// is set so that one unit is one millimetre of paper, and the page is drawn
// from the page model.

#include "report/outputfile.h"
#include "report/pagemodel.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

namespace report {

struct PaintOptions {
    std::vector<QRectF> highlights;  // mm, drawn under the text
};

void paintPage(QPainter &painter, const PageModel &pages, int pageIndex, const PaintOptions &options = {});

// A PDF file written page by page as the pages come, so a long report need
// not be kept whole (fonts embedded as subsets). The file is an OutputFile:
// written under a temporary name, it takes its own only at commit(), so a
// failed or abandoned run leaves no half file and keeps an older one, and
// only an earlier PDF is ever replaced. Errors throw OutputError with a
// Portuguese message.
class PdfOutput {
public:
    PdfOutput(const QString &fileName, QSizeF paperMm, const QString &title);
    ~PdfOutput();
    PdfOutput(const PdfOutput &) = delete;
    PdfOutput &operator=(const PdfOutput &) = delete;

    void addPage(const PageModel &pages, int pageIndex);
    // The document's title, when it is known only once the pages are made.
    void setTitle(const QString &title);
    // Ends the file (one blank page when none was added) and gives it its name.
    void commit();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Writes every printable page to a PDF file; a report without data makes its one blank page.
void writePdf(const PageModel &pages, const QString &fileName);

}  // namespace report
