// ppRelatorio written to PDF and read back with poppler's tools: page one's
// fixed texts stand where the layout puts them, and the fonts are embedded.

#include "fixed_texts.h"
#include "pdf_read_back.h"
#include "pages_fixture.h"

#include "report/render.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
        plant.rows().exits = {ExitRow{}};
        plant.rows().entries = {EntryRow{}};
        plant.rows().dataEmissaoRelatorio = 1;
        f.state.filtrarDataProducao = 1;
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
        names << cols.first();
    }
    // Arial is printed with its metric twin, in the four styles the layout uses.
    for (const char *style :
        {"LiberationSans", "LiberationSans-Bold", "LiberationSans-Italic", "LiberationSans-BoldItalic"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(style)))
            << style << " in " << qPrintable(names.join(u' '));
}

}  // namespace
