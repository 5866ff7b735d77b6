#include "report_job.h"

#include "report_output.h"

#include "r20/ReportData.h"
#include "r20/ReportPages.h"
#include "r20/ReportRun.h"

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
#include <QObject>
#include <QScopeGuard>
#include <QTextStream>

#include <chrono>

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

class Progress {
public:
    Progress(QTextStream &err, bool quiet) : err_(err), quiet_(quiet) {}
    void say(const QString &text)
    {
        if (quiet_)
            return;
        err_ << "r20-report: " << text << '\n';
        err_.flush();
    }

private:
    QTextStream &err_;
    bool quiet_;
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
// generation is what is left of preparing and delivering.
QString phaseTimes(const r20::RunTimes &database, std::chrono::nanoseconds prepared,
    std::chrono::nanoseconds delivered, std::chrono::nanoseconds output)
{
    const auto ms = [](std::chrono::nanoseconds t) { return QString::number(t.count() / 1.0e6, 'f', 1); };
    const auto generation = prepared + delivered - database.staging - database.queries - output;
    return QStringLiteral("tempos (ms): listas %1, consultas %2, geração %3, saída %4")
        .arg(ms(database.staging), ms(database.queries), ms(generation), ms(output));
}

int run(const Options &options, Progress &progress, Progress &timings)
{
    if (!options.output.isEmpty())
        checkPdfPath(options.output);
    plantdb::registerPlantDrivers();
    TGlobal_Library library;
    connect(library, options);
    db::Connection &connection = library.DBXConnection;
    r20::ReportRun run(connection);
    r20::ReportPages pages(
        run, [&connection](QString *failure) { return LogotipoEmpresa(connection, failure); },
        [&timings](const QString &warning) { timings.say(QStringLiteral("aviso: ") + warning); });

    r20::ReportParameters parameters
        = reportParameters(options, DeDiaData(DataHoraServidor(connection)).date());
    parameters.lineText = lineText(run.data(), options.line);
    parameters.productDescription = productDescription(connection, options.product);

    progress.say(QStringLiteral("preparando os dados (listas e consultas)"));
    r20::RunObserver observer;
    int reported = -1;
    observer.orderStarted = [&progress, &reported](int done, int total) {
        if (done == reported || (done % 25 != 0 && done + 1 != total))
            return;
        reported = done;
        progress.say(QStringLiteral("ordens consultadas: %1 de %2").arg(done).arg(total));
    };
    run.data().setObserver(std::move(observer));
    QElapsedTimer preparing;
    preparing.start();
    run.prepare(parameters);
    report::Report &report = pages.ppRelatorio();
    const auto prepared = std::chrono::nanoseconds(preparing.nsecsElapsed());
    const auto closeMain = qScopeGuard([&run] { run.finish(); });
    // A blank page says nothing to whoever finds it in the printer tray.
    if (run.data().cds_Relatorio().recordCount() == 0)
        throw NoData(QStringLiteral("nenhum dado para os filtros escolhidos; nada foi gravado nem impresso"));
    QObject::connect(&report, &report::Report::progress, &report,
        [&progress](int pages) { progress.say(QStringLiteral("páginas geradas: %1").arg(pages)); });
    QElapsedTimer delivering;
    delivering.start();
    const int pageCount = deliver(report, options);
    if (options.timings)
        timings.say(phaseTimes(run.data().times(), prepared,
            std::chrono::nanoseconds(delivering.nsecsElapsed()), report.outputTime()));
    if (!options.output.isEmpty())
        progress.say(QStringLiteral("PDF gravado em %1 (%2 páginas)").arg(options.output).arg(pageCount));
    else
        progress.say(QStringLiteral("%1 páginas enviadas à fila %2").arg(pageCount).arg(options.printer));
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
    Progress progress(err, options.quiet);
    Progress timings(err, false);
    auto fail = [&err](int code, const QString &message) {
        err << "r20-report: " << message << '\n';
        return code;
    };
    try {
        return run(options, progress, timings);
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
