// The sample report written to PDF and read back with poppler's tools: the
// texts stand where the page model put them, and the fonts are embedded subsets.

#include "sample_report.h"

#include "report/render.h"
#include "report/textlayout.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace report;

namespace {

struct PdfWord {
    int page;
    QRectF rectMm;
    QString text;
};

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

std::vector<PdfWord> readWords(const QString& pdf, const QString& html)
{
    run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, html});
    QFile f(html);
    std::vector<PdfWord> words;
    if (!f.open(QIODevice::ReadOnly))
        return words;
    QXmlStreamReader xml(&f);
    int page = -1;
    constexpr double ptToMm = 25.4 / 72.0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            const QRectF r(QPointF(a.value("xMin").toDouble() * ptToMm, a.value("yMin").toDouble() * ptToMm),
                           QPointF(a.value("xMax").toDouble() * ptToMm, a.value("yMax").toDouble() * ptToMm));
            words.push_back({page, r, xml.readElementText()});
        }
    }
    return words;
}

bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty();
}

class PdfReadBack : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!havePoppler())
            GTEST_SKIP() << "poppler-utils not installed";
        ASSERT_TRUE(dir.isValid());
        s = sample::makeSalesReport(sample::standardSales(), sample::standardTargets());
        s->report->setDevice(Device::PdfFile);
        s->report->setPdfFileName(dir.filePath("vendas.pdf"));
        s->report->printToDevices();
        m = s->report->pages();
        if (qEnvironmentVariableIsSet("REPORT_KEEP_PDF")) QFile::copy(dir.filePath("vendas.pdf"), qEnvironmentVariable("REPORT_KEEP_PDF"));
    }
    QTemporaryDir dir;
    std::unique_ptr<sample::SalesReport> s;
    std::shared_ptr<const PageModel> m;
};

TEST_F(PdfReadBack, TextsStandWhereThePageModelPutThem)
{
    const auto words = readWords(dir.filePath("vendas.pdf"), dir.filePath("vendas.html"));
    ASSERT_FALSE(words.empty());
    int pages = 0;
    for (const auto& w : words)
        pages = std::max(pages, w.page + 1);
    EXPECT_EQ(pages, m->pageCount());

    TextEngine& engine = TextEngine::instance();
    int checked = 0;
    for (int p = 0; p < m->pageCount(); ++p) {
        for (const TextRun* t : m->texts(p)) {
            const QStringList parts = t->text.split(u' ', Qt::SkipEmptyParts);
            if (parts.isEmpty())
                continue;
            const double width = engine.widthMm(t->text, m->font(t->font));
            double x0 = t->rect.left();
            if (t->align == Align::Right)
                x0 = t->rect.right() - width;
            else if (t->align == Align::Center)
                x0 = t->rect.left() + (t->rect.width() - width) / 2;
            const bool found = std::any_of(words.begin(), words.end(), [&](const PdfWord& w) {
                return w.page == p && w.text == parts.first() && std::abs(w.rectMm.left() - x0) < 0.3
                    && w.rectMm.top() > t->rect.top() - 0.3 && w.rectMm.bottom() < t->rect.bottom() + 0.8;
            });
            EXPECT_TRUE(found) << "page " << p + 1 << " " << qPrintable(t->objectName) << " '" << qPrintable(t->text)
                               << "' at " << x0 << "," << t->rect.top();
            ++checked;
        }
    }
    EXPECT_GT(checked, 500);
}

TEST_F(PdfReadBack, FontsAreEmbeddedSubsets)
{
    const QString out = run(QStringLiteral("pdffonts"), {dir.filePath("vendas.pdf")});
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts).mid(2);   // two heading lines
    ASSERT_FALSE(lines.isEmpty());
    QStringList families;
    for (const QString& line : lines) {
        const QStringList cols = line.split(u' ', Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 7) << qPrintable(line);
        // name type encoding emb sub uni object ID: "emb" is the 5th from the end.
        EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << qPrintable(line);
        families << cols.first();
    }
    for (const QString& f : families)
        EXPECT_TRUE(f.contains(QStringLiteral("LiberationSans"))) << qPrintable(f);
    // The writer keeps the glyphs used only but does not tag the names as
    // subsets, so pdffonts says "sub no": the embedded programs' sizes show it.
    QFile pdf(dir.filePath("vendas.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QString raw = QString::fromLatin1(pdf.readAll());
    QRegularExpression length1(QStringLiteral("/Length1 (\\d+)"));
    int programs = 0;
    for (auto it = length1.globalMatch(raw); it.hasNext(); ++programs)
        EXPECT_LT(it.next().captured(1).toInt(), 40000) << "a whole font program is about 140 kB";
    EXPECT_EQ(programs, families.size());
}

TEST(PdfOutput, DefaultFileIsReportPdfInTheDocumentsFolder)
{
    EXPECT_TRUE(Report::defaultPdfFileName().endsWith(QStringLiteral("/Report.pdf")));
    Report r;
    EXPECT_EQ(r.pdfFileName(), Report::defaultPdfFileName());
}

TEST(PdfOutput, UnwritableFolderIsAClearError)
{
    auto s = sample::makeListReport(3);
    s->report->generate();
    EXPECT_THROW(writePdf(*s->report->pages(), QStringLiteral("/nao/existe/x.pdf")), std::runtime_error);
}

TEST(PdfOutput, PrinterRangeSendsOnlyThosePagesAndBlankReportNothing)
{
    QTemporaryDir dir;
    auto s = sample::makeListReport(250);
    s->report->generate();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("range.pdf"));
    EXPECT_EQ(printPages(*s->report->pages(), printer, 2, 3), 2);
    if (havePoppler()) {
        const QString info = run(QStringLiteral("pdfinfo"), {dir.filePath("range.pdf")});
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << qPrintable(info);
        const QString text = run(QStringLiteral("pdftotext"), {dir.filePath("range.pdf"), QStringLiteral("-")});
        EXPECT_TRUE(text.contains(QStringLiteral("Item 51")));
        EXPECT_FALSE(text.contains(QStringLiteral("Item 50\n")));
    }
    auto empty = sample::makeListReport(0);
    empty->report->generate();
    EXPECT_EQ(printPages(*empty->report->pages(), printer), 0);
}

} // namespace

namespace {

TEST(PrinterDevice, ReportSentToAGivenPrinterPrintsEveryPage)
{
    QTemporaryDir dir;
    auto s = sample::makeListReport(120);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("impresso.pdf"));
    s->report->setDevice(Device::Printer);
    s->report->setPrinter(&printer);
    s->report->printToDevices();
    ASSERT_TRUE(QFileInfo::exists(dir.filePath("impresso.pdf")));
    if (havePoppler()) {
        const QString info = run(QStringLiteral("pdfinfo"), {dir.filePath("impresso.pdf")});
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(s->report->pages()->pageCount()))))
            << qPrintable(info);
    }
}

} // namespace
