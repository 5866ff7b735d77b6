#include "report/pageviewer.h"

#include "pagecanvas.h"
#include "report/printing.h"
#include "report/render.h"
#include "report/report.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>

#include <cmath>
#include <map>

namespace report {

// Thumbnails drawn only when the list asks for them (the visible ones).
class ThumbnailModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // The first `count` pages of the model, all of them when count is -1.
    void setPages(std::shared_ptr<const PageModel> pages, int count)
    {
        beginResetModel();
        m_pages = std::move(pages);
        m_count = !m_pages ? 0 : count < 0 ? m_pages->pageCount() : count;
        m_cache.clear();
        endResetModel();
    }

    // More pages of the same model are ready.
    void grow(int count)
    {
        if (count <= m_count)
            return;
        beginInsertRows({}, m_count, count - 1);
        m_count = count;
        endInsertRows();
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_count; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_pages || !index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return QString::number(index.row() + 1);
        if (role != Qt::DecorationRole)
            return {};
        auto it = m_cache.find(index.row());
        if (it != m_cache.end())
            return it->second;
        const QSizeF paper = m_pages->paperSize();
        const double scale = kThumbWidth / paper.width();
        QImage img(kThumbWidth, static_cast<int>(paper.height() * scale), QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            p.scale(scale, scale);
            paintPage(p, *m_pages, index.row());
        }
        QPixmap pix = QPixmap::fromImage(img);
        if (m_cache.size() > 200)
            m_cache.clear();
        m_cache.emplace(index.row(), pix);
        return pix;
    }

    static constexpr int kThumbWidth = 90;

private:
    std::shared_ptr<const PageModel> m_pages;
    int m_count = 0;
    mutable std::map<int, QPixmap> m_cache;
};

PageViewer::PageViewer(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildFindBar();
    layout->addWidget(m_findBar);
    // The thumbnails keep their own width beside the page: a splitter would
    // hand their side more room than the list takes, an empty strip.
    m_pagesRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_pagesRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_thumbnailView = new QListView(m_pagesRow);
    m_thumbnailModel = new ThumbnailModel(m_thumbnailView);
    m_thumbnailView->setModel(m_thumbnailModel);
    m_thumbnailView->setViewMode(QListView::IconMode);
    m_thumbnailView->setFlow(QListView::TopToBottom);
    m_thumbnailView->setWrapping(false);
    m_thumbnailView->setUniformItemSizes(true);
    m_thumbnailView->setIconSize(QSize(ThumbnailModel::kThumbWidth, ThumbnailModel::kThumbWidth * 297 / 210));
    m_thumbnailView->setMovement(QListView::Static);
    m_thumbnailView->setFixedWidth(ThumbnailModel::kThumbWidth + 40);
    connect(
        m_thumbnailView, &QListView::clicked, this, [this](const QModelIndex &i) { goToPage(i.row() + 1); });
    m_canvas = new PageCanvas(m_pagesRow);
    m_canvas->onResized = [this] { applyZoom(); };
    // A row leads to work of its own (queries, windows): not while pages are still made.
    m_canvas->onRowActivated = [this](const RowLink &link) {
        if (!m_generating)
            emit rowActivated(m_currentPage - 1, link);
    };
    m_canvas->onRowMenu = [this](const RowLink &link, const QPoint &globalPos) {
        if (!m_generating)
            emit rowMenuRequested(m_currentPage - 1, link, globalPos);
    };
    row->addWidget(m_thumbnailView);
    row->addWidget(m_canvas, 1);
    layout->addWidget(m_pagesRow, 1);
    setStatus(QStringLiteral("..."));
}

// The find bar (Ctrl+F): typing and Enter find the text, then its next hits.
void PageViewer::buildFindBar()
{
    m_findBar = new QWidget(this);
    auto *findLayout = new QHBoxLayout(m_findBar);
    findLayout->setContentsMargins(4, 2, 4, 2);
    findLayout->addWidget(new QLabel(QStringLiteral("Localizar:"), m_findBar));
    m_findEdit = new QLineEdit(m_findBar);
    findLayout->addWidget(m_findEdit, 1);
    m_findResult = new QLabel(m_findBar);
    m_findResult->setObjectName(QStringLiteral("findResult"));
    findLayout->addWidget(m_findResult);
    auto *closeFind = new QToolButton(m_findBar);
    closeFind->setText(QStringLiteral("×"));
    closeFind->setToolTip(QStringLiteral("Fechar a busca"));
    findLayout->addWidget(closeFind);
    m_findBar->hide();
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] {
        const QString text = m_findEdit->text();
        int count = 0;
        if (text != m_lastFind || m_hits.empty()) {
            m_lastFind = text;
            count = findText(text);
        } else {
            findNext();
            count = static_cast<int>(m_hits.size());
        }
        m_findResult->setText(text.isEmpty() ? QString()
                : count == 0                 ? QStringLiteral("Texto não encontrado")
                                             : QStringLiteral("%1 de %2").arg(m_hitIndex + 1).arg(count));
    });
    connect(closeFind, &QToolButton::clicked, this, &PageViewer::hideFindBar);
    // One action for the key, a menu or a tool bar: a second shortcut on the
    // same key would make both ambiguous, and neither would run.
    m_findAction = new QAction(QStringLiteral("Localizar"), this);
    m_findAction->setObjectName(QStringLiteral("Localizar1"));
    m_findAction->setShortcut(QKeySequence::Find);
    m_findAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_findAction);
    connect(m_findAction, &QAction::triggered, this, &PageViewer::showFindBar);
    // Esc in the find bar closes the bar, not the window around the viewer.
    m_findEdit->installEventFilter(this);
}

bool PageViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_findEdit) {
        const bool escape = (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
            && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier;
        if (escape) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                hideFindBar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PageViewer::hideFindBar()
{
    if (m_findBar->isHidden())
        return;
    m_findBar->hide();
    findText(QString());
    m_lastFind.clear();
    m_findResult->clear();
    m_canvas->setFocus(Qt::OtherFocusReason);
}

PageViewer::~PageViewer() = default;

Report *PageViewer::report() const
{
    return m_report.data();
}

void PageViewer::setReport(Report *r)
{
    if (m_report)
        disconnect(m_report, nullptr, this, nullptr);
    m_report = r;
    if (!r) {
        setPageModel(nullptr);
        return;
    }
    connect(r, &Report::generationStarted, this, &PageViewer::onGenerationStarted);
    connect(r, &Report::progress, this, &PageViewer::onProgress);
    connect(r, &Report::stepProgress, this, &PageViewer::onStepProgress);
    connect(r, &Report::generated, this, &PageViewer::onGenerated);
    connect(r, &Report::generationFailed, this, &PageViewer::onGenerationFailed);
    if (r->pages())
        setPageModel(r->pages());
}

void PageViewer::setPageModel(std::shared_ptr<const PageModel> pages)
{
    showPages(std::move(pages), true);
}

void PageViewer::showPages(std::shared_ptr<const PageModel> pages, bool toFirst, int ready)
{
    const int before = pageCount();
    m_pages = std::move(pages);
    m_pageCount = !m_pages ? 0 : ready < 0 ? m_pages->pageCount() : ready;
    m_hits.clear();
    m_hitIndex = -1;
    m_canvas->setPages(m_pages);
    m_thumbnailModel->setPages(m_pages, m_pageCount);
    applyZoom();
    if (pageCount() != before)
        emit pageCountChanged(pageCount());
    const int target = toFirst ? 1 : std::clamp(m_currentPage, 1, std::max(1, pageCount()));
    m_currentPage = 0;  // forces the change signal
    showPage(target);
}

bool PageViewer::printToDevices()
{
    if (!m_report)
        return false;
    if (!m_report->hasPrinterOutput())
        usePrinter(*m_report, nullptr, this);
    try {
        m_report->printToDevices();
    } catch (const GenerationCancelled &) {
        // The user's own choice: the status line says so, nothing else to report.
        return false;
    }
    return true;
}

int PageViewer::pageCount() const
{
    return m_pageCount;
}

void PageViewer::showPagesSoFar(int ready)
{
    std::shared_ptr<const PageModel> soFar = m_report ? m_report->pagesSoFar() : nullptr;
    if (!soFar)
        return;
    if (soFar != m_pages) {
        showPages(std::move(soFar), true, ready);  // this generation's first page
        return;
    }
    if (ready <= m_pageCount)
        return;
    m_pageCount = ready;
    m_thumbnailModel->grow(ready);
    emit pageCountChanged(ready);
}

void PageViewer::showPage(int page)
{
    const int clamped = std::clamp(page, 1, std::max(1, pageCount()));
    const bool changed = clamped != m_currentPage;
    m_currentPage = clamped;
    m_canvas->setPageIndex(clamped - 1);
    if (m_thumbnailModel->rowCount() >= clamped)
        m_thumbnailView->setCurrentIndex(m_thumbnailModel->index(clamped - 1));
    if (changed)
        emit pageChanged(clamped);
    if (!m_generating)
        updateStatusForPage();
}

void PageViewer::firstPage()
{
    showPage(1);
}
void PageViewer::priorPage()
{
    showPage(m_currentPage - 1);
}
void PageViewer::nextPage()
{
    showPage(m_currentPage + 1);
}
void PageViewer::lastPage()
{
    showPage(pageCount());
}
void PageViewer::goToPage(int absolutePage)
{
    showPage(absolutePage);
}

void PageViewer::applyZoom()
{
    double scale = m_canvas->naturalScale() * m_percent / 100.0;
    if (m_zoomMode == ZoomMode::PageWidth)
        scale = m_canvas->pageWidthScale();
    else if (m_zoomMode == ZoomMode::WholePage)
        scale = m_canvas->wholePageScale();
    if (std::abs(scale - m_canvas->scale()) > 1e-9) {
        m_canvas->setScale(scale);
        emit zoomChanged(zoomPercentage());
    }
}

void PageViewer::setZoomPageWidth()
{
    m_zoomMode = ZoomMode::PageWidth;
    applyZoom();
}

void PageViewer::setZoomWholePage()
{
    m_zoomMode = ZoomMode::WholePage;
    applyZoom();
}

void PageViewer::setZoomPercentage(int percent)
{
    m_zoomMode = ZoomMode::Percentage;
    m_percent = std::clamp(percent, 1, 1000);
    applyZoom();
}

int PageViewer::zoomPercentage() const
{
    return static_cast<int>(std::lround(m_canvas->scale() / m_canvas->naturalScale() * 100.0));
}

void PageViewer::setStatus(const QString &text)
{
    if (text == m_status)
        return;
    m_status = text;
    emit statusChanged(m_status);
}

void PageViewer::updateStatusForPage()
{
    if (!m_pages)
        setStatus(QStringLiteral("..."));
    else if (m_pages->isBlank())
        setStatus(QStringLiteral("Nenhum dado para imprimir"));
    else
        setStatus(QStringLiteral("Página %1 de %2").arg(m_currentPage).arg(pageCount()));
}

void PageViewer::setGenerating(bool generating)
{
    if (generating == m_generating)
        return;
    m_generating = generating;
    emit generatingChanged(generating);
}

void PageViewer::onGenerationStarted()
{
    setGenerating(true);
    m_stepsReported = false;
    m_clock.start();
    setStatus(QStringLiteral("Gerando o relatório..."));
}

void PageViewer::onProgress(int pages)
{
    showPagesSoFar(pages);
    // Once the report counts its work in its own units, the box keeps them;
    // each page still lets the box take the user's cancel.
    updateProgressBox(m_stepsReported ? QString() : QStringLiteral("Gerando página %1...").arg(pages), 0, 0);
}

void PageViewer::cancelGeneration()
{
    if (m_generating && m_report)
        m_report->cancel();
}

void PageViewer::onStepProgress(int done, int total, const QString &text)
{
    if (!m_generating)
        return;
    m_stepsReported = true;
    updateProgressBox(text, done, total);
}

void PageViewer::updateProgressBox(const QString &text, int done, int total)
{
    if (!text.isEmpty())
        setStatus(text);
    // Long generations show a progress box with a cancel button. It leaves the
    // viewer free: the user pages through the pages ready while the rest comes.
    if (!m_progress && m_clock.elapsed() >= m_progressDelayMs) {
        m_progress = new QProgressDialog(
            QStringLiteral("Gerando o relatório..."), QStringLiteral("Cancelar"), 0, 0, this);
        m_progress->setWindowModality(Qt::NonModal);
        m_progress->setMinimumDuration(0);
        // The box goes when the generation ends, not when a count is full.
        m_progress->setAutoReset(false);
        m_progress->setAutoClose(false);
        m_progress->show();
    }
    if (m_progress) {
        if (!text.isEmpty())
            m_progress->setLabelText(text);
        if (total > 0) {
            m_progress->setRange(0, total);
            m_progress->setValue(done);
        }
    } else if (pageCount() == 0 || !m_report || m_pages != m_report->pagesSoFar()) {
        return;  // nothing to show or to answer yet
    }
    QCoreApplication::processEvents();
    if (m_progress && m_progress->wasCanceled() && m_report)
        m_report->cancel();
}

void PageViewer::closeProgressBox()
{
    // Gone at once, not at the next return to the event loop: a generation
    // started before that (a second preview from the same handler) would
    // find the old box still up, and its Cancel would stop nothing.
    delete m_progress.data();
    m_progress = nullptr;
}

void PageViewer::onGenerated()
{
    setGenerating(false);
    closeProgressBox();
    // Pages looked at while the rest was made stay where the user left them.
    std::shared_ptr<const PageModel> pages = m_report ? m_report->pages() : nullptr;
    const bool sameRun = pages && pages == m_pages;
    showPages(std::move(pages), !sameRun);
    updateStatusForPage();
}

void PageViewer::onGenerationFailed(const QString &message)
{
    setGenerating(false);
    closeProgressBox();
    showPages(m_report ? m_report->pages() : nullptr, true);
    setStatus(message);
}

void PageViewer::print()
{
    if (!m_pages || m_generating)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_pages->documentName());
    printWithDialog(*m_pages, printer, this);
}

QString PageViewer::savePdf(const QString &fileName)
{
    if (!m_pages || m_generating)
        return {};
    QString name = fileName;
    if (name.isEmpty()) {
        name = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como PDF"),
            Report::defaultPdfFileName(), QStringLiteral("PDF (*.pdf)"));
        if (name.isEmpty())
            return {};
    }
    writePdf(*m_pages, name);
    return name;
}

int PageViewer::findText(const QString &text)
{
    m_hits = m_pages ? m_pages->find(text) : std::vector<TextHit>{};
    // A page still under way is not shown, nor are its hits.
    std::erase_if(m_hits, [this](const TextHit &hit) { return hit.page >= m_pageCount; });
    m_hitIndex = m_hits.empty() ? -1 : 0;
    m_canvas->setHighlights(m_hits, m_hitIndex);
    if (m_hitIndex >= 0)
        showPage(m_hits.front().page + 1);
    return static_cast<int>(m_hits.size());
}

int PageViewer::findNext()
{
    if (m_hits.empty())
        return -1;
    m_hitIndex = (m_hitIndex + 1) % static_cast<int>(m_hits.size());
    m_canvas->setHighlights(m_hits, m_hitIndex);
    showPage(m_hits[static_cast<std::size_t>(m_hitIndex)].page + 1);
    return m_hitIndex;
}

void PageViewer::showFindBar()
{
    m_findBar->show();
    m_findEdit->setFocus();
    m_findEdit->selectAll();
}

void PageViewer::setThumbnailsVisible(bool visible)
{
    m_thumbnailView->setVisible(visible);
}

bool PageViewer::thumbnailsVisible() const
{
    return !m_thumbnailView->isHidden();
}

QAbstractScrollArea *PageViewer::scrollArea() const
{
    return m_canvas;
}

std::optional<RowLink> PageViewer::markedRow() const
{
    return m_canvas->mark();
}

void PageViewer::markRow(const RowLink &link)
{
    m_canvas->setMark(link);
}

QRect PageViewer::rowArea(const RowLink &link) const
{
    return m_canvas->viewportRect(link);
}

QWidget *PageViewer::pageArea() const
{
    return m_canvas->viewport();
}
int PageViewer::verticalPosition() const
{
    return m_canvas->verticalScrollBar()->value();
}
void PageViewer::setVerticalPosition(int pos)
{
    m_canvas->verticalScrollBar()->setValue(pos);
}
int PageViewer::horizontalPosition() const
{
    return m_canvas->horizontalScrollBar()->value();
}
void PageViewer::setHorizontalPosition(int pos)
{
    m_canvas->horizontalScrollBar()->setValue(pos);
}
int PageViewer::verticalStep() const
{
    return m_canvas->verticalScrollBar()->singleStep();
}
int PageViewer::horizontalStep() const
{
    return m_canvas->horizontalScrollBar()->singleStep();
}
int PageViewer::verticalRange() const
{
    return m_canvas->verticalScrollBar()->maximum() + visibleHeight();
}
int PageViewer::horizontalRange() const
{
    return m_canvas->horizontalScrollBar()->maximum() + visibleWidth();
}
int PageViewer::visibleHeight() const
{
    return m_canvas->viewport()->height();
}
int PageViewer::visibleWidth() const
{
    return m_canvas->viewport()->width();
}

void PageViewer::setPageMargin(int pixels)
{
    m_canvas->setMargin(pixels);
    applyZoom();
}

void PageViewer::setBackgroundColor(const QColor &color)
{
    m_canvas->setBackground(color);
}
void PageViewer::setPageColor(const QColor &color)
{
    m_canvas->setPageColor(color);
}

}  // namespace report
