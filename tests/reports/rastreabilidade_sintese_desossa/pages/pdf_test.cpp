// ppRelatorio written to PDF and read back with poppler's tools: page one's
// fixed texts stand where the layout puts them, a data text wider than its
// column keeps to it, and the fonts are embedded.

#include "fixed_texts.h"
#include "pdf_read_back.h"
#include "pages_fixture.h"

#include "report/render.h"
#include "report/textlayout.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace r20test;

namespace {

using testutil::PdfWord;
using testutil::readWords;

// The box a run of words covers, for every place on page one where `text`'s
// words follow one another.
std::vector<QRectF> occurrences(const std::vector<PdfWord> &words, const QString &text)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    std::vector<QRectF> out;
    for (std::size_t i = 0; i + parts.size() <= words.size(); ++i) {
        bool match = true;
        QRectF box;
        for (qsizetype k = 0; k < parts.size() && match; ++k) {
            const PdfWord &w = words[i + std::size_t(k)];
            match = w.page == 0 && w.text == parts[k];
            box = k == 0 ? w.mm : box.united(w.mm);
        }
        if (match)
            out.push_back(box);
    }
    return out;
}

class PdfReadBack : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testutil::havePoppler()) << testutil::kPopplerMissing;
        ASSERT_TRUE(dir.isValid());
        plant.rows().exits = {ExitRow{},
            ExitRow{.produto = 1003,
                .descricao = QStringLiteral("FILÉ MIGNON"),
                .conservacao = QStringLiteral("MATURADO A VÁCUO")}};
        plant.rows().entries = {EntryRow{}};
        plant.rows().dataEmissaoRelatorio = 1;
        f.parameters.productionDatesTicked = true;
        f.parameters.productionStart = QDate(2026, 3, 2);
        f.parameters.productionEnd = QDate(2026, 3, 3);
        report::writePdf(f.generate(), pdf());
    }
    QString pdf() const { return dir.filePath(QStringLiteral("Report.pdf")); }

    QTemporaryDir dir;
    ScriptedPlant plant;
    PagesFixture f{plant.connection()};
};

// The first word's box starts at the object's left edge (left-aligned), the
// last one's ends at its right edge (right-aligned), or the words sit in the
// middle of it (centred); the glyphs' top is the top of the object's box
// less the font's internal leading above the capitals.
TEST_F(PdfReadBack, FixedTextsOfPageOneStandAtTheirLayoutPositions)
{
    const auto words = readWords(pdf());
    ASSERT_FALSE(words.empty());
    for (const FixedText &t : fixedTextsOfPageOne()) {
        SCOPED_TRACE(t.object);
        const auto found = occurrences(words, QString::fromUtf8(t.text));
        ASSERT_FALSE(found.empty()) << t.text;
        double best = 1e9;
        QRectF at;
        for (const QRectF &r : found) {
            double x = r.left() - t.left;
            if (t.align == report::Align::Right)
                x = r.right() - (t.left + t.width);
            else if (t.align == report::Align::Center)
                x = r.center().x() - (t.left + t.width / 2);
            const double miss = std::hypot(x, r.top() - t.top);
            if (miss < best) {
                best = miss;
                at = r;
            }
        }
        EXPECT_LT(best, 0.2) << t.text << " found at " << at.left() << "," << at.top() << " expected "
                             << t.left << "," << t.top;
    }
}

// "MATURADO A VÁCUO" is wider than the conservation column: the page shows
// what fits and stops short of the destination column beside it.
TEST_F(PdfReadBack, LongConservationStopsBeforeTheDestinationColumn)
{
    const report::PageModel &m = *f.report().pages();
    const auto conservations = m.textsOf(0, QStringLiteral("ppDBText29"));
    const auto it = std::find_if(conservations.begin(), conservations.end(),
        [](const report::TextRun &t) { return t.text == QStringLiteral("MATURADO A VÁCUO"); });
    ASSERT_NE(it, conservations.end());
    const report::TextRun &conservation = *it;
    EXPECT_TRUE(conservation.clip);
    const auto destinations = m.textsOf(0, QStringLiteral("ppdbMemoDestino"));
    const auto beside = std::find_if(destinations.begin(), destinations.end(),
        [&](const report::TextRun &t) { return std::abs(t.rect.top() - conservation.rect.top()) < 0.05; });
    ASSERT_NE(beside, destinations.end());
    const double destinationLeft = beside->rect.left();
    ASSERT_GT(report::TextEngine::instance().widthMm(conservation.text, m.font(conservation.font)),
        destinationLeft - conservation.rect.left())
        << "the case needs a text that would reach the destination column";

    int inColumn = 0;
    bool destinationWhole = false;
    for (const PdfWord &w : readWords(pdf())) {
        const double y = w.mm.center().y();
        if (w.page != 0 || y < conservation.rect.top() || y > conservation.rect.bottom())
            continue;  // another row
        if (w.mm.left() > conservation.rect.left() - 0.01 && w.mm.left() < destinationLeft - 0.01) {
            ++inColumn;
            EXPECT_LT(w.mm.right(), destinationLeft) << qPrintable(w.text);
            EXPECT_LE(w.mm.right(), conservation.rect.right() + 0.01) << qPrintable(w.text);
        }
        destinationWhole = destinationWhole
            || (w.text == QStringLiteral("MERCADO") && std::abs(w.mm.left() - destinationLeft) < 0.2);
    }
    EXPECT_GT(inColumn, 0);
    EXPECT_TRUE(destinationWhole) << "the destination starts at its column, untouched";
}

TEST_F(PdfReadBack, FontsAreEmbedded)
{
    const QString out = testutil::run(QStringLiteral("pdffonts"), {pdf()});
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts).mid(2);  // two heading lines
    ASSERT_FALSE(lines.isEmpty());
    QStringList names;
    for (const QString &line : lines) {
        const QStringList cols = line.split(u' ', Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 7) << qPrintable(line);
        EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << qPrintable(line);  // "emb"
        names << cols.first().section(u'+', -1);  // without the subset's tag
    }
    // Arial is printed with its metric twin, in the four styles the layout uses.
    for (const char *style :
        {"LiberationSans", "LiberationSans-Bold", "LiberationSans-Italic", "LiberationSans-BoldItalic"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(style)))
            << style << " in " << qPrintable(names.join(u' '));
}

// The document's title (what a PDF reader shows in its title bar and lists)
// is the report's title and period, whether the pages were made first (the
// preview's PDF) or written as they came (r20-report's).
TEST_F(PdfReadBack, TheTitleIsTheReportsTitleAndPeriod)
{
    const QString expected = regional(QStringLiteral(
        "Rastreabilidade - Síntese de Produção (Desossa) - Data Produção: 02/03/2026 A 03/03/2026"));
    const QString streamed = dir.filePath(QStringLiteral("streamed.pdf"));
    f.report().setDevice(report::Device::PdfFile);
    f.report().setPdfFileName(streamed);
    f.run.prepare(f.parameters);
    f.report().printToDevices();
    for (const QString &file : {pdf(), streamed}) {
        SCOPED_TRACE(file.toStdString());
        const QString info = testutil::run(QStringLiteral("pdfinfo"), {file});
        const QString title = info.section(QStringLiteral("Title:"), 1).section(u'\n', 0, 0).trimmed();
        EXPECT_EQ(title, expected) << info.toStdString();
    }
}

}  // namespace
