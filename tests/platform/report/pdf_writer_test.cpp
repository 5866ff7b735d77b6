// The PDF writer's own pieces, read back with poppler's tools: numbers written
// the same in every locale, a kerned line that ends where the layout ends it,
// a picture stored once however often it prints, and a face with no TrueType
// outlines drawn as shapes.

#include "pdf_read_back.h"
#include "pdfsyntax.h"

#include "report/pagemodel.h"
#include "report/render.h"
#include "report/textlayout.h"

#include <QFile>
#include <QImage>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace report;

namespace {

TEST(PdfNumbers, HaveAPointAndNoTrailingZerosInEveryLocale)
{
    struct Case {
        double value;
        int decimals;
        const char *text;
    };
    const Case cases[] = {
        {12.5, 2, "12.5"},
        {3, 2, "3"},
        {0.75, 2, "0.75"},
        {841.889763, 2, "841.89"},
        {1234567.891, 3, "1234567.891"},
        {-74.3, 1, "-74.3"},
        {-0.001, 2, "0"},  // never "-0"
        {1e-9, 3, "0"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "0"},
    };
    for (const Case &c : cases) {
        QByteArray out;
        pdf::appendNumber(out, c.value, c.decimals);
        EXPECT_EQ(out, QByteArray(c.text)) << c.value;
    }
}

PageModel onePage()
{
    PageModel m;
    m.addPage();
    return m;
}

TextRun textRun(PageModel &m, const QString &family, const QString &text, QRectF box, Align align)
{
    TextRun t;
    t.objectName = QStringLiteral("texto");
    t.text = text;
    t.font = m.internFont(resolveFont(FontSpec{family, 12.0, false, false}));
    t.rect = box;
    t.align = align;
    return t;
}

// A kerned pair moves the glyphs after it: the PDF places them where the layout
// did, so a right-aligned line ends at its box's edge.
TEST(PdfText, AKernedLineEndsAtTheEdgeOfItsBox)
{
    ASSERT_TRUE(testutil::havePoppler()) << testutil::kPopplerMissing;
    TextEngine &engine = TextEngine::instance();
    const FontSpec font = resolveFont(FontSpec{QStringLiteral("Arial"), 12.0, false, false});
    ASSERT_LT(engine.widthMm(u"AV", font), engine.widthMm(u"A", font) + engine.widthMm(u"V", font) - 0.1)
        << "the face kerns A and V";
    const QString text = QStringLiteral("AVATAR VAI AVANTE WAVY");
    PageModel m = onePage();
    const QRectF box(20, 30, 160, 6);
    m.add(0, textRun(m, QStringLiteral("Arial"), text, box, Align::Right));
    QTemporaryDir dir;
    writePdf(m, dir.filePath("kern.pdf"));
    const auto words = testutil::readWords(dir.filePath("kern.pdf"));
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words.back().text, QStringLiteral("WAVY"));
    EXPECT_NEAR(words.back().mm.right(), box.right(), 0.1);
    EXPECT_NEAR(words.front().mm.left(), box.right() - engine.widthMm(text, font), 0.1);
}

// What a reader extracts is what was written: accents, the letter pairs a
// face may join into one glyph (fi, fl), punctuation and symbols.
TEST(PdfText, ALineReadsBackAsItsText)
{
    ASSERT_TRUE(testutil::havePoppler()) << testutil::kPopplerMissing;
    const QString text = QStringLiteral("Filé fino, flúor e óleo: ação – 5½ kg (coxão) ≥ 10%");
    PageModel m = onePage();
    m.add(0, textRun(m, QStringLiteral("Arial"), text, QRectF(20, 30, 170, 6), Align::Left));
    QTemporaryDir dir;
    writePdf(m, dir.filePath("texto.pdf"));
    EXPECT_EQ(testutil::pageText(dir.filePath("texto.pdf"), 1).trimmed(), text);
}

QImage halfTransparent()
{
    QImage image(40, 20, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(200, 30, 30, x < 20 ? 255 : 60));
    return image;
}

TEST(PdfPictures, APictureOnEveryPageIsStoredOnceWithItsTransparency)
{
    ASSERT_TRUE(testutil::havePoppler()) << testutil::kPopplerMissing;
    PageModel m;
    const int image = m.internImage(halfTransparent());
    const int unreadable = m.internImage(QImage());  // prints as nothing, as on the screen
    for (int p = 0; p < 2; ++p) {
        m.addPage();
        m.add(p, ImageItem{QStringLiteral("logo"), QRectF(10, 10, 40, 20), image});
        m.add(p, ImageItem{QStringLiteral("foto"), QRectF(60, 10, 40, 20), unreadable});
    }
    QTemporaryDir dir;
    writePdf(m, dir.filePath("logo.pdf"));
    // page num type width height color comp bpc enc interp object ID ...
    const QStringList lines
        = testutil::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), dir.filePath("logo.pdf")})
              .split(u'\n', Qt::SkipEmptyParts)
              .mid(2);
    QStringList images, masks;
    for (const QString &line : lines) {
        const QStringList cols = line.split(u' ', Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 12) << qPrintable(line);
        EXPECT_EQ(cols[3], QStringLiteral("40"));
        EXPECT_EQ(cols[4], QStringLiteral("20"));
        (cols[2] == QStringLiteral("smask") ? masks : images) << cols[10];
    }
    ASSERT_EQ(images.size(), 2) << "one use a page";
    EXPECT_EQ(images[0], images[1]) << "the same object on both pages";
    ASSERT_EQ(masks.size(), 2) << "its transparency with it";
}

// The share of dark pixels in a box (mm) of the page as poppler renders it.
double inkIn(const QString &pdf, const QRectF &mm)
{
    const QString png = pdf + QStringLiteral(".page");
    testutil::run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
            pdf, png});
    const QImage page(png + QStringLiteral(".png"));
    const double px = 72 / 25.4;
    int dark = 0, all = 0;
    for (int y = int(mm.top() * px); y < int(mm.bottom() * px) && y < page.height(); ++y)
        for (int x = int(mm.left() * px); x < int(mm.right() * px) && x < page.width(); ++x, ++all)
            dark += qGray(page.pixel(x, y)) < 128;
    return all ? double(dark) / all : 0;
}

TEST(PdfText, AFaceWithoutTrueTypeOutlinesIsDrawnAsShapes)
{
    ASSERT_TRUE(testutil::havePoppler()) << testutil::kPopplerMissing;
    const QString family = QStringLiteral("Nimbus Sans");
    QTextLayout probe(
        QStringLiteral("H"), TextEngine::instance().layoutFont(resolveFont(FontSpec{family, 12.0})));
    probe.beginLayout();
    probe.createLine();
    probe.endLayout();
    const QList<QGlyphRun> runs = probe.lineAt(0).glyphRuns();
    ASSERT_FALSE(runs.isEmpty());
    ASSERT_EQ(runs.first().rawFont().familyName(), family) << "fonts-urw-base35: scripts/install-deps.sh";
    ASSERT_TRUE(runs.first().rawFont().fontTable("glyf").isEmpty()) << "the face has PostScript outlines";

    PageModel m = onePage();
    const QRectF box(20, 30, 100, 8);
    m.add(0, textRun(m, family, QStringLiteral("HHHH MMMM"), box, Align::Left));
    QTemporaryDir dir;
    writePdf(m, dir.filePath("shapes.pdf"));
    if (qEnvironmentVariableIsSet("REPORT_KEEP_PDF"))
        QFile::copy(dir.filePath("shapes.pdf"), qEnvironmentVariable("REPORT_KEEP_PDF"));
    const QStringList fonts = testutil::run(QStringLiteral("pdffonts"), {dir.filePath("shapes.pdf")})
                                  .split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(fonts.size(), 2) << "headings only, no font: " << qPrintable(fonts.join(u'\n'));
    EXPECT_GT(inkIn(dir.filePath("shapes.pdf"), box), 0.02) << "the letters are drawn";
    EXPECT_EQ(inkIn(dir.filePath("shapes.pdf"), box.translated(0, 20)), 0) << "and nothing else";
}

}  // namespace
