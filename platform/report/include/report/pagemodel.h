#pragma once
// Generated pages kept in memory as light primitives, in millimetres from the
// top-left corner of the paper. The viewer, the printer and the PDF writer all
// paint from this model, so paging back and forth never generates again and
// tests can ask what stands where.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstddef>
#include <variant>
#include <vector>

namespace report {

enum class Align { Left, Right, Center };

// A font as the report asks for it; `family` is the requested family
// ("Arial"), the page model keeps the resolved one ("Liberation Sans").
struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 8.0;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const FontSpec &, const FontSpec &) = default;
};

// One line of text: memos are broken into lines when the page is generated,
// with the same layout that draws them, so what was measured is what prints.
struct TextRun {
    QString objectName;
    QString text;
    int font = 0;  // index into PageModel::fonts()
    QRectF rect;   // line box, mm
    Align align = Align::Left;
    QColor color = Qt::black;
};

struct LineItem {
    QString objectName;
    QPointF from;  // mm
    QPointF to;    // mm
    double widthPt = 0.75;
    QColor color = Qt::black;
};

struct BoxItem {
    QString objectName;
    QRectF rect;  // mm
    QColor fill = Qt::white;
    bool outline = false;
};

// Pictures are stored once in the model and referenced by id.
struct ImageItem {
    QString objectName;
    QRectF rect;     // mm; the picture is stretched to it
    int image = -1;  // index into PageModel::images()
};

using Primitive = std::variant<TextRun, LineItem, BoxItem, ImageItem>;

struct Page {
    int number = 1;  // first page is 1
    std::vector<Primitive> items;
};

// Where and why a page ended: kept so pagination can be compared as data.
struct PageBreak {
    int page = 0;    // the page that ends
    QString band;    // band that did not fit (or that asked for a new page)
    int row = -1;    // data row being generated (0-based), -1 outside the data walk
    double yMm = 0;  // where the page body ended, mm from the top of the paper
    QString reason;  // "overflow", "newPage", "keepTogether"
};

// A found occurrence of a text in the pages.
struct TextHit {
    int page = 0;          // 0-based page index
    std::size_t item = 0;  // index of the TextRun in Page::items
    QRectF rect;           // mm, the matched part of the run
};

class PageModel {
public:
    PageModel() = default;

    QSizeF paperSize() const { return m_paper; }
    void setPaperSize(QSizeF mm) { m_paper = mm; }
    QString documentName() const { return m_documentName; }
    void setDocumentName(const QString &name) { m_documentName = name; }

    int pageCount() const { return static_cast<int>(m_pages.size()); }
    const Page &page(int index) const { return m_pages.at(static_cast<std::size_t>(index)); }
    Page &page(int index) { return m_pages.at(static_cast<std::size_t>(index)); }
    Page &addPage();
    // Drops a page's content once it has been written out; the page keeps its number.
    void releasePage(int index);

    // A report without data: one blank page to look at, nothing to print.
    bool isBlank() const { return m_blank; }
    void setBlank(bool blank) { m_blank = blank; }
    int printablePageCount() const { return m_blank ? 0 : pageCount(); }

    // Fonts are interned: text runs refer to them by index.
    int internFont(const FontSpec &resolved);
    const std::vector<FontSpec> &fonts() const { return m_fonts; }
    const FontSpec &font(int index) const { return m_fonts.at(static_cast<std::size_t>(index)); }

    // Pictures are interned by their cache key, so a logo on every page is stored once.
    int internImage(const QImage &image);
    const std::vector<QImage> &images() const { return m_images; }

    std::vector<PageBreak> &pageBreaks() { return m_breaks; }
    const std::vector<PageBreak> &pageBreaks() const { return m_breaks; }
    // One line per break: "page;band;row;y" with y to 0.1 mm.
    QString pageBreaksText() const;

    // Texts of a page in reading order; handy for tests and for find.
    std::vector<const TextRun *> texts(int pageIndex) const;
    // Runs of a page belonging to the named object.
    std::vector<const TextRun *> textsOf(int pageIndex, const QString &objectName) const;

    // Case-insensitive search over every text run; hit rectangles cover the matched part.
    std::vector<TextHit> find(const QString &needle) const;

    // Rough bytes held by the model, for the benchmark.
    std::size_t approximateBytes() const;

private:
    QSizeF m_paper{210.0, 297.0};
    QString m_documentName = QStringLiteral("Report");
    std::vector<Page> m_pages;
    std::vector<FontSpec> m_fonts;
    std::vector<QImage> m_images;
    std::vector<qint64> m_imageKeys;
    std::vector<PageBreak> m_breaks;
    bool m_blank = false;
};

}  // namespace report
