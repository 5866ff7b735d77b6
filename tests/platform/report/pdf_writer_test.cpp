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
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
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
    // Headings, and at most the invisible Type 3 font the words' text is carried by: the face is not
    // embedded.
    ASSERT_LE(fonts.size(), 3) << qPrintable(fonts.join(u'\n'));
    for (const QString &line : fonts.mid(2))
        EXPECT_TRUE(line.contains(QStringLiteral("Type 3"))) << qPrintable(line);
    EXPECT_GT(inkIn(dir.filePath("shapes.pdf"), box), 0.02) << "the letters are drawn";
    EXPECT_EQ(inkIn(dir.filePath("shapes.pdf"), box.translated(0, 20)), 0) << "and nothing else";
    EXPECT_EQ(testutil::pageText(dir.filePath("shapes.pdf"), 1), QStringLiteral("HHHH MMMM"))
        << "the shapes read as their text";
}

// Whether a face joins some letters into one glyph.
bool formsLigature(const QString &family, const QString &text)
{
    QTextLayout probe(text, TextEngine::instance().layoutFont(resolveFont(FontSpec{family, 12.0})));
    probe.beginLayout();
    probe.createLine();
    probe.endLayout();
    qsizetype glyphs = 0;
    for (const QGlyphRun &run : probe.lineAt(0).glyphRuns())
        glyphs += run.glyphIndexes().size();
    return glyphs < text.size();
}

// Any text the plant may hold prints and reads back as typed: scripts no
// installed face has (each character its face's missing-glyph box), glyphs
// shaping joined (a ligature, Arabic), combining marks. Ghostscript, a second
// reader, takes every file without a word.
TEST(PdfText, AnyTextReadsBackAsTyped)
{
    ASSERT_TRUE(testutil::havePoppler()) << testutil::kPopplerMissing;
    ASSERT_TRUE(testutil::haveGhostscript()) << testutil::kGhostscriptMissing;
    ASSERT_TRUE(formsLigature(QStringLiteral("DejaVu Sans"), QStringLiteral("fi")))
        << "fonts-dejavu-core: scripts/install-deps.sh";
    struct Case {
        const char *name;
        const char *family;
        QString text;
    };
    const Case cases[] = {
        {"a Devanagari digit", "Arial", QStringLiteral("Lote \u0966 dianteiro")},
        {"a Khmer word", "Arial", QStringLiteral("Costela ផ្ទះ")},
        {"an emoji", "Arial", QStringLiteral("Picanha 😀 maturada")},
        {"ligatures", "DejaVu Sans", QStringLiteral("Filé fino, flúor fiel")},
        {"an Arabic word", "DejaVu Sans", QStringLiteral("مرحبا")},
        {"decomposed accents", "Arial", QStringLiteral("Pec\u0327a file\u0301")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PageModel m = onePage();
        m.add(0, textRun(m, QString::fromLatin1(c.family), c.text, QRectF(20, 30, 170, 6), Align::Left));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("texto.pdf"));
        writePdf(m, pdf);
        // pdftotext's layout mode wraps a right-to-left line in embedding controls of its own.
        const QString read
            = testutil::pageText(pdf, 1).remove(QRegularExpression(QStringLiteral("[\u202A-\u202E]")));
        EXPECT_EQ(read, c.text);
        EXPECT_EQ(testutil::ghostscriptComplaints(pdf), QString());
        EXPECT_GT(inkIn(pdf, QRectF(20, 30, 170, 6)), 0.005) << "something is drawn";
    }
}

// Two hundred accents on one letter do not climb out of the text's cell, on
// paper as on the screen; the text still reads back whole.
TEST(PdfText, CombiningMarksStayInTheirCell)
{
    ASSERT_TRUE(testutil::havePoppler()) << testutil::kPopplerMissing;
    const QString text = QStringLiteral("E") + QString(200, QChar(0x0301)) + QStringLiteral(" fim");
    const QRectF cell(20, 150, 60, 5);
    PageModel m = onePage();
    m.add(0, textRun(m, QStringLiteral("Arial"), text, cell, Align::Left));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("marcas.pdf"));
    writePdf(m, pdf);
    const QRectF above(cell.left(), 20, cell.width(), cell.top() - 20.5);
    EXPECT_GT(inkIn(pdf, cell), 0.01);
    EXPECT_EQ(inkIn(pdf, above), 0) << "no mark above the cell";
    EXPECT_EQ(testutil::pageText(pdf, 1), text.simplified());

    const double px = 4;  // per mm
    QImage screen(int(210 * px), int(297 * px), QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        painter.scale(px, px);
        paintPage(painter, m, 0);
    }
    int dark = 0;
    for (int y = int(above.top() * px); y < int(above.bottom() * px); ++y)
        for (int x = int(above.left() * px); x < int(above.right() * px); ++x)
            dark += qGray(screen.pixel(x, y)) < 128;
    EXPECT_EQ(dark, 0) << "nor on the screen";
}

// A copy of a free face with another family name and the embedding licence
// (OS/2 fsType) given, added to the application's fonts; its family.
QString faceWithLicence(quint16 fsType)
{
    QFile file(QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray font = file.readAll();
    const QString family = QStringLiteral("Liberation F%1").arg(fsType, 3, 16, QChar(u'0'));
    // The family, as the name table spells it in ASCII and in UTF-16, the same length.
    const QByteArray from = "Liberation Sans", to = family.toLatin1();
    QByteArray from16, to16;
    for (qsizetype i = 0; i < from.size(); ++i) {
        from16 += '\0' + from.mid(i, 1);
        to16 += '\0' + to.mid(i, 1);
    }
    font.replace(from16, to16);
    font.replace(from, to);
    const quint32 tables = quint8(font[4]) << 8 | quint8(font[5]);
    for (quint32 i = 0; i < tables; ++i) {
        const qsizetype record = 12 + 16 * qsizetype(i);
        if (font.mid(record, 4) != "OS/2")
            continue;
        const auto at = qsizetype(quint32(quint8(font[record + 8])) << 24 | quint8(font[record + 9]) << 16
            | quint8(font[record + 10]) << 8 | quint8(font[record + 11]));
        font[at + 8] = char(fsType >> 8);
        font[at + 9] = char(fsType & 0xFF);
    }
    return QFontDatabase::addApplicationFontFromData(font) < 0 ? QString() : family;
}

// A face is embedded as its licence allows: a restricted one (or one allowed
// only as bitmaps) is drawn as shapes and not embedded, one that may not be
// subset is embedded whole; its text reads back either way.
TEST(PdfFonts, EmbeddingFollowsTheFacesLicence)
{
    ASSERT_TRUE(testutil::havePoppler()) << testutil::kPopplerMissing;
    struct Case {
        const char *name;
        quint16 fsType;
        bool embedded;
        bool subset;
    };
    const Case cases[] = {
        {"installable", 0x0000, true, true},
        {"restricted", 0x0002, false, false},
        {"restricted but printable", 0x0006, true, true},
        {"no subsetting", 0x0100, true, false},
        {"bitmaps only", 0x0208, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString family = faceWithLicence(c.fsType);
        ASSERT_FALSE(family.isEmpty());
        PageModel m = onePage();
        const QRectF box(20, 30, 150, 8);
        m.add(0, textRun(m, family, QStringLiteral("Alcatra fina"), box, Align::Left));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("licenca.pdf"));
        writePdf(m, pdf);
        const QStringList fonts
            = testutil::run(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        QStringList trueType;
        for (const QString &line : fonts)
            if (line.contains(QStringLiteral("TrueType")))
                trueType << line;
        ASSERT_EQ(trueType.size(), c.embedded ? 1 : 0) << qPrintable(fonts.join(u'\n'));
        if (c.embedded) {
            const QStringList cols = trueType.first().split(u' ', Qt::SkipEmptyParts);
            EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << qPrintable(trueType.first());
            EXPECT_EQ(cols[cols.size() - 4], c.subset ? QStringLiteral("yes") : QStringLiteral("no"))
                << qPrintable(trueType.first());
        }
        EXPECT_EQ(testutil::pageText(pdf, 1), QStringLiteral("Alcatra fina"));
        EXPECT_GT(inkIn(pdf, box), 0.01) << "the letters are drawn";
    }
}

// The file's identifier comes from its content: the same pages give the same
// identifier, other pages another.
TEST(PdfFile, TheIdentifierComesFromTheContent)
{
    const auto identifier = [](const QString &text) {
        PageModel m = onePage();
        m.add(0, textRun(m, QStringLiteral("Arial"), text, QRectF(20, 30, 170, 6), Align::Left));
        QTemporaryDir dir;
        writePdf(m, dir.filePath(QStringLiteral("id.pdf")));
        QFile f(dir.filePath(QStringLiteral("id.pdf")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const QRegularExpressionMatch id = QRegularExpression(
            QStringLiteral("trailer\\s*<<.*/ID\\s*\\[\\s*<([0-9A-F]{32})>\\s*<([0-9A-F]{32})>\\s*\\]"),
            QRegularExpression::DotMatchesEverythingOption)
                                               .match(QString::fromLatin1(bytes));
        EXPECT_TRUE(id.hasMatch());
        EXPECT_EQ(id.captured(1), id.captured(2));
        return id.captured(1);
    };
    const QString first = identifier(QStringLiteral("Alcatra"));
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(identifier(QStringLiteral("Alcatra")), first);
    EXPECT_NE(identifier(QStringLiteral("Picanha")), first);
}

}  // namespace
