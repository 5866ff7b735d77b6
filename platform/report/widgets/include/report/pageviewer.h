#pragma once
// Page viewer: shows the pages of a report (or of a bare page model) with
// paging, zoom, thumbnails, find-with-highlights, printing and PDF output.
// Positions and ranges of its scroll area are in viewport pixels.

#include "report/pagemodel.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QAbstractScrollArea;
class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QProgressDialog;

namespace report {

class Report;
class PageCanvas;
class ThumbnailModel;

enum class ZoomMode { PageWidth, WholePage, Percentage };

class PageViewer : public QWidget {
    Q_OBJECT
public:
    explicit PageViewer(QWidget *parent = nullptr);
    ~PageViewer() override;

    // Binds to a report: the viewer shows its pages whenever it generates.
    void setReport(Report *report);
    Report *report() const;
    // Shows a page model directly (no report behind it).
    void setPageModel(std::shared_ptr<const PageModel> pages);
    std::shared_ptr<const PageModel> pageModel() const { return m_pages; }

    // The bound report's command that generates it to its devices. A generation
    // the user cancels from the progress box just ends (the previous pages stay)
    // and gives false, so a caller can tell it from a finished run; errors pass
    // to the caller.
    bool printToDevices();
    // While the bound report generates, the viewer shows the pages ready so
    // far and pages through them; printing, saving and the rows' links wait
    // for the end.
    bool isGenerating() const { return m_generating; }
    // Asks the generation under way to stop at its next page or step.
    void cancelGeneration();
    // How long a generation runs before the progress box with its cancel button
    // shows. The box counts pages, or the report's own steps once it reports
    // them (Report::reportStep).
    void setProgressDelay(int ms) { m_progressDelayMs = ms; }

    // Paging; page numbers are absolute and 1-based. Out-of-range numbers are clamped.
    int currentPage() const { return m_currentPage; }
    int pageCount() const;
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void goToPage(int absolutePage);

    // Zoom; the percentage is that of the page's real size on this screen.
    void setZoomPageWidth();
    void setZoomWholePage();
    void setZoomPercentage(int percent);
    ZoomMode zoomMode() const { return m_zoomMode; }
    // The effective percentage, whichever the mode.
    int zoomPercentage() const;

    QString statusText() const { return m_status; }

    // Printing: the print dialog (with page range) then the printer.
    void print();
    // Writes the pages to a PDF file; an empty name asks with a file dialog,
    // proposing "Report.pdf" in the documents folder. Returns the file written or empty.
    QString savePdf(const QString &fileName = {});

    // Find text in the pages and highlight the hits; returns the number of hits
    // and shows the page of the first one. An empty text clears the highlights.
    int findText(const QString &text);
    int findNext();  // goes to the next hit, returns its 0-based index or -1
    const std::vector<TextHit> &hits() const { return m_hits; }
    // The find bar (Ctrl+F): typing and Enter find the text and then its next hits.
    void showFindBar();
    // Closes the find bar and clears its highlights; Esc in the bar does it too.
    void hideFindBar();
    bool findBarVisible() const { return !m_findBar->isHidden(); }
    QLineEdit *findEdit() const { return m_findEdit; }
    // "Localizar" (Ctrl+F) within the viewer; a window around it may widen
    // its reach and put it in its menus and tool bars.
    QAction *findAction() const { return m_findAction; }

    void setThumbnailsVisible(bool visible);
    bool thumbnailsVisible() const;

    // Scroll area of the page: positions, small step, range and visible height.
    QAbstractScrollArea *scrollArea() const;
    int verticalPosition() const;
    void setVerticalPosition(int pos);
    int horizontalPosition() const;
    void setHorizontalPosition(int pos);
    int verticalStep() const;
    int horizontalStep() const;
    // Full height of the scrolled content, so that "bottom" = range - visible height.
    int verticalRange() const;
    int horizontalRange() const;
    int visibleHeight() const;
    int visibleWidth() const;

    // Rows whose band keeps its data row (RowLink): a click marks one, and a
    // double click, Enter on the marked row or the context menu over a row
    // emit rowActivated / rowMenuRequested with the page (0-based) and link.
    std::optional<RowLink> markedRow() const;
    void markRow(const RowLink &link);
    // A row's area on the page shown, in the coordinates of pageArea().
    QRect rowArea(const RowLink &link) const;
    QWidget *pageArea() const;

    // Colours and space around the page.
    void setPageMargin(int pixels);
    void setBackgroundColor(const QColor &color);
    void setPageColor(const QColor &color);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void rowActivated(int pageIndex, const report::RowLink &link);
    void rowMenuRequested(int pageIndex, const report::RowLink &link, const QPoint &globalPos);
    void pageChanged(int absolutePage);
    void statusChanged(const QString &text);
    void pageCountChanged(int pages);
    void zoomChanged(int percent);
    void generatingChanged(bool generating);

private:
    void buildFindBar();
    void setGenerating(bool generating);
    void onGenerationStarted();
    void onProgress(int pages);
    void onStepProgress(int done, int total, const QString &text);
    // The progress box, shown once the generation has run a while; an empty
    // text keeps the box's text, a total of 0 its count.
    void updateProgressBox(const QString &text, int done, int total);
    void closeProgressBox();
    void onGenerated();
    void onGenerationFailed(const QString &message);
    void setStatus(const QString &text);
    // The first `ready` pages of the model, all of them when -1.
    void showPages(std::shared_ptr<const PageModel> pages, bool toFirst, int ready = -1);
    void showPagesSoFar(int ready);
    void showPage(int page);
    void applyZoom();
    void updateStatusForPage();

    QPointer<Report> m_report;
    std::shared_ptr<const PageModel> m_pages;
    int m_pageCount = 0;            // pages shown: all of m_pages but during a generation
    QWidget *m_pagesRow = nullptr;  // thumbnails and page side by side
    QListView *m_thumbnailView = nullptr;
    ThumbnailModel *m_thumbnailModel = nullptr;
    PageCanvas *m_canvas = nullptr;
    QWidget *m_findBar = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QLabel *m_findResult = nullptr;
    QAction *m_findAction = nullptr;
    QString m_lastFind;
    QPointer<QProgressDialog> m_progress;
    QElapsedTimer m_clock;
    bool m_generating = false;
    bool m_stepsReported = false;  // this generation counts its work in its own units
    int m_progressDelayMs = 500;
    int m_currentPage = 1;
    ZoomMode m_zoomMode = ZoomMode::PageWidth;
    int m_percent = 100;
    QString m_status;
    std::vector<TextHit> m_hits;
    int m_hitIndex = -1;
};

}  // namespace report
