#include "report_job.h"

#include "progress_line.h"
#include "report_output.h"

#include "r20/ReportData.h"
#include "r20/ReportPages.h"
#include "r20/ReportRun.h"
#include "r20/ReportWorkbook.h"
#include "r20/Staging.h"

#include "plantdb/plant_drivers.h"
#include "session/ConnectionSettings.h"
#include "session/Failure.h"
#include "session/RotinasBanco.h"
#include "session/U_Global_Library.h"

#include "db/client_dataset.h"
#include "db/db_error.h"
#include "db/tagged_value.h"
#include "report/pagemodel.h"
#include "report/report.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QScopeGuard>
#include <QTextStream>

#include <charconv>
#include <chrono>
#include <ctime>

#include <unistd.h>

namespace r20report {

namespace {

const QString kTitle = QStringLiteral("R20 - Rastreabilidade - Sintese de Produção (Desossa)");

// An option value the plant does not know (a line, a product).
class UnknownValue : public UsageError {
public:
    using UsageError::UsageError;
};

// Nothing matched the filters.
class NoData : public UsageError {
public:
    using UsageError::UsageError;
};

void connect(TGlobal_Library &library, const Options &options)
{
    // The session's reader: a settings file that is unsafe or unreadable is
    // refused (session::InputError) as every tool refuses it.
    session::ConnectionSettings::fromFile(options.settingsFile).applyTo(library.DBXConnection.params());
    library.DBXConnection.open();
    if (options.company)
        library.SetEmpresa(*options.company);
}

QString lineText(r20::ReportData &data, int line)
{
    data.reloadLines();
    db::ClientDataset &lines = data.cds_LinhaProducao();
    const int key = lines.fieldIndex(QStringLiteral("ID_LINHA_PRODUCAO"));
    const int text = lines.fieldIndex(QStringLiteral("DESCRICAO"));
    for (int row = 0; row < lines.recordCount(); ++row)
        if (lines.valueAt(row, key).toInt() == line)
            return lines.valueAt(row, text).toString();
    throw UnknownValue(
        QStringLiteral("linha de produção %1 não encontrada entre as linhas ativas das empresas permitidas")
            .arg(line));
}

QString productDescription(db::Connection &connection, int product)
{
    if (product <= 0)
        return QStringLiteral("<Todos>");
    const db::TaggedValue description
        = BuscaCampo(connection, QStringLiteral("QUELM_VEN.PRODUTO"), QStringLiteral("DESCRICAO"),
            QStringLiteral("CODIGO_PRODUTO"), QString(), db::TaggedValue::fromFloat64(product));
    if (description.isNull())
        throw UnknownValue(QStringLiteral("produto %1 não localizado").arg(product));
    return description.toString();
}

// The report goes out through its own outputs: a PDF written page by page as
// the pages come (under a temporary name, named only when complete), or the
// whole report handed to the print queue.
int deliver(report::Report &report, const Options &options)
{
    int pages = 0;
    const QMetaObject::Connection counting
        = QObject::connect(&report, &report::Report::progress, &report, [&pages](int done) { pages = done; });
    const auto stopCounting = qScopeGuard([&counting] { QObject::disconnect(counting); });
    if (!options.output.isEmpty()) {
        report.setDevice(report::Device::PdfFile);
        report.setPdfFileName(options.output);
    } else {
        report.setDevice(report::Device::Printer);
        report.setPrinterOutput(
            [&options](const report::PageModel &model) { printToQueue(model, options.printer, kTitle); });
    }
    report.printToDevices();
    return pages;
}

// The run's four phases: staging the lists, the report's queries, laying out
// the pages (the band logic and the rest of the preparation included) and
// the output. Queries run during generation too (each order's entries), so
// generation is what is left of preparing and delivering. The first page's
// time counts from the start of the process, loading and login included. The
// workbook comes after them; without pages before it, it reads the entries.
struct OtherTimes {
    std::chrono::nanoseconds firstPage{};
    std::chrono::nanoseconds workbook{};
};
QString phaseTimes(const r20::RunTimes &database, std::chrono::nanoseconds prepared,
    std::chrono::nanoseconds delivered, std::chrono::nanoseconds output, const OtherTimes &other)
{
    const auto ms = [](std::chrono::nanoseconds t) { return QString::number(t.count() / 1.0e6, 'f', 1); };
    const auto generation = prepared + delivered - database.staging - database.queries - output;
    return QStringLiteral(
        "tempos (ms): listas %1, consultas %2, geração %3, saída %4, primeira página %5, planilha %6")
        .arg(ms(database.staging), ms(database.queries), ms(generation), ms(output), ms(other.firstPage),
            ms(other.workbook));
}

// The report's data as a workbook, when asked for; its time.
std::chrono::nanoseconds writeWorkbook(
    r20::ReportRun &run, db::Connection &connection, const Options &options, ProgressLine &progress)
{
    if (options.xlsx.isEmpty())
        return {};
    progress.say(QStringLiteral("gravando a planilha"));
    QElapsedTimer writing;
    writing.start();
    const QStringList warnings
        = r20::writeReportWorkbook(run, options.xlsx, options.xlsxLots ? &connection : nullptr,
            [&progress](int done, int total) { progress.rowsWritten(done, total); });
    for (const QString &warning : warnings)
        progress.warn(QStringLiteral("aviso: ") + warning);
    const auto spent = std::chrono::nanoseconds(writing.nsecsElapsed());
    progress.say(QStringLiteral("planilha gravada em %1").arg(options.xlsx));
    return spent;
}

// The status line ends with every order counted.
void endStatus(ProgressLine &progress, const r20::ReportData &data)
{
    progress.ordersQueried(data.orderCount(), data.orderCount());
    progress.finish();
}

// After the pages: the status ends, the result is said, and a workbook's pass
// over the orders has nothing new to tell.
void endPagedStatus(ProgressLine &progress, r20::ReportData &data, const Options &options, int pageCount)
{
    endStatus(progress, data);
    if (!options.output.isEmpty())
        progress.say(QStringLiteral("PDF gravado em %1 (%2 páginas)").arg(options.output).arg(pageCount));
    else
        progress.say(QStringLiteral("%1 páginas enviadas à fila %2").arg(pageCount).arg(options.printer));
    data.setObserver({});
}

// Time since the process started, as the kernel counts it (to its clock
// tick); zero where it cannot be read.
std::chrono::nanoseconds sinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold spaces: fields count from its end.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // The start time is the 22nd field of the line, the 20th after the name.
    constexpr int kStartTime = 19;
    long long ticks = 0;
    if (fields.size() <= kStartTime)
        return {};
    const QByteArray &field = fields[kStartTime];
    if (std::from_chars(field.constData(), field.constData() + field.size(), ticks).ec != std::errc())
        return {};
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const auto started = std::chrono::nanoseconds(ticks * 1000000000LL / sysconf(_SC_CLK_TCK));
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec) - started;
}

int run(const Options &options, ProgressLine &progress)
{
    if (!options.output.isEmpty())
        checkPdfPath(options.output);
    if (!options.xlsx.isEmpty())
        report::checkOutputTarget(options.xlsx, report::xlsxFormat());
    plantdb::registerPlantDrivers();
    TGlobal_Library library;
    connect(library, options);
    db::Connection &connection = library.DBXConnection;
    r20::ReportRun run(connection);
    r20::ReportPages pages(
        run, [&connection](QString *failure) { return LogotipoEmpresa(connection, failure); },
        [&progress](const QString &warning) { progress.warn(QStringLiteral("aviso: ") + warning); });

    r20::ReportParameters parameters
        = reportParameters(options, DeDiaData(DataHoraServidor(connection)).date());
    parameters.lineText = lineText(run.data(), options.line);
    parameters.productDescription = productDescription(connection, options.product);
    if (const QString unknown = r20::DestinoNaoLocalizado(connection, parameters.destinationsText);
        !unknown.isEmpty())
        throw UnknownValue(QStringLiteral("destino %1 não localizado").arg(unknown));

    progress.say(QStringLiteral("preparando os dados (listas e consultas)"));
    r20::RunObserver observer;
    observer.orderStarted = [&progress](int done, int total) { progress.ordersQueried(done, total); };
    run.data().setObserver(std::move(observer));
    const bool paged = !options.output.isEmpty() || !options.printer.isEmpty();
    // A workbook after the pages writes the entries they already read.
    run.data().keepEntries(paged && !options.xlsx.isEmpty());
    QElapsedTimer preparing;
    preparing.start();
    run.prepare(parameters);
    report::Report &report = pages.ppRelatorio();
    const auto prepared = std::chrono::nanoseconds(preparing.nsecsElapsed());
    const auto closeMain = qScopeGuard([&run] { run.finish(); });
    // A blank page says nothing to whoever finds it in the printer tray.
    if (run.data().cds_Relatorio().recordCount() == 0)
        throw NoData(QStringLiteral("nenhum dado para os filtros escolhidos; nada foi gravado nem impresso"));
    std::chrono::nanoseconds firstPage{0};
    QObject::connect(&report, &report::Report::progress, &report, [&](int pages) {
        if (pages == 1 && options.timings)
            firstPage = sinceProcessStart();
        progress.pagesMade(pages);
    });
    QElapsedTimer delivering;
    delivering.start();
    const int pageCount = paged ? deliver(report, options) : 0;
    const auto delivered = std::chrono::nanoseconds(delivering.nsecsElapsed());
    const r20::RunTimes database = run.data().times();
    const auto output = paged ? report.outputTime() : std::chrono::nanoseconds{};
    if (paged)
        endPagedStatus(progress, run.data(), options, pageCount);
    const auto workbook = writeWorkbook(run, connection, options, progress);
    // Without pages the workbook read the orders' entries: the status ends after it.
    if (!paged)
        endStatus(progress, run.data());
    if (options.timings)
        progress.warn(phaseTimes(database, prepared, delivered, output, {firstPage, workbook}));
    return kExitOk;
}

// Each kind of failure has its exit status (session/Failure.h tells the kinds).
int exitCode(session::FailureKind kind)
{
    switch (kind) {
    case session::FailureKind::Input:
        return kExitSettings;
    case session::FailureKind::Database:
        return kExitDatabase;
    case session::FailureKind::Output:
        return kExitOutput;
    case session::FailureKind::Internal:
        break;
    }
    return kExitOther;
}

}  // namespace

int runJob(const Options &options, QTextStream &err)
{
    ProgressLine progress(err, ProgressLine::outputOf(STDERR_FILENO), options.quiet);
    auto fail = [&progress](int code, const QString &message) {
        progress.warn(message);
        return code;
    };
    try {
        return run(options, progress);
    } catch (const NoData &e) {
        return fail(kExitNoData, e.message());
    } catch (const UsageError &e) {
        return fail(kExitUsage, e.message());
    } catch (...) {
        const session::Failure failure = session::classifyFailure(std::current_exception());
        return fail(exitCode(failure.kind), failure.message);
    }
}

}  // namespace r20report
