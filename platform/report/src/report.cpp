#include "report/report.h"

#include "generator.h"
#include "report/render.h"

#include <QDir>
#include <QPrinter>
#include <QStandardPaths>

namespace report {

Report::Report(QObject* parent) : QObject(parent) {}

Report::Report(ReportDefinition definition, QObject* parent)
    : QObject(parent), m_definition(std::move(definition)) {}

Report::~Report() = default;

void Report::setDefinition(ReportDefinition definition)
{
    m_definition = std::move(definition);
}

void Report::setPipeline(const QString& name, RowSource* source)
{
    if (source)
        m_pipelines[name] = source;
    else
        m_pipelines.erase(name);
}

RowSource* Report::pipeline(const QString& name) const
{
    auto it = m_pipelines.find(name);
    return it == m_pipelines.end() ? nullptr : it->second;
}

void Report::setBeforeGenerate(const QString& bandName, BandEvent handler)
{
    m_beforeGenerate[bandName] = std::move(handler);
}

void Report::setBandBeforePrint(const QString& bandName, BandEvent handler)
{
    m_bandBeforePrint[bandName] = std::move(handler);
}

namespace {
// Clears a flag when the scope ends, whichever way it ends.
struct FlagGuard {
    bool& flag;
    explicit FlagGuard(bool& f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
};
} // namespace

void Report::generate()
{
    if (m_generating)
        throw std::logic_error("o relatório já está sendo gerado");
    FlagGuard guard(m_generating);
    m_cancelRequested = false;
    emit generationStarted();
    Generator generator(*this, [this](const PageModel& model, int pagesDone) {
        if (pagesDone == 1) {
            // Show the first page while the rest is still being generated.
            auto first = std::make_shared<PageModel>();
            first->setPaperSize(model.paperSize());
            first->setDocumentName(model.documentName());
            for (const auto& f : model.fonts())
                first->internFont(f);
            for (const auto& img : model.images())
                first->internImage(img);
            first->addPage() = model.page(0);
            m_pages = std::move(first);
            emit firstPageReady();
        }
        emit progress(pagesDone);
        return !m_cancelRequested;
    });
    const std::shared_ptr<const PageModel> previous = m_pages;
    std::shared_ptr<PageModel> pages;
    try {
        pages = generator.run();
    } catch (const std::exception& e) {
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
    generate();
    switch (m_device) {
    case Device::Screen:
        break;   // bound viewers show the pages on generated()
    case Device::PdfFile:
        writePdf(*m_pages, pdfFileName());
        break;
    case Device::Printer:
        if (m_printer) {
            printPages(*m_pages, *m_printer);
        } else {
            QPrinter printer(QPrinter::HighResolution);
            printer.setDocName(m_definition.page.documentName);
            printWithDialog(*m_pages, printer, m_dialogParent);
        }
        break;
    }
}

} // namespace report
