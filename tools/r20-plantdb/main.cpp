// r20-plantdb: creates plant databases, empty or with a demo plant.
#include "command_line.h"
#include "r20/version.h"

#include "session/RegionalSettings.h"
#include "signal_cleanup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// A table missing from the counts is reported as 0 rows instead of failing the report.
qint64 rowsOf(const plantdb::demo::RowCounts &rows, const char *table)
{
    const auto it = rows.find(table);
    return it == rows.end() ? 0 : it->second;
}

// Everything the tool prints goes through here, so that a failed write (a full
// disk, a closed pipe) is noticed and the tool does not report success.
class Output {
public:
    void line(const QString &line) { text(line + QLatin1Char('\n')); }
    void text(const QString &text)
    {
        const QByteArray bytes = text.toUtf8();
        // After the first failed write, later writes are skipped, so error_ keeps the errno of the
        // first failure.
        if (ok_
            && std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout)
                != static_cast<std::size_t>(bytes.size()))
            fail();
    }
    // Flushes; false (with the reason on standard error) when any write failed.
    bool finish()
    {
        // Bytes still buffered in stdout can fail only at the flush; ferror also catches an error
        // that an earlier write flagged.
        if (ok_ && (std::fflush(stdout) != 0 || std::ferror(stdout)))
            fail();
        if (!ok_)
            std::fprintf(stderr, "r20-plantdb: não foi possível escrever na saída padrão: %s\n",
                std::strerror(error_));
        return ok_;
    }

private:
    void fail()
    {
        ok_ = false;
        // errno is read right after the failed call, before anything else can overwrite it.
        error_ = errno;
    }
    bool ok_ = true;
    int error_ = 0;
};

QString date(const QDate &d)
{
    // Dates are shown day first, while --last-day takes them year first.
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

void report(Output &out, const plantdb::demo::CreateRequest &request,
    const plantdb::demo::CreateResult &result, double seconds)
{
    out.line(QStringLiteral("banco de dados da planta: %1").arg(result.databasePath));
    out.line(QStringLiteral("configurações de conexão: %1 (usuário %2)")
                 .arg(result.connectionPath, result.userName));
    out.line(QStringLiteral("senha do papel:           %1").arg(result.configPath));
    if (request.demo) {
        const auto &demo = *request.demo;
        out.line(QStringLiteral("planta de demonstração:   tamanho %1, semente %2, produção de %3 a %4")
                     .arg(QString::fromLatin1(plantdb::demo::demoSizeName(demo.size)))
                     .arg(demo.seed)
                     .arg(date(plantdb::demo::firstProductionDay(demo)), date(demo.lastProductionDay)));
        out.line(QStringLiteral(
            "                          %1 ordens de produção, %2 lotes de estoque, %3 pesagens de "
            "desossa, %4 registros de abate")
                     .arg(rowsOf(result.rows, "quelm_pcp__tabela_pcp"))
                     .arg(rowsOf(result.rows, "quelm_pcp__lote_entrada"))
                     .arg(rowsOf(result.rows, "quelm_pec__pesagem_desossa"))
                     .arg(rowsOf(result.rows, "quelm_pec__registro_abate")));
    }
    // Elapsed seconds take two decimals and the file size takes one, in units of 1048576 bytes:
    // 2500 ms prints "2.50 s" and a 5242880-byte file prints "5.0 MB".
    out.line(
        QStringLiteral("%1 s, %2 MB")
            .arg(seconds, 0, 'f', 2)
            .arg(static_cast<double>(QFileInfo(result.databasePath).size()) / (1024.0 * 1024.0), 0, 'f', 1));
}

}  // namespace

int main(int argc, char *argv[])
{
    // The cleanup handlers go in first, as the header requires, and the runtime folder is made and
    // registered before the application object is built.
    r20tools::installExitCleanup();
    const r20tools::RuntimeFolderOnSignal runtime;
    QCoreApplication app(argc, argv);
    session::applyRegionalSettings();
    const session::QtTranslations translations;
    Output out;

    r20plantdb::Command command;
    try {
        // Today's date becomes the demo's default last production day.
        command = r20plantdb::parseArguments(r20plantdb::decodeArguments(argc, argv), QDate::currentDate());
    } catch (const r20plantdb::UsageError &e) {
        // The error line ends with a newline and the usage text follows it, all on standard error;
        // exit 2 marks a usage error.
        std::fprintf(stderr, "r20-plantdb: %s\n%s", e.what(), r20plantdb::usageText().toUtf8().constData());
        return 2;
    }
    if (command.help || command.version) {
        out.text(command.help ? r20plantdb::usageText() : QStringLiteral("r20-plantdb " R20_VERSION "\n"));
        // Help or version that could not be written counts as failure, exit 1.
        return out.finish() ? 0 : 1;
    }

    try {
        QElapsedTimer timer;
        timer.start();
        const auto result = plantdb::demo::createPlant(command.create);
        // The timer covers only createPlant, not argument parsing or this report.
        report(out, command.create, result, static_cast<double>(timer.elapsed()) / 1000.0);
    } catch (const std::exception &e) {
        // Any failure while creating the plant or writing the report ends with exit 1 after its
        // message.
        std::fprintf(stderr, "r20-plantdb: %s\n", e.what());
        return 1;
    }
    // A plant that was created still gives exit 1 when its report could not reach standard output.
    return out.finish() ? 0 : 1;
}
