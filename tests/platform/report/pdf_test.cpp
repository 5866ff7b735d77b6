// The sample report written to PDF and read back with poppler's tools: the
// texts stand where the page model put them, and the fonts are embedded subsets.

#include "file_size_limit.h"
#include "model_helpers.h"
#include "pdf_read_back.h"
#include "sample_report.h"

#include "report/outputfile.h"
#include "report/render.h"
#include "report/textlayout.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace report;
using testutil::havePoppler;
using testutil::PdfWord;
using testutil::readWords;
using testutil::run;

namespace {

class PdfReadBack : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(havePoppler()) << testutil::kPopplerMissing;
        ASSERT_TRUE(dir.isValid());
        s = sample::makeSalesReport(sample::standardSales(), sample::standardTargets());
        s->report->setDevice(Device::PdfFile);
        s->report->setPdfFileName(dir.filePath("vendas.pdf"));
        s->report->printToDevices();
        // A PDF run does not keep the pages it wrote: the same pages made again to compare.
        s->report->generate();
        m = s->report->pages();
        if (qEnvironmentVariableIsSet("REPORT_KEEP_PDF"))
            QFile::copy(dir.filePath("vendas.pdf"), qEnvironmentVariable("REPORT_KEEP_PDF"));
    }
    QTemporaryDir dir;
    std::unique_ptr<sample::SalesReport> s;
    std::shared_ptr<const PageModel> m;
};

TEST_F(PdfReadBack, TextsStandWhereThePageModelPutThem)
{
    const auto words = readWords(dir.filePath("vendas.pdf"));
    ASSERT_FALSE(words.empty());
    int pages = 0;
    for (const auto &w : words)
        pages = std::max(pages, w.page + 1);
    EXPECT_EQ(pages, m->pageCount());

    TextEngine &engine = TextEngine::instance();
    int checked = 0;
    for (int p = 0; p < m->pageCount(); ++p) {
        for (const TextRun &t : m->texts(p)) {
            const QStringList parts = t.text.split(u' ', Qt::SkipEmptyParts);
            if (parts.isEmpty())
                continue;
            const double width = engine.widthMm(t.text, m->font(t.font));
            double x0 = t.rect.left();
            if (t.align == Align::Right)
                x0 = t.rect.right() - width;
            else if (t.align == Align::Center)
                x0 = t.rect.left() + (t.rect.width() - width) / 2;
            const bool found = std::any_of(words.begin(), words.end(), [&](const PdfWord &w) {
                return w.page == p && w.text == parts.first() && std::abs(w.mm.left() - x0) < 0.3
                    && w.mm.top() > t.rect.top() - 0.3 && w.mm.bottom() < t.rect.bottom() + 0.8;
            });
            EXPECT_TRUE(found) << "page " << p + 1 << " " << qPrintable(t.objectName) << " '"
                               << qPrintable(t.text) << "' at " << x0 << "," << t.rect.top();
            ++checked;
        }
    }
    EXPECT_GT(checked, 500);
}

TEST_F(PdfReadBack, FontsAreEmbeddedSubsets)
{
    const QString out = run(QStringLiteral("pdffonts"), {dir.filePath("vendas.pdf")});
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts).mid(2);  // two heading lines
    ASSERT_FALSE(lines.isEmpty());
    QStringList families;
    for (const QString &line : lines) {
        const QStringList cols = line.split(u' ', Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 7) << qPrintable(line);
        // name type encoding emb sub uni object ID: "emb" is the 5th from the end.
        EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << "embedded: " << qPrintable(line);
        EXPECT_EQ(cols[cols.size() - 4], QStringLiteral("yes")) << "subset: " << qPrintable(line);
        EXPECT_EQ(cols[cols.size() - 3], QStringLiteral("yes")) << "to Unicode: " << qPrintable(line);
        // A subset's name carries its six-letter tag.
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^[A-Z]{6}\\+LiberationSans")).match(cols.first()).hasMatch())
            << qPrintable(cols.first());
        families << cols.first();
    }
    QFile pdf(dir.filePath("vendas.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QString raw = QString::fromLatin1(pdf.readAll());
    QRegularExpression length1(QStringLiteral("/Length1 (\\d+)"));
    int programs = 0;
    for (auto it = length1.globalMatch(raw); it.hasNext(); ++programs)
        EXPECT_LT(it.next().captured(1).toInt(), 40000) << "a whole font program is about 140 kB";
    EXPECT_EQ(programs, families.size());
}

// What a PDF reader extracts of a fixed data text wider than its box stays in
// the box: the characters that fit, none that would run into a neighbour.
TEST(PdfClip, WordsOfAFixedDataTextStayInsideItsBox)
{
    ASSERT_TRUE(havePoppler()) << testutil::kPopplerMissing;
    QTemporaryDir dir;
    auto s = sample::makeWideTextsReport(QStringLiteral("MATURADO A VÁCUO EM CÂMARA FRIA"));
    s->report->generate();
    const PageModel &m = *s->report->pages();
    writePdf(m, dir.filePath("largos.pdf"));
    const auto words = readWords(dir.filePath("largos.pdf"));
    const auto top = testutil::firstRun(m, 0, "txtEsquerda");
    ASSERT_TRUE(top);
    int inBoxes[3] = {};
    for (const PdfWord &w : words) {
        if (w.mm.center().y() < top->rect.top() || w.mm.center().y() > top->rect.bottom())
            continue;  // another line
        bool inside = false;
        for (int i = 0; i < 3; ++i) {
            const double left = 12.7 + sample::kWideTextBoxes[i];
            if (w.mm.left() > left - 0.01 && w.mm.right() < left + sample::kWideTextBoxWidth + 0.01) {
                inside = true;
                ++inBoxes[i];
            }
        }
        EXPECT_TRUE(inside) << qPrintable(w.text) << " from " << w.mm.left() << " to " << w.mm.right();
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(inBoxes[i], 0) << "nothing printed in the box at " << sample::kWideTextBoxes[i];
    // The auto-sizing copy below prints whole.
    EXPECT_TRUE(std::any_of(words.begin(), words.end(), [](const PdfWord &w) { return w.text == "FRIA"; }));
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

// A report without the page count goes to the file page by page; the pages
// written are not kept. A run that fails leaves the file that stood there.
class StreamedPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        s = sample::makeListReport(250);
        s->report->definition().object("varPagina").variable = SystemVariable::PageNumber;
        s->report->setDevice(Device::PdfFile);
        s->report->setPdfFileName(dir.filePath("lista.pdf"));
    }
    QByteArray fileBytes() const
    {
        QFile f(dir.filePath("lista.pdf"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    std::unique_ptr<sample::ListReport> s;
};

TEST_F(StreamedPdf, WritesEveryPageAndKeepsOnlyTheirCount)
{
    s->report->printToDevices();
    const auto pages = s->report->pages();
    ASSERT_GT(pages->pageCount(), 3);
    for (int p = 0; p < pages->pageCount(); ++p)
        EXPECT_TRUE(pages->page(p).items.empty()) << "page " << p + 1;
    EXPECT_EQ(static_cast<int>(pages->pageBreaks().size()), pages->pageCount() - 1);
    ASSERT_TRUE(havePoppler()) << testutil::kPopplerMissing;
    EXPECT_EQ(testutil::pageCount(dir.filePath("lista.pdf")), pages->pageCount());
    const QString text = run(QStringLiteral("pdftotext"),
        {QStringLiteral("-layout"), dir.filePath("lista.pdf"), QStringLiteral("-")});
    const QStringList pageTexts = text.split(u'\f');
    EXPECT_TRUE(pageTexts.first().contains(QStringLiteral("Item 1 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Item 250")));
    EXPECT_TRUE(text.contains(QStringLiteral("39.218,750")));  // the summary's total of the weights
    for (int p = 0; p < pages->pageCount(); ++p)
        EXPECT_TRUE(pageTexts.value(p).contains(QRegularExpression(QStringLiteral("\\b%1\\s*$").arg(p + 1))))
            << "page number on page " << p + 1;
}

TEST_F(StreamedPdf, AFailedRunKeepsTheEarlierFileAndLeavesNoOther)
{
    s->report->printToDevices();
    const QByteArray earlier = fileBytes();
    ASSERT_FALSE(earlier.isEmpty());
    s->report->setBandBeforePrint("detalhe", [this](Report &, Band &) {
        if (s->items.value("CODIGO").toInt() == 200)
            throw std::runtime_error("falha no meio do relatório");
    });
    EXPECT_THROW(s->report->printToDevices(), std::runtime_error);
    EXPECT_EQ(fileBytes(), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"lista.pdf"});
}

using testutil::FileSizeLimit;

TEST_F(StreamedPdf, AFailedWriteSaysWhyAndKeepsTheEarlierFile)
{
    s->report->printToDevices();
    const QByteArray earlier = fileBytes();
    ASSERT_GT(earlier.size(), 8192);
    QString message;
    {
        FileSizeLimit limit(4096);
        try {
            s->report->printToDevices();
        } catch (const OutputError &e) {
            message = e.message();
        }
    }
    EXPECT_TRUE(message.contains(dir.filePath("lista.pdf"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << message.toStdString();
    EXPECT_EQ(fileBytes(), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"lista.pdf"});
}

}  // namespace
