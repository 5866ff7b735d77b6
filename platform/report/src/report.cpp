#include "report/report.h"

#include "datawalk.h"
#include "report/render.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <QStandardPaths>

#include <optional>

namespace report {

namespace {

// Adds the time of its scope to a total.
class Timed {
public:
    explicit Timed(std::chrono::nanoseconds &total) : m_total(total) { m_clock.start(); }
    ~Timed() { m_total += std::chrono::nanoseconds(m_clock.nsecsElapsed()); }
    Timed(const Timed &) = delete;
    Timed &operator=(const Timed &) = delete;

private:
    std::chrono::nanoseconds &m_total;
    QElapsedTimer m_clock;
};

}  // namespace

Report::Report(QObject *parent) : QObject(parent)
{}

Report::Report(ReportDefinition definition, QObject *parent)
    : QObject(parent), m_definition(std::move(definition))
{}

Report::~Report() = default;

void Report::setDefinition(ReportDefinition definition)
{
    m_definition = std::move(definition);
}

void Report::setPipeline(const QString &name, RowSource *source)
{
    if (source)
        m_pipelines[name] = source;
    else
        m_pipelines.erase(name);
}

RowSource *Report::pipeline(const QString &name) const
{
    auto it = m_pipelines.find(name);
    return it == m_pipelines.end() ? nullptr : it->second;
}

void Report::setBeforeGenerate(const QString &bandName, BandEvent handler)
{
    m_beforeGenerate[bandName] = std::move(handler);
}

void Report::setBandBeforePrint(const QString &bandName, BandEvent handler)
{
    m_bandBeforePrint[bandName] = std::move(handler);
}

void Report::fireBeforePrint()
{
    if (m_beforePrint)
        m_beforePrint(*this);
}

void Report::fireBandEvents(Band &band)
{
    if (auto it = m_beforeGenerate.find(band.name); it != m_beforeGenerate.end() && it->second)
        it->second(*this, band);
    if (auto it = m_bandBeforePrint.find(band.name); it != m_bandBeforePrint.end() && it->second)
        it->second(*this, band);
}

void Report::reportStep(int done, int total, const QString &text)
{
    emit stepProgress(done, total, text);
    if (m_generating && m_cancelRequested)
        throw GenerationCancelled();
}

void Report::generate()
{
    run(nullptr);
}

void Report::run(PdfOutput *stream)
{
    if (m_generating)
        throw std::logic_error("o relatório já está sendo gerado");
    const QScopedValueRollback<bool> generating(m_generating, true);
    m_cancelRequested = false;
    emit generationStarted();
    auto pages = std::make_shared<PageModel>();
    // Viewers page through what is ready while the rest is made.
    const QScopedValueRollback<std::shared_ptr<const PageModel>> soFar(
        m_pagesSoFar, stream ? nullptr : pages);
    DataWalk walk(*this, *pages, [this, stream, model = pages.get()](const PageModel &, int pagesDone) {
        if (stream) {
            // Written pages are not kept: a long report takes the memory of one page.
            const Timed timed(m_outputTime);
            stream->addPage(*model, pagesDone - 1);
            model->releasePage(pagesDone - 1);
        }
        emit progress(pagesDone);
        return !m_cancelRequested;
    });
    const std::shared_ptr<const PageModel> previous = m_pages;
    try {
        walk.run();
    } catch (const std::exception &e) {
        m_pages = previous;
        emit generationFailed(QString::fromUtf8(e.what()));
        throw;
    }
    m_pages = std::move(pages);
    emit generated();
}

QString Report::defaultPdfFileName()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    return QDir(dir).filePath(QStringLiteral("Report.pdf"));
}

QString Report::pdfFileName() const
{
    return m_pdfFile.isEmpty() ? defaultPdfFileName() : m_pdfFile;
}

void Report::printToDevices()
{
    m_outputTime = {};
    switch (m_device) {
    case Device::Screen:
        generate();  // bound viewers show the pages on generated()
        break;
    case Device::PdfFile:
        if (m_definition.printsPageCount()) {
            // Every page waits for the last one to know the count.
            generate();
            const Timed timed(m_outputTime);
            writePdf(*m_pages, pdfFileName());
        } else {
            std::optional<PdfOutput> pdf;
            {
                const Timed timed(m_outputTime);
                pdf.emplace(pdfFileName(), m_definition.page.pageSizeMm(), m_definition.page.documentName);
            }
            run(&*pdf);
            const Timed timed(m_outputTime);
            pdf->setTitle(m_pages->documentName());
            pdf->commit();
        }
        break;
    case Device::Printer:
        if (!m_printerOutput)
            throw std::logic_error("no printer output set for the report");
        generate();
        const Timed timed(m_outputTime);
        m_printerOutput(*m_pages);
        break;
    }
}

}  // namespace report
