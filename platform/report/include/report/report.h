#pragma once
// A report ready to run: its definition, the pipelines it reads, its event
// handlers, and the pages of its last generation. Generation runs on the
// calling thread, synchronously, calling the events as bands are generated.

#include "report/definition.h"
#include "report/pagemodel.h"
#include "report/pipeline.h"

#include <QObject>
#include <QDate>
#include <QLocale>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace report {

class PdfOutput;

// Raised when the user cancels a generation; the pages made so far are dropped.
class GenerationCancelled : public std::runtime_error {
public:
    GenerationCancelled() : std::runtime_error("Geração do relatório cancelada pelo usuário.") {}
};

enum class Device { Screen, Printer, PdfFile };

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject *parent = nullptr);
    explicit Report(ReportDefinition definition, QObject *parent = nullptr);
    ~Report() override;

    ReportDefinition &definition() { return m_definition; }
    const ReportDefinition &definition() const { return m_definition; }
    void setDefinition(ReportDefinition definition);

    // Pipelines are named row sources; the report does not own them.
    void setPipeline(const QString &name, RowSource *source);
    RowSource *pipeline(const QString &name) const;

    // Events, called synchronously during generation.
    using ReportEvent = std::function<void(Report &)>;
    using BandEvent = std::function<void(Report &, Band &)>;
    void setBeforePrint(ReportEvent handler) { m_beforePrint = std::move(handler); }
    void setBeforeGenerate(const QString &bandName, BandEvent handler);
    void setBandBeforePrint(const QString &bandName, BandEvent handler);

    // Formatting of numbers and dates (separators of the workstation by default).
    void setLocale(const QLocale &locale) { m_locale = locale; }
    QLocale locale() const { return m_locale; }
    // Short date format used for dates without a mask and the date variable.
    void setShortDateFormat(const QString &format) { m_shortDate = format; }
    QString shortDateFormat() const { return m_shortDate; }
    // Date printed by the date system variable; today when not set.
    void setToday(const QDate &date) { m_today = date; }
    QDate today() const { return m_today.isValid() ? m_today : QDate::currentDate(); }

    // Runs the handlers: before the report prints, and before a band is
    // generated then printed. The generation calls them; they may change the
    // definition (captions, visibility, fonts) as they go.
    void fireBeforePrint();
    void fireBandEvents(Band &band);

    // Builds the pages. Throws GenerationCancelled when cancel() was called
    // from a progress handler; other exceptions from events or pipelines pass through.
    void generate();
    void cancel() { m_cancelRequested = true; }
    // For an event handler whose work is counted in its own units (the orders
    // of a list, say): done of total, with the text a progress box shows in
    // place of the page count. Throws GenerationCancelled once cancel() was
    // called, so the handler stops before its next piece of work.
    void reportStep(int done, int total, const QString &text);
    bool isGenerating() const { return m_generating; }

    // Pages of the last generation (one blank page when the main pipeline was
    // empty). A run to a PDF file writes the pages as they are made and keeps
    // only their count and breaks, unless a page shows the page count.
    std::shared_ptr<const PageModel> pages() const { return m_pages; }
    // While a generation that keeps its pages runs (screen, printer): the pages
    // made so far, of which progress(n) says the first n are complete; the one
    // after them may be under way. Null otherwise, and for a run to a PDF file,
    // whose pages go once written. Read it only from the generating thread.
    std::shared_ptr<const PageModel> pagesSoFar() const { return m_pagesSoFar; }

    // Where printToDevices() sends the report.
    void setDevice(Device device) { m_device = device; }
    Device device() const { return m_device; }
    void setPdfFileName(const QString &path) { m_pdfFile = path; }
    QString pdfFileName() const;  // default: "Report.pdf" in the documents folder
    static QString defaultPdfFileName();
    // What sends the pages to the printer when the device is the printer; the
    // widgets library gives one (report/printing.h: usePrinter), a headless
    // program may give its own.
    using PrinterOutput = std::function<void(const PageModel &)>;
    void setPrinterOutput(PrinterOutput output) { m_printerOutput = std::move(output); }
    bool hasPrinterOutput() const { return static_cast<bool>(m_printerOutput); }

    // Generates the report and sends it to its device: the screen (viewers
    // bound to this report show it), the printer (through the printer output;
    // none set is an error), or a PDF file.
    void printToDevices();
    // What the last printToDevices() spent sending pages to the device (PDF
    // painting and writing, the printer output), apart from making them.
    std::chrono::nanoseconds outputTime() const { return m_outputTime; }

signals:
    void generationStarted();
    // Pages done so far; a handler may call cancel().
    void progress(int pagesDone);
    // Work done of the work to do, as an event handler reported it; a handler
    // may call cancel().
    void stepProgress(int done, int total, const QString &text);
    void generated();
    // The generation ended by an error or a cancel (the exception is rethrown to
    // the caller); the pages of the previous generation stay.
    void generationFailed(const QString &message);

private:
    void run(PdfOutput *stream);

    ReportDefinition m_definition;
    std::map<QString, RowSource *> m_pipelines;
    ReportEvent m_beforePrint;
    std::map<QString, BandEvent> m_beforeGenerate;
    std::map<QString, BandEvent> m_bandBeforePrint;
    QLocale m_locale;
    QString m_shortDate = QStringLiteral("dd/MM/yyyy");
    QDate m_today;
    std::shared_ptr<const PageModel> m_pages;
    std::shared_ptr<const PageModel> m_pagesSoFar;
    Device m_device = Device::Screen;
    QString m_pdfFile;
    PrinterOutput m_printerOutput;
    bool m_cancelRequested = false;
    bool m_generating = false;
    std::chrono::nanoseconds m_outputTime{0};
};

}  // namespace report
