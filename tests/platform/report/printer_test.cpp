// Printing on a printer (Qt's PDF printer stands in for one): page ranges,
// a blank report, and a report whose device is the printer.

#include "pdf_read_back.h"
#include "sample_report.h"

#include "report/pagemodel.h"
#include "report/printing.h"
#include "report/render.h"
#include "report/textlayout.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;
using testutil::havePoppler;
using testutil::kPopplerMissing;
using testutil::pageCount;
using testutil::run;

namespace {

TEST(PdfOutput, PrinterRangeSendsOnlyThosePagesAndBlankReportNothing)
{
    QTemporaryDir dir;
    auto s = sample::makeListReport(250);
    s->report->generate();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("range.pdf"));
    EXPECT_EQ(printPages(*s->report->pages(), printer, 2, 3), 2);
    ASSERT_TRUE(havePoppler()) << kPopplerMissing;
    EXPECT_EQ(pageCount(dir.filePath("range.pdf")), 2);
    const QString text = run(QStringLiteral("pdftotext"), {dir.filePath("range.pdf"), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Item 51")));
    EXPECT_FALSE(text.contains(QStringLiteral("Item 50\n")));
    auto empty = sample::makeListReport(0);
    empty->report->generate();
    EXPECT_EQ(printPages(*empty->report->pages(), printer), 0);
}

TEST(PrinterDevice, ReportSentToAGivenPrinterPrintsEveryPage)
{
    QTemporaryDir dir;
    auto s = sample::makeListReport(120);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("impresso.pdf"));
    s->report->setDevice(Device::Printer);
    usePrinter(*s->report, &printer);
    s->report->printToDevices();
    ASSERT_TRUE(QFileInfo::exists(dir.filePath("impresso.pdf")));
    ASSERT_TRUE(havePoppler()) << kPopplerMissing;
    EXPECT_EQ(pageCount(dir.filePath("impresso.pdf")), s->report->pages()->pageCount());
}

// A text no installed face covers, with an emoji, paints on a printer as on
// the screen: its faces' missing-glyph boxes, no crash. Printed to a file, it
// is our PDF, whose text reads back as typed.
TEST(PrinterDevice, ATextNoFaceCoversPrintsItsBoxesAndAFileKeepsItsText)
{
    PageModel m;
    m.addPage();
    TextRun t;
    t.objectName = QStringLiteral("texto");
    t.text = QStringLiteral("Costela ផ្ទះ \u0966 😀");
    t.font = m.internFont(resolveFont(FontSpec{QStringLiteral("Arial"), 12.0, false, false}));
    t.rect = QRectF(20, 30, 170, 6);
    m.add(0, t);
    QImage sheet(QSize(827, 1170), QImage::Format_RGB32);  // A4 at 100 dpi
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.scale(100 / 25.4, 100 / 25.4);
    paintPage(painter, m, 0);
    painter.end();
    int inked = 0;
    for (int y = 118; y < 142; ++y)
        for (int x = 79; x < 748; ++x)
            inked += sheet.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 0) << "nothing was painted where the text stands";

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("caixas.pdf"));
    EXPECT_EQ(printPages(m, printer), 1);
    ASSERT_TRUE(havePoppler()) << kPopplerMissing;
    EXPECT_EQ(pageCount(dir.filePath("caixas.pdf")), 1);
    EXPECT_EQ(testutil::pageText(dir.filePath("caixas.pdf"), 1), t.text);
}

}  // namespace
