#pragma once
// Generated pages kept in memory as compact primitives, in millimetres from
// the top-left corner of the paper. The viewer, the printer and the PDF writer all
// paint from this model, so paging back and forth never generates again and
// tests can ask what stands where.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>
#include <memory>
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

// Primitives as values: what generation lays out and what readers get back.

// One line of text: memos are broken into lines when the page is generated,
// with the same layout that draws them, so what was measured is what prints.
struct TextRun {
    QString objectName;
    QString text;
    int font = 0;  // index into PageModel::fonts()
    QRectF rect;   // line box, mm
    Align align = Align::Left;
    QColor color = Qt::black;
    // A text of fixed width: when wider than rect it shows only what fits in the
    // box and never runs into its neighbours. The text itself is kept whole.
    bool clip = false;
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

// What the primitives of one object share, kept once per model. A text's
// line box but its top is here too: the lines of a column of texts differ
// only in their tops.
struct ItemStyle {
    enum class Kind : quint8 { Text, Line, Box, Image };
    Kind kind = Kind::Text;
    Align align = Align::Left;
    bool outline = false;  // boxes
    bool clip = false;     // texts: a fixed-width data text, drawn within its box
    int font = 0;          // texts: index into PageModel::fonts()
    int image = -1;        // pictures: index into PageModel::images()
    double widthPt = 0;    // lines
    double x = 0;          // texts: left, width and height of the line box, mm
    double w = 0;
    double h = 0;
    QColor color;  // text and line colour, box fill
    QString objectName;
    friend bool operator==(const ItemStyle &, const ItemStyle &) = default;
};
size_t qHash(const ItemStyle &style, size_t seed = 0);

// A primitive as a page keeps it: a long report holds hundreds of thousands,
// so each is a few numbers referring to the model's tables of styles, texts
// and shapes. Positions keep the doubles generation gave them.
struct PageItem {
    double y = 0;       // texts: top of the line box, mm
    quint32 ref = 0;    // texts: index into the text table; other kinds: into the shape table
    quint32 style = 0;  // index into the style table
};

// The data row behind the primitives one band instance printed, kept only for
// bands that ask for it (Band::linksRows). Items [firstItem, endItem) of the
// page came from row `row` (0-based) of the pipeline PageModel::linkSource(source).
// A sub-report's source is walked again under every row of the main
// pipeline, so its links also hold that main row; -1 on the main pipeline.
struct RowLink {
    quint32 firstItem = 0;
    quint32 endItem = 0;
    quint32 source = 0;
    qint32 row = -1;
    qint32 mainRow = -1;
    friend bool operator==(const RowLink &, const RowLink &) = default;
};

struct Page {
    int number = 1;  // first page is 1
    std::vector<PageItem> items;
    std::vector<RowLink> links;  // in item order
    bool released = false;       // written out, its content dropped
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
    std::size_t item = 0;  // index of the text in Page::items
    QRectF rect;           // mm, the matched part of the run
};

// Every distinct text of a model stored once, in blocks that never move, so
// the page header printed on every page and the codes repeated down a column
// cost one copy each.
class TextTable {
public:
    TextTable();
    quint32 intern(QStringView text);
    QStringView text(quint32 id) const { return m_texts[id]; }
    std::size_t approximateBytes() const;
    // Forgets every text; the first block stays for the next ones.
    void clear();

private:
    const char16_t *store(QStringView text);

    static constexpr qsizetype kBlockChars = 16384;
    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    std::size_t m_blockChars = 0;  // characters allocated in all blocks
    char16_t *m_open = nullptr;    // the block short texts go to
    qsizetype m_blockFree = 0;     // characters left in it
    std::vector<QStringView> m_texts;
    QHash<QStringView, quint32> m_index;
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
    Page &addPage();
    // A complete page gives back the room its growth reserved.
    void finishPage(int index);
    // Drops a page's content once it has been written out; the page keeps its
    // number. Once every page is released the texts go too, so a long report
    // written page by page holds the texts of one page at a time.
    void releasePage(int index);

    // Adds a primitive at the end of a page.
    void add(int pageIndex, const Primitive &item);
    // A page's primitives as values, in the order they were added.
    Primitive item(int pageIndex, std::size_t index) const;
    std::vector<Primitive> items(int pageIndex) const;
    // Row links: the pipelines they name are stored once.
    quint32 internLinkSource(const QString &pipeline);
    QString linkSource(quint32 source) const;
    void addLink(int pageIndex, const RowLink &link);
    // The link whose primitives cover the point (mm) of a page, or none; the
    // area of a link is the bounding box of its primitives.
    const RowLink *linkAt(int pageIndex, QPointF mm) const;
    QRectF linkRect(int pageIndex, const RowLink &link) const;

    // Fills in a text once known (the page count, at the end).
    void setText(int pageIndex, std::size_t index, QStringView text);

    const ItemStyle &style(const PageItem &item) const { return m_styles[item.style]; }
    // Where a stored primitive stands, mm: the box of a text, box or picture; a line's ends.
    QRectF rect(const PageItem &item) const;
    QLineF line(const PageItem &item) const;
    QStringView text(const PageItem &item) const { return m_texts.text(item.ref); }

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
    std::vector<TextRun> texts(int pageIndex) const;
    // Runs of a page belonging to the named object.
    std::vector<TextRun> textsOf(int pageIndex, const QString &objectName) const;

    // Case-insensitive search over every text run; hit rectangles cover the matched part.
    std::vector<TextHit> find(const QString &needle) const;

    // Bytes held by the model: its tables, pages and pictures, heap included.
    std::size_t approximateBytes() const;

private:
    quint32 internStyle(const ItemStyle &style);
    PageItem stored(const Primitive &item);

    QSizeF m_paper{210.0, 297.0};
    QString m_documentName = QStringLiteral("Report");
    std::vector<Page> m_pages;
    int m_released = 0;  // pages released
    std::vector<ItemStyle> m_styles;
    QHash<ItemStyle, quint32> m_styleIndex;
    TextTable m_texts;
    // Boxes and pictures: x, y, width, height; lines: from x, y, to x, y.
    std::vector<std::array<double, 4>> m_shapes;
    std::vector<FontSpec> m_fonts;
    std::vector<QImage> m_images;
    std::vector<qint64> m_imageKeys;
    std::vector<PageBreak> m_breaks;
    QStringList m_linkSources;
    bool m_blank = false;
};

}  // namespace report
