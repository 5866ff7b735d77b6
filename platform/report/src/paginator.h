#pragma once
// The paginator: places the chunks of the data walk on pages. A chunk that
// does not fit goes to the next page; one taller than a page body is split
// between its primitives; keep-together runs are held back until they end;
// the main detail band may fill page columns. Every page opens with the page
// header and closes with the page footer at its bottom, both asked of the
// walk's PageFrame.

#include "chunk.h"

#include <functional>

namespace report {

class PageFrame {
public:
    virtual ~PageFrame() = default;
    // Height the page footer takes at the bottom of a page now opening (0 when hidden).
    virtual double footerHeight() = 0;
    // The page header and footer for the row that opened the page; nullopt when hidden.
    virtual std::optional<Chunk> pageHeader(const RowSource *pageRow) = 0;
    virtual std::optional<Chunk> pageFooter(const RowSource *pageRow) = 0;
};

class Paginator {
public:
    // Called after each finished page; return false to cancel.
    using PageDone = std::function<bool(const PageModel &, int pagesDone)>;

    Paginator(const PageSetup &setup, PageModel &model, PageFrame &frame, PageDone onPage);

    void add(Chunk &&chunk);
    // The next chunk added starts a new page (unless the page holds nothing yet).
    void requestNewPage() { m_pendingNewPage = true; }
    // Chunks added between these go on one page when they fit one.
    void beginKeep() { ++m_keepDepth; }
    void endKeep();
    // Closes open keep-together runs and the last page; fills in the page counts.
    void finish();

private:
    void place(Chunk &&c);
    bool placeInNextColumn(Chunk &c);
    Chunk splitAt(Chunk &c, double cut, double avail);
    double cutFor(const Chunk &c, double avail) const;
    void ensurePage(const std::shared_ptr<const RowSource> &row);
    void append(Chunk &c);
    void breakPage(const QString &band, int row, const QString &reason);
    void finishPage();
    double bodyHeight() const;

    const PageSetup &m_setup;
    PageModel &m_model;
    PageFrame &m_frame;
    PageDone m_onPage;

    Page *m_page = nullptr;
    double m_y = 0;
    double m_bodyBottom = 0;
    double m_headerHeight = 0;
    bool m_bodyEmpty = true;
    std::shared_ptr<const RowSource> m_pageRow;
    int m_keepDepth = 0;
    std::vector<Chunk> m_kept;
    bool m_pendingNewPage = false;
    std::vector<std::pair<std::size_t, std::size_t>>
        m_pageCountRuns;        // (page index, item) filled in at the end
    int m_column = 0;           // next page column of the current row of detail bands; 0: a new row
    double m_columnRowTop = 0;  // top of the current row of detail bands
};

}  // namespace report
