// r20-report as a program on the tiny demo plant: its PDF holds what the
// window's pages hold for the same filters, and every failure has its
// message and exit code, leaving an older PDF as it was.
#include "ChildProcess.h"
#include "xlsx_read_back.h"
#include "pdf_read_back.h"
#include "window_fixture.h"

#include "PlantaTeste.h"
#include "broken_plant_file.h"

#include "r20/r20_rastreabilidade.h"

#include "r20/ReportRun.h"
#include "report/pagemodel.h"
#include "report/report.h"
#include "db/db.h"
#include "plantdb/plant_drivers.h"
#include "session/ConnectionSettings.h"
#include "session/RotinasBanco.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QDeadlineTimer>
#include <csignal>

#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace r20test {
namespace {

struct Result {
    int code = -1;
    QString out, err;
};

// r20-report in the suite's environment (its locale, as the window beside
// it), with the named variables changed.
Result r20Report(const QStringList &args, const QMap<QString, QString> &changed = {},
    const std::function<void()> &inChild = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = changed.begin(); it != changed.end(); ++it)
        env.insert(it.key(), it.value());
    // Under the address sanitizer, its tracking of dynamic thread-local blocks
    // can hand the leak checker a bogus block at exit (its tracer then
    // crashes); the leak check itself stays on.
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"),
            env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":intercept_tls_get_addr=0"));
    testutil::ChildProcess p(QStringLiteral(R20_REPORT_BIN), args);
    if (inChild)
        p.inChild(inChild);
    const testutil::ChildResult r = p.environment(env).deadline(std::chrono::minutes(5)).run();
    return {r.exitCode, r.out, r.err};
}

using testutil::pageCount;
using testutil::pageText;

class R20Report : public WindowTest {
protected:
    R20Report()
    {
        PlantaTeste::compartilhada().usaConfiguracao();
        settings = dir.filePath(QStringLiteral("connection.txt"));
        QFile f(settings);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(PlantaTeste::compartilhada().textoConexao());
        // The password inside: readable by its owner only, as the settings readers demand.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QTemporaryDir dir;
    QString settings;
};

TEST_F(R20Report, ThePdfHoldsTheWindowsPagesForTheSameFilters)
{
    const QDate today = scalar(QStringLiteral("SELECT TRUNC(SYSDATE) FROM DUAL")).toDate();
    const QString from = today.addDays(-2).toString(QStringLiteral("dd/MM/yyyy"));
    const QString to = today.toString(QStringLiteral("dd/MM/yyyy"));
    struct Case {
        const char *name;
        QStringList options;
        std::function<void(TF_RRastreabilidadeSinteseDesossaV6 &)> controls;
    };
    const Case cases[] = {
        {"the defaults", {}, [](auto &) {}},
        {"three days of line 1, grouped entries, no signatures",
            {"--line", "1", "--production", from + ":" + to, "--group-entries", "--no-signatures"},
            [&](TF_RRastreabilidadeSinteseDesossaV6 &w) {
                w.dblLinhaProducao->setCurrentIndex(w.dblLinhaProducao->findData(1));
                w.dtDataInicio->setDate(today.addDays(-2));
                w.chkTotalizarPorHabilitacao->setChecked(true);
                w.chkAssinaturas->setChecked(false);
            }},
        {"no dates, domestic market, hindquarters, lot break",
            {"--production", "nenhuma", "--destinations", "MI", "--quarters", "traseiro", "--lot-break"},
            [](TF_RRastreabilidadeSinteseDesossaV6 &w) {
                w.cbFiltrarDataProducao->click();
                w.edtDestinos->setPlainText(QStringLiteral("MI"));
                w.cbPontaAgulha->setChecked(false);
                w.cbDianteiro->setChecked(false);
                w.cbQuebraLoteEUA->setChecked(true);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a window as the user opens it.
        window = std::make_unique<TF_RRastreabilidadeSinteseDesossaV6>();
        showWindow();
        c.controls(*window);
        const std::shared_ptr<const report::PageModel> pages = windowPages();
        const QString pdf = dir.filePath(QStringLiteral("r20.pdf"));
        const Result r
            = r20Report(QStringList{"--settings", settings, "--output", pdf, "--quiet"} + c.options);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        ASSERT_EQ(pageCount(pdf), pages->pageCount());
        for (int page = 0; page < pages->pageCount(); ++page) {
            const QString text = pageText(pdf, page + 1);
            for (const report::TextRun &run : pages->texts(page))
                // A data text wider than its column prints what fits there: its first word at least.
                EXPECT_TRUE(text.contains(run.clip ? run.text.section(u' ', 0, 0, QString::SectionSkipEmpty)
                                                   : run.text.simplified()))
                    << "page " << page + 1 << ", " << run.objectName.toStdString() << ": "
                    << run.text.toStdString();
        }
    }
}

// The plant's connection settings (its login and default company) with the
// plant file reached through the SQLite ODBC driver.
QString sqliteOdbcServerName(const PlantaTeste &plant)
{
    return QStringLiteral("odbc:Driver=%1;Database=%2")
        .arg(QStringLiteral(R20_SQLITEODBC_DRIVER), plant.banco());
}

QString sqliteOdbcSettings(const PlantaTeste &plant)
{
    QStringList lines = QString::fromUtf8(plant.textoConexao()).split(u'\n');
    for (QString &line : lines)
        if (line.startsWith(QLatin1String("SERVER NAME=")))
            line = QStringLiteral("SERVER NAME=") + sqliteOdbcServerName(plant);
    return lines.join(u'\n');
}

// The same report through the SQLite ODBC driver in the "sqlite" dialect (the
// plant's SQL functions loaded into that driver's SQLite) reads as through the
// embedded driver, page by page.
TEST_F(R20Report, ThePdfThroughTheSqliteOdbcDriverReadsAsThroughTheEmbeddedDriver)
{
    const PlantaTeste &plant = PlantaTeste::compartilhada();
    const QString odbcSettings = dir.filePath(QStringLiteral("connection-odbc.txt"));
    const QString odbcConfig = dir.filePath(QStringLiteral("r20-odbc.conf"));
    for (const auto &[path, text] : {std::pair{odbcSettings, sqliteOdbcSettings(plant)},
             std::pair{odbcConfig,
                 QStringLiteral("ROLE PASSWORD=%1\nSQL DIALECT=sqlite\n").arg(plant.senhaPapel())}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const QStringList filterSets[] = {
        {"--production", "nenhuma"},
        {"--production", "nenhuma", "--destinations", "MI", "--quarters", "traseiro", "--lot-break",
            "--group-entries"},
    };
    for (const QStringList &filters : filterSets) {
        SCOPED_TRACE(filters.join(u' ').toStdString());
        const QString embeddedPdf = dir.filePath(QStringLiteral("embutido.pdf"));
        const QString odbcPdf = dir.filePath(QStringLiteral("odbc.pdf"));
        const Result embedded
            = r20Report(QStringList{"--settings", settings, "--output", embeddedPdf, "--quiet"} + filters);
        ASSERT_EQ(embedded.code, 0) << embedded.err.toStdString();
        const Result odbc
            = r20Report(QStringList{"--settings", odbcSettings, "--output", odbcPdf, "--quiet"} + filters,
                {{QStringLiteral("R20_CONFIG"), odbcConfig}});
        ASSERT_EQ(odbc.code, 0) << odbc.err.toStdString();
        ASSERT_EQ(pageCount(odbcPdf), pageCount(embeddedPdf));
        ASSERT_GT(pageCount(embeddedPdf), 0);
        for (int page = 1; page <= pageCount(embeddedPdf); ++page)
            EXPECT_EQ(pageText(odbcPdf, page), pageText(embeddedPdf, page)) << "page " << page;
    }
}

// A file written for its owner alone, as the settings readers demand.
void writePrivate(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A plant file the functions extension cannot start on, reached through the
// SQLite ODBC driver, is the database's refusal with its reason: r20-report
// exits 4 and writes nothing; a C host's DBSyncXE answers R20_ERRO_BANCO with
// the reason as its last error and the host goes on to unload the plug-in.
TEST_F(R20Report, ABrokenPlantFileThroughTheSqliteOdbcDriverIsADatabaseErrorWithItsReason)
{
    const PlantaTeste &plant = PlantaTeste::compartilhada();
    const QString odbcConfig = dir.filePath(QStringLiteral("r20-odbc.conf"));
    writePrivate(
        odbcConfig, QStringLiteral("ROLE PASSWORD=%1\nSQL DIALECT=sqlite\n").arg(plant.senhaPapel()));
    const QString copy = dir.filePath(QStringLiteral("broken.db"));
    const QString odbcSettings = dir.filePath(QStringLiteral("connection-broken.txt"));
    QString text = sqliteOdbcSettings(plant);
    text.replace(plant.banco(), copy);
    writePrivate(odbcSettings, text);
    const QString pdf = dir.filePath(QStringLiteral("r20.pdf"));
    for (const testutil::BrokenPlantFile &broken :
        {testutil::kTruncatedPlantFile, testutil::kNotADatabase, testutil::kPlantFileLockedByAWriter}) {
        SCOPED_TRACE(broken.name);
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(plant.banco(), copy));
        const std::shared_ptr<void> held = broken.damage(copy);
        const QString ora = QStringLiteral("ORA-%1").arg(broken.oraCode, 5, 10, QLatin1Char('0'));

        const Result report = r20Report({"--settings", odbcSettings, "--output", pdf, "--quiet"},
            {{QStringLiteral("R20_CONFIG"), odbcConfig}});
        EXPECT_EQ(report.code, 4) << report.err.toStdString();
        EXPECT_TRUE(report.err.contains(ora)) << report.err.toStdString();
        EXPECT_TRUE(report.err.contains(QString::fromUtf8(broken.reason))) << report.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));

        const testutil::ChildResult host = testutil::ChildProcess(
            QStringLiteral(R20_C_HOST), {QStringLiteral(R20_PLUGIN_PATH), odbcSettings})
                                               .set(QStringLiteral("R20_CONFIG"), odbcConfig)
                                               .run();
        ASSERT_TRUE(host.finished) << host.out.toStdString() << host.err.toStdString();
        EXPECT_EQ(host.exitCode, 0) << host.out.toStdString() << host.err.toStdString();
        const QString dbSync = host.out.section(u'\n', 0, 0);
        EXPECT_TRUE(dbSync.startsWith(QStringLiteral("DBSyncXE %1 %2").arg(R20_ERRO_BANCO).arg(ora)))
            << host.out.toStdString();
        EXPECT_TRUE(dbSync.contains(QString::fromUtf8(broken.reason))) << host.out.toStdString();
        EXPECT_TRUE(host.out.contains(QStringLiteral("unloaded\n"))) << host.out.toStdString();
    }
}

// Each page's texts in order, named by their objects.
QStringList pageTexts(const report::PageModel &pages)
{
    QStringList out;
    for (int page = 0; page < pages.pageCount(); ++page)
        for (const report::TextRun &run : pages.texts(page))
            out << QStringLiteral("%1 %2: %3").arg(page + 1).arg(run.objectName, run.text);
    return out;
}

// The window's preview on the plug-in's session, reconnected through the
// SQLite ODBC driver or the embedded one.
class R20ReportPreview : public R20Report {
protected:
    void reconnect(bool odbc)
    {
        const PlantaTeste &plant = PlantaTeste::compartilhada();
        plantdb::registerPlantDrivers();
        connection().close();
        session::ConnectionSettings settings
            = session::ConnectionSettings::fromHostText(plant.textoConexao().constData());
        if (odbc) {
            const QString odbcConfig = dir.filePath(QStringLiteral("r20-odbc.conf"));
            writePrivate(
                odbcConfig, QStringLiteral("ROLE PASSWORD=%1\nSQL DIALECT=sqlite\n").arg(plant.senhaPapel()));
            qputenv("R20_CONFIG", QFile::encodeName(odbcConfig));
            settings.serverName = sqliteOdbcServerName(plant);
        } else {
            plant.usaConfiguracao();
        }
        settings.applyTo(connection().params());
        connection().open();
    }
    // Every date: the whole tiny plant. The emission's clock may tick between
    // two previews: a time of day is no difference.
    QStringList previewPages()
    {
        window = std::make_unique<TF_RRastreabilidadeSinteseDesossaV6>();
        showWindow();
        window->cbFiltrarDataProducao->click();
        const std::shared_ptr<const report::PageModel> pages = windowPages();
        window.reset();
        static const QRegularExpression clock(QStringLiteral("\\d\\d:\\d\\d(:\\d\\d)?"));
        QStringList texts = pages ? pageTexts(*pages) : QStringList();
        for (QString &t : texts)
            t.replace(clock, QStringLiteral("hh:mm"));
        return texts;
    }
    void TearDown() override
    {
        reconnect(false);
        R20Report::TearDown();
    }
};

// The same pages through the SQLite ODBC driver as through the embedded one.
TEST_F(R20ReportPreview, ThePreviewThroughTheSqliteOdbcDriverHasTheSamePages)
{
    const QStringList embedded = previewPages();
    reconnect(true);
    const QStringList odbc = previewPages();
    ASSERT_FALSE(embedded.isEmpty());
    EXPECT_EQ(odbc, embedded);
}

// The company a statement without binds sets is the one the report runs for,
// through either driver: company 1 prints the emission date on every page,
// company 2 does not (its parameters say so).
TEST_F(R20ReportPreview, ACompanySetWithoutBindsIsTheOneThePagesAreFor)
{
    QMap<int, QStringList> embedded;
    for (bool odbc : {false, true}) {
        SCOPED_TRACE(odbc ? "SQLite ODBC driver" : "embedded driver");
        reconnect(odbc);
        for (int company : {2, 1}) {
            SCOPED_TRACE(company);
            connection().session().execute(
                QStringLiteral("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(%1); END;").arg(company), {});
            EXPECT_EQ(EmpresaAtual(connection()), company);
            const QStringList pages = previewPages();
            ASSERT_FALSE(pages.isEmpty());
            const qsizetype emission = pages.filter(QStringLiteral(" ppLabelEmissao: ")).size();
            const int pageCount = pages.last().section(u' ', 0, 0).toInt();
            EXPECT_EQ(emission, company == 1 ? pageCount : 0);
            if (odbc)
                EXPECT_EQ(pages, embedded.value(company));
            else
                embedded[company] = pages;
        }
    }
}

// A company logo that is no bitmap leaves the pages without it and says so
// once on standard error, even with --quiet; the PDF is still written.
TEST_F(R20Report, ALogoThatCannotBeReadIsAWarningNotAFailure)
{
    QByteArray text;
    for (const QByteArray &line : PlantaTeste::compartilhada().textoConexao().split('\n'))
        if (!line.toUpper().startsWith("DEFAULT COMPANY"))
            text += line + '\n';
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text + "DEFAULT COMPANY=" + QByteArray::number(PlantaTeste::kEmpresaSemBitmap) + "\n");
    f.close();
    const QString pdf = dir.filePath(QStringLiteral("r20.pdf"));
    const Result r
        = r20Report({"--settings", settings, "--output", pdf, "--quiet", "--production", "nenhuma"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err,
        QStringLiteral(
            "r20-report: aviso: O logotipo da empresa não foi impresso: o logotipo gravado não é um "
            "bitmap válido\n"));
    EXPECT_GT(pageCount(pdf), 0);
}

// Weights and dates as the regional settings write them: where none are
// chosen (C, POSIX) exactly as on a Brazilian workstation ("14,300" kg, never
// "14.300", which a Brazilian reads as fourteen thousand); under en_US the
// same numbers with the separators the other way round.
TEST_F(R20Report, NumbersAndDatesFollowTheRegionalSettings)
{
    const QString pdf = dir.filePath(QStringLiteral("r20.pdf"));
    auto reportText = [&](const char *locale) {
        SCOPED_TRACE(locale);
        const Result r
            = r20Report({"--settings", settings, "--output", pdf, "--quiet", "--production", "nenhuma"},
                {{QStringLiteral("LC_ALL"), QString::fromLatin1(locale)}});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        QString text;
        for (int page = 1; page <= pageCount(pdf); ++page)
            text += pageText(pdf, page) + u'\n';
        return text;
    };
    const QString brazil = reportText("pt_BR.UTF-8");
    static const QRegularExpression weight(QStringLiteral("(^|\\s)\\d{1,3}(\\.\\d{3})*,\\d{3}(\\s|$)"));
    static const QRegularExpression date(QStringLiteral("(^|\\s)\\d\\d/\\d\\d/\\d{4}(\\s|$)"));
    EXPECT_TRUE(weight.match(brazil).hasMatch()) << brazil.toStdString();
    EXPECT_TRUE(date.match(brazil).hasMatch()) << brazil.toStdString();
    EXPECT_EQ(reportText("C.UTF-8"), brazil);
    EXPECT_EQ(reportText("POSIX"), brazil);

    static const QRegularExpression number(QStringLiteral("-?\\d[\\d.,]*\\d"));
    QString english;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &m : number.globalMatch(brazil)) {
        QString n = m.captured();
        for (QChar &c : n)
            c = c == u'.' ? u',' : c == u',' ? u'.' : c;
        english += brazil.mid(from, m.capturedStart() - from) + n;
        from = m.capturedEnd();
    }
    english += brazil.mid(from);
    EXPECT_EQ(reportText("en_US.UTF-8"), english);
}

TEST_F(R20Report, ProgressOnStandardErrorUnlessQuiet)
{
    const QString pdf = dir.filePath(QStringLiteral("r20.pdf"));
    const Result loud = r20Report({"--settings", settings, "--output", pdf});
    EXPECT_EQ(loud.code, 0) << loud.err.toStdString();
    EXPECT_TRUE(loud.err.contains(QStringLiteral("páginas geradas:"))) << loud.err.toStdString();
    EXPECT_TRUE(loud.err.contains(QStringLiteral("PDF gravado em ") + pdf)) << loud.err.toStdString();
    const Result quiet = r20Report({"--settings", settings, "--output", pdf, "--quiet"});
    EXPECT_EQ(quiet.code, 0);
    EXPECT_EQ(quiet.err, QString());
    // Nothing but the PDF is left in its folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
        (QStringList{QStringLiteral("connection.txt"), QStringLiteral("r20.pdf")}));
}

// Standard error on a terminal: the status is one line drawn again in place.
TEST_F(R20Report, OnATerminalTheProgressIsOneLineRewritten)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    const auto closeMaster = qScopeGuard([master] { ::close(master); });
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const QByteArray terminal = ::ptsname(master);
    const QString pdf = dir.filePath(QStringLiteral("r20.pdf"));
    const Result r = r20Report({"--settings", settings, "--output", pdf}, {}, [&terminal] {
        const int fd = ::open(terminal.constData(), O_RDWR | O_NOCTTY);
        if (fd >= 0)
            ::dup2(fd, STDERR_FILENO);
    });
    EXPECT_EQ(r.code, 0);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    QByteArray shown;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, n);
    const QString text = QString::fromUtf8(shown);
    EXPECT_TRUE(text.contains(QStringLiteral("\rr20-report: ordens consultadas: "))) << shown.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("páginas geradas: "))) << shown.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\x1b[K"))) << shown.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PDF gravado em ") + pdf)) << shown.toStdString();
}

// --timings speaks even when quiet: one line with the phases and, from the
// process's start, the first page, in ms.
TEST_F(R20Report, TimingsGiveThePhasesAndTheFirstPageEvenWhenQuiet)
{
    const QString pdf = dir.filePath(QStringLiteral("r20.pdf"));
    const Result r = r20Report({"--settings", settings, "--output", pdf, "--quiet", "--timings"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    static const QRegularExpression line(
        QStringLiteral("^r20-report: tempos \\(ms\\): listas [0-9]+\\.[0-9], consultas [0-9]+\\.[0-9], "
                       "geração [0-9]+\\.[0-9], "
                       "saída [0-9]+\\.[0-9], primeira página ([0-9]+\\.[0-9]), planilha 0\\.0\n$"));
    const QRegularExpressionMatch m = line.match(r.err);
    ASSERT_TRUE(m.hasMatch()) << r.err.toStdString();
    // The process ran some time before its first page: the kernel's count was read.
    EXPECT_NE(m.captured(1), QStringLiteral("0.0"));
}

// --xlsx alone writes the workbook and no PDF, beside --output both, with
// --xlsx-lots a sheet of lots more; a target that is not an earlier workbook
// is refused untouched (exit 5).
TEST_F(R20Report, TheWorkbookAloneOrBesideThePdf)
{
    ASSERT_TRUE(testutil::haveOpenpyxl()) << testutil::kOpenpyxlMissing;
    const QString xlsx = dir.filePath(QStringLiteral("r20.xlsx"));
    const QString pdf = dir.filePath(QStringLiteral("r20.pdf"));
    const QString notAWorkbook = dir.filePath(QStringLiteral("old.pdf.xlsx"));
    const QByteArray pdfBytes("%PDF-1.4\nolder report");
    struct Case {
        const char *name;
        QStringList options;
        int code;
        std::size_t sheets;  // 0: no workbook
        bool pdf;
        const char *message;
    };
    const Case cases[] = {
        {"workbook alone", {"--xlsx", xlsx}, 0, 3, false, ""},
        {"workbook with its lots", {"--xlsx", xlsx, "--xlsx-lots"}, 0, 4, false, ""},
        {"workbook and PDF", {"--xlsx", xlsx, "--output", pdf}, 0, 3, true, ""},
        {"a PDF where the workbook goes", {"--xlsx", notAWorkbook}, 5, 0, false, "não é um arquivo XLSX"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(xlsx);
        QFile::remove(pdf);
        QFile old(notAWorkbook);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write(pdfBytes);
        old.close();
        const Result r = r20Report(QStringList{"--settings", settings, "--quiet"} + c.options);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_EQ(QFile::exists(pdf), c.pdf);
        ASSERT_EQ(QFile::exists(xlsx), c.sheets > 0);
        if (c.sheets > 0) {
            EXPECT_EQ(testutil::readWorkbook(xlsx).size(), c.sheets);
        }
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), pdfBytes);
        old.close();
    }
}

TEST_F(R20Report, EveryFailureHasItsMessageAndCodeAndAnOlderPdfSurvives)
{
    const QString pdf = dir.filePath(QStringLiteral("old.pdf"));
    auto writeFile = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    writeFile(pdf, "%PDF-1.4 older report");
    const QString wrongLogin = dir.filePath(QStringLiteral("wrong.txt"));
    writeFile(wrongLogin,
        "SERVER NAME=" + PlantaTeste::compartilhada().banco().toUtf8()
            + "\nUSER NAME=" + PlantaTeste::compartilhada().usuario().toUtf8() + "\nPASSWORD=errada\n");
    const QString noPlant = dir.filePath(QStringLiteral("noplant.txt"));
    writeFile(noPlant,
        "SERVER NAME=" + dir.filePath(QStringLiteral("none/plant.db")).toUtf8()
            + "\nUSER NAME=X\nPASSWORD=Y\n");
    struct Case {
        const char *name;
        QStringList args;
        int code;
        QString message;
        QMap<QString, QString> env = {};
    };
    // A platform call that throws what nobody expects: the program's own fault.
    const QMap<QString, QString> forcedFault{{"LD_PRELOAD", R20_FORCED_FAULT_SHIM},
        {"ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0"}};
    const Case cases[] = {
        {"bad option value", {"--settings", settings, "--output", pdf, "--production", "32/01/2026"}, 2,
            "valor inválido para --production"},
        {"reversed period",
            {"--settings", settings, "--output", pdf, "--production", "17/12/2026:15/12/2026"}, 2,
            "o fim vem antes do início"},
        {"year before 1900", {"--settings", settings, "--output", pdf, "--slaughter", "31/12/1899"}, 2,
            "o ano vai de 1900 a 9999"},
        {"no data for the filters", {"--settings", settings, "--output", pdf, "--production", "01/01/1990"},
            6, "nenhum dado para os filtros escolhidos"},
        {"no data to print",
            {"--settings", settings, "--printer", "r20-fila-inexistente", "--production", "01/01/1990"}, 6,
            "nada foi gravado nem impresso"},
        {"unknown line", {"--settings", settings, "--output", pdf, "--line", "999"}, 2,
            "linha de produção 999"},
        {"unknown product", {"--settings", settings, "--output", pdf, "--product", "987654"}, 2,
            "produto 987654"},
        {"unknown destination", {"--settings", settings, "--output", pdf, "--destinations", "ue,xyz"}, 2,
            "destino XYZ não localizado"},
        {"unreadable settings", {"--settings", dir.filePath("none.txt"), "--output", pdf}, 3, "none.txt"},
        {"login refused", {"--settings", wrongLogin, "--output", pdf}, 4, "ORA-01017"},
        {"no plant database", {"--settings", noPlant, "--output", pdf}, 4, "none/plant.db"},
        {"unwritable output", {"--settings", settings, "--output", dir.filePath("old.pdf/r20.pdf")}, 5,
            "old.pdf"},
        {"no such print queue", {"--settings", settings, "--printer", "r20-fila-inexistente"}, 5,
            "r20-fila-inexistente"},
        {"internal fault", {"--settings", settings, "--output", pdf}, 1,
            "Erro interno da biblioteca: leitura de ambiente com falha", forcedFault},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = r20Report(c.args, c.env);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("r20-report: "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("%PDF-1.4 older report"));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".pdf")),
        QStringList{QStringLiteral("old.pdf")});
}

// -o replaces an earlier PDF and nothing else: what stands at the name
// otherwise (made here, never under /dev) is refused with exit code 5, untouched.
TEST_F(R20Report, AnOutputThatIsNotAnEarlierPdfIsRefusedUntouched)
{
    const QString target = dir.filePath(QStringLiteral("target"));
    const QByteArray plantBytes("SQLite format 3\0plant data");
    auto fileWith = [&](const QByteArray &bytes) {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.pdf"));
    struct Case {
        const char *name;
        std::function<bool()> make;  // false: cannot be made here (not root)
        const char *message;
    };
    const Case cases[] = {
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(target).constData(), 0600) == 0; },
            "não é um arquivo comum"},
        {"a device node",
            [&] {
                return ::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
            },
            "não é um arquivo comum"},
        {"a folder", [&] { return QDir().mkdir(target); }, "é uma pasta"},
        {"a link to an earlier PDF",
            [&] {
                QFile f(elsewhere);
                return f.open(QIODevice::WriteOnly) && f.write("%PDF-1.4 elsewhere") > 0 && (f.close(), true)
                    && QFile::link(elsewhere, target);
            },
            "link simbólico"},
        {"a plant database", [&] { return fileWith(plantBytes), true; }, "não é um arquivo PDF"},
        {"the connection settings", [&] { return QFile::copy(settings, target); }, "não é um arquivo PDF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target);
        QDir(target).removeRecursively();
        QFile::remove(elsewhere);
        if (!c.make()) {
            EXPECT_EQ(errno, EPERM) << "could not make " << c.name;
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &before), 0);
        const QByteArray bytes = QFileInfo(target).isFile() && !QFileInfo(target).isSymLink()
            ? [&] { QFile f(target); f.open(QIODevice::ReadOnly); return f.readAll(); }()
            : QByteArray();
        const Result r = r20Report({"--settings", settings, "--output", target, "--quiet"});
        EXPECT_EQ(r.code, 5) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        if (!bytes.isEmpty()) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), bytes);
        }
        if (QFile::exists(elsewhere)) {
            QFile f(elsewhere);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 elsewhere"));
        }
    }
    QFile::remove(target);
    QFile::remove(elsewhere);
    // Nothing of ours is left beside them.
    EXPECT_TRUE(
        QDir(dir.path()).entryList({QStringLiteral(".target*")}, QDir::Files | QDir::Hidden).isEmpty());
}

// Laying out pages needs fonts, not a screen: a display that is named but
// does not answer, or another platform asked for, changes nothing.
TEST_F(R20Report, NeedsNoDisplay)
{
    const QString pdf = dir.filePath(QStringLiteral("r20.pdf"));
    const QMap<QString, QString> environments[] = {
        {{"DISPLAY", ":97"}, {"QT_QPA_PLATFORM", ""}},
        {{"WAYLAND_DISPLAY", "r20-nenhum"}, {"QT_QPA_PLATFORM", ""}},
        {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":97"}},
    };
    for (const auto &env : environments) {
        SCOPED_TRACE(env.keys().join(' ').toStdString());
        const Result r = r20Report({"--settings", settings, "--output", pdf, "--quiet"}, env);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
    }
}

// The print client gets a copy of the report and the environment without the
// role password; the copy goes when the program does, by SIGTERM too.
TEST_F(R20Report, ThePrintClientGetsNoSecretAndTheCopyNeverStays)
{
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString tmp = dir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(tmp));
    QFile lp(bin + QStringLiteral("/lp"));
    ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
    // A print client that notes its environment, then waits to be stopped.
    lp.write(QStringLiteral("#!/bin/sh\nenv > '%1/lp.env'\ntouch '%1/lp.started'\n"
                            "[ -n \"$R20_LP_WAIT\" ] && sleep 30\nexit 0\n")
                 .arg(dir.path())
                 .toUtf8());
    lp.close();
    lp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QMap<QString, QString> env{{"PATH", bin + ":" + qEnvironmentVariable("PATH")}, {"TMPDIR", tmp},
        {"R20_CONFIG", ""}, {"R20_ROLE_PASSWORD", PlantaTeste::compartilhada().senhaPapel()}};
    const Result printed = r20Report({"--settings", settings, "--printer", "fila", "--quiet"}, env);
    EXPECT_EQ(printed.code, 0) << printed.err.toStdString();
    QFile noted(dir.filePath(QStringLiteral("lp.env")));
    ASSERT_TRUE(noted.open(QIODevice::ReadOnly));
    EXPECT_FALSE(noted.readAll().contains("R20_ROLE_PASSWORD"));
    EXPECT_TRUE(QDir(tmp).isEmpty());

    env.insert(QStringLiteral("R20_LP_WAIT"), QStringLiteral("1"));
    testutil::ChildProcess p(
        QStringLiteral(R20_REPORT_BIN), {"--settings", settings, "--printer", "fila", "--quiet"});
    for (auto it = env.begin(); it != env.end(); ++it)
        p.set(it.key(), it.value());
    const QString started = dir.filePath(QStringLiteral("lp.started"));
    QFile::remove(started);
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitUntil([&] { return QFile::exists(started); })) << p.finish().err.toStdString();
    EXPECT_FALSE(QDir(tmp).isEmpty());
    p.terminate();
    ASSERT_TRUE(p.finish().finished);
    EXPECT_TRUE(QDir(tmp).isEmpty())
        << QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
}

// Under a file-size limit (ulimit -f) a write fails as on a full disk: the
// output is not written (exit 5) and the message gives the system's reason;
// nothing is left beside the target.
TEST_F(R20Report, AFileSizeLimitIsAnOutputNotWritten)
{
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    const struct {
        const char *name;
        QStringList options;
    } cases[] = {
        {"the PDF", {"--output", out + "/r20.pdf"}},
        {"the workbook", {"--xlsx", out + "/r20.xlsx"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = r20Report(QStringList{"--settings", settings, "--quiet"} + c.options, {}, [] {
            // As a shell's ulimit leaves it: the limit, and the signal's default action.
            const rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_DFL);
        });
        EXPECT_EQ(r.code, 5) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(reason)) << r.err.toStdString();
        EXPECT_TRUE(QDir(out).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            << QDir(out)
                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                   .join(' ')
                   .toStdString();
    }
}

// The PDF and the workbook under one name: an option error before anything
// is written, whatever stood there stays.
TEST_F(R20Report, OneNameForThePdfAndTheWorkbookWritesNothing)
{
    const QString x = dir.filePath(QStringLiteral("x"));
    const QString linked = dir.filePath(QStringLiteral("linked"));
    QFile older(x);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("%PDF-1.4 older report");
    older.close();
    ASSERT_EQ(::link(QFile::encodeName(x).constData(), QFile::encodeName(linked).constData()), 0);
    const struct {
        const char *name;
        QString pdf, xlsx;
    } cases[] = {
        {"one name", x, x},
        {"./ before it", x, dir.path() + QStringLiteral("/./x")},
        {"a hard link", x, linked},
        {"a name still to be made", dir.filePath(QStringLiteral("new")),
            dir.path() + QStringLiteral("/./new")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = r20Report({"--settings", settings, "--output", c.pdf, "--xlsx", c.xlsx});
        EXPECT_EQ(r.code, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("o mesmo arquivo"))) << r.err.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({QStringLiteral("connection.txt"), QStringLiteral("linked"), QStringLiteral("x")}));
        ASSERT_TRUE(older.open(QIODevice::ReadOnly));
        EXPECT_EQ(older.readAll(), QByteArray("%PDF-1.4 older report"));
        older.close();
    }
}

// Whether a process still runs (a zombie counts as gone).
bool running(const QString &pidFile)
{
    QFile f(pidFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pid = f.readAll().trimmed();
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    if (pid.isEmpty() || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
}

// A signal that ends the program (a scheduler's SIGTERM, a closed terminal's
// SIGHUP, Ctrl-C) leaves nothing: no temporary output beside the target, no
// copy or runtime folder in the temporary folder (with or without a login
// session's XDG_RUNTIME_DIR), no print client running.
TEST_F(R20Report, ASignalLeavesNothingBehind)
{
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString tmp = dir.filePath(QStringLiteral("tmp"));
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(tmp) && QDir().mkpath(out));
    QFile lp(bin + QStringLiteral("/lp"));
    ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
    // A print client that starts one of its own and waits to be stopped.
    lp.write(QStringLiteral("#!/bin/sh\necho $$ > '%1/lp.pid'\nsleep 60 &\necho $! > '%1/lp.child'\n"
                            "touch '%1/paused'\nwait\n")
                 .arg(dir.path())
                 .toUtf8());
    lp.close();
    lp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString pdf = out + QStringLiteral("/r20.pdf");
    const QString xlsx = out + QStringLiteral("/r20.xlsx");
    struct Case {
        const char *name;
        QStringList options;
        const char *pauseAt;  // where the shim holds the run; none: the print client holds it
        int signal;
        bool loginSession;  // XDG_RUNTIME_DIR set
    };
    const Case cases[] = {
        {"SIGTERM in the workbook", {"--xlsx", xlsx}, ".r20.xlsx.", SIGTERM, false},
        {"SIGHUP in the workbook after the PDF", {"--output", pdf, "--xlsx", xlsx}, ".r20.xlsx.", SIGHUP,
            true},
        {"SIGINT in the PDF", {"--output", pdf}, ".r20.pdf.", SIGINT, false},
        {"SIGTERM while printing, no login session", {"--printer", "fila"}, nullptr, SIGTERM, false},
        {"SIGTERM while printing", {"--printer", "fila"}, nullptr, SIGTERM, true},
        {"SIGHUP while printing", {"--printer", "fila"}, nullptr, SIGHUP, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *file : {"paused", "lp.pid", "lp.child"})
            QFile::remove(dir.filePath(QString::fromLatin1(file)));
        testutil::ChildProcess p(
            QStringLiteral(R20_REPORT_BIN), QStringList{"--settings", settings} + c.options);
        p.set("PATH", bin + ":" + qEnvironmentVariable("PATH")).set("TMPDIR", tmp).set("R20_CONFIG", "");
        p.set("R20_ROLE_PASSWORD", PlantaTeste::compartilhada().senhaPapel());
        if (!c.loginSession)
            p.unset("XDG_RUNTIME_DIR");
        if (c.pauseAt) {
            p.set("LD_PRELOAD", R20_PAUSE_AT_RENAME_SHIM).set("R20_PAUSE_AT_RENAME", c.pauseAt);
            p.set("R20_PAUSED_MARK", dir.filePath(QStringLiteral("paused")));
            p.set("ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        }
        const QString paused = dir.filePath(QStringLiteral("paused"));
        ASSERT_TRUE(p.start());
        ASSERT_TRUE(p.waitUntil([&] { return QFile::exists(paused); })) << p.finish().err.toStdString();
        // Something of the run stands where it works at that moment.
        EXPECT_FALSE(
            QDir(c.pauseAt ? out : tmp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        p.signal(c.signal);
        const testutil::ChildResult r = p.finish();
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitStatus, QProcess::CrashExit) << r.err.toStdString();
        const auto left = [](const QString &folder) {
            return QDir(folder)
                .entryList({QStringLiteral("*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                .filter(QRegularExpression(QStringLiteral("^(?!r20\\.pdf$)")));
        };
        EXPECT_EQ(left(out), QStringList()) << "beside the outputs";
        EXPECT_EQ(left(tmp), QStringList()) << "in the temporary folder";
        const QString lpPid = dir.filePath(QStringLiteral("lp.pid"));
        const QString lpChild = dir.filePath(QStringLiteral("lp.child"));
        QDeadlineTimer stopping(std::chrono::seconds(10));
        while ((running(lpPid) || running(lpChild)) && !stopping.hasExpired())
            QThread::msleep(20);
        EXPECT_FALSE(running(lpPid)) << "the print client";
        EXPECT_FALSE(running(lpChild)) << "what the print client started";
        QFile::remove(pdf);
    }
}

// SIGKILL leaves the run no moment to clean: the temporary workbook of a run
// killed a while ago goes with the next run to the same target, while one
// that a running writer holds, or one just made, stays.
TEST_F(R20Report, WhatAKilledRunLeftGoesWithTheNextRun)
{
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QString xlsx = out + QStringLiteral("/r20.xlsx");
    const QString paused = dir.filePath(QStringLiteral("paused"));
    testutil::ChildProcess killed(QStringLiteral(R20_REPORT_BIN), {"--settings", settings, "--xlsx", xlsx});
    killed.set("LD_PRELOAD", R20_PAUSE_AT_RENAME_SHIM).set("R20_PAUSE_AT_RENAME", ".r20.xlsx.");
    killed.set("R20_PAUSED_MARK", paused);
    killed.set("ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    // The runtime folder a killed run makes goes with a later run of a tool (ToolStartUp); here it is
    // made in the test's own folder, out of the way of runs in parallel.
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    killed.set("XDG_RUNTIME_DIR", runtime);
    ASSERT_TRUE(killed.start());
    ASSERT_TRUE(killed.waitUntil([&] { return QFile::exists(paused); })) << killed.finish().err.toStdString();
    killed.signal(SIGKILL);
    killed.finish();
    const QStringList left = QDir(out).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
    // Another name of ours, just made: a run may be starting to write it.
    const QString fresh = out + QStringLiteral("/.r20.xlsx.Fresh1");
    QFile(fresh).open(QIODevice::WriteOnly);
    // The killed run's file, as it stands a few minutes later.
    const QByteArray old = QFile::encodeName(out + QLatin1Char('/') + left.first());
    const timespec times[2] = {{::time(nullptr) - 300, 0}, {::time(nullptr) - 300, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, old.constData(), times, 0), 0);

    const Result next = r20Report({"--settings", settings, "--xlsx", xlsx, "--quiet"});
    EXPECT_EQ(next.code, 0) << next.err.toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden),
        QStringList({QStringLiteral(".r20.xlsx.Fresh1"), QStringLiteral("r20.xlsx")}));
}

// Traceability records are kept for years: days in which São Paulo skipped a
// local midnight (04/11/2018, a daylight-saving start) report as any other,
// under that time zone and under UTC alike.
TEST_F(R20Report, ADayWhoseLocalMidnightWasSkippedReports)
{
    const testutil::ChildResult create = testutil::ChildProcess(QStringLiteral(R20_PLANTDB_BIN),
        {"create", "--demo", "--size", "tiny", "--last-day", "2018-11-06",
            dir.filePath(QStringLiteral("dst"))})
                                             .run();
    ASSERT_EQ(create.exitCode, 0) << create.err.toStdString();
    const QString pdf = dir.filePath(QStringLiteral("dst.pdf"));
    for (const char *zone : {"America/Sao_Paulo", "UTC"}) {
        SCOPED_TRACE(zone);
        QFile::remove(pdf);
        const Result r = r20Report({"--settings", dir.filePath(QStringLiteral("dst/connection.txt")),
                                       "--output", pdf, "--quiet", "--production", "04/11/2018:06/11/2018"},
            // The dates read back as a Brazilian workstation writes them, whatever the suite's locale.
            {{"TZ", QString::fromLatin1(zone)}, {"LC_ALL", "pt_BR.UTF-8"},
                {"R20_CONFIG", dir.filePath(QStringLiteral("dst/r20.conf"))}});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // The caption, and the slaughter date of the orders of the 5th.
        QString text;
        for (int page = 1; page <= pageCount(pdf); ++page)
            text += pageText(pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Data Produção: 04/11/2018 A 06/11/2018")))
            << text.toStdString();
        EXPECT_GT(text.count(QStringLiteral("04/11/2018")), 1);
    }
}

// Progress to a reader that went away (a closed pipe) is no reason to lose
// the report: the run goes on and writes its PDF.
TEST_F(R20Report, AClosedProgressPipeDoesNotStopTheRun)
{
    const QString pdf = dir.filePath(QStringLiteral("r20.pdf"));
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);  // nobody reads what r20-report says
    const int writeEnd = ends[1];
    testutil::ChildProcess p(QStringLiteral(R20_REPORT_BIN), {"--settings", settings, "--output", pdf});
    p.inChild([writeEnd] { ::dup2(writeEnd, 2); });
    const bool started = p.start();
    ::close(writeEnd);
    ASSERT_TRUE(started);
    const testutil::ChildResult r = p.finish();
    ASSERT_EQ(r.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_GT(pageCount(pdf), 0);
}

TEST_F(R20Report, HelpIsPrinted)
{
    const Result r = r20Report({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("Uso: "))) << r.out.toStdString();
    const Result bad = r20Report({"--bogus"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("--help"))) << bad.err.toStdString();
    // Qt's own message, in Portuguese through Qt's translation.
    EXPECT_TRUE(bad.err.contains(QStringLiteral("Opção desconhecida 'bogus'."))) << bad.err.toStdString();
    // Help that did not reach its reader (a full device) is no success.
    testutil::ChildProcess p(QStringLiteral(R20_REPORT_BIN), {QStringLiteral("--help")});
    const testutil::ChildResult full = p.outputTo(QStringLiteral("/dev/full")).run();
    EXPECT_EQ(full.exitCode, 5);
    EXPECT_TRUE(full.err.contains(QStringLiteral("não foi possível escrever a ajuda")))
        << full.err.toStdString();
}

// A copy of the tiny demo plant whose product descriptions a test changes;
// r20-report reads it through its own settings file.
class OwnPlant {
public:
    explicit OwnPlant(const QString &settings) : settings_(settings)
    {
        plant_.usaConfiguracao();
        QFile f(settings_);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(plant_.textoConexao());
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ~OwnPlant() { PlantaTeste::compartilhada().usaConfiguracao(); }
    OwnPlant(const OwnPlant &) = delete;
    OwnPlant &operator=(const OwnPlant &) = delete;

    void describeEveryProduct(const QString &description) const
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(plant_.banco()).constData(), &db), SQLITE_OK);
        const auto close = qScopeGuard([db] { sqlite3_close(db); });
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE quelm_ven__produto SET DESCRICAO = ?1", -1, &st, nullptr),
            SQLITE_OK)
            << sqlite3_errmsg(db);
        const QByteArray text = description.toUtf8();
        sqlite3_bind_text(st, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    const QString &settings() const { return settings_; }

private:
    PlantaTeste plant_;
    QString settings_;
};

// A product description in a script no installed face has, or with an
// emoji, prints as its faces' missing-glyph boxes and reads back as typed;
// Ghostscript reads the file without a word.
TEST_F(R20Report, AProductDescriptionInAnyScriptPrintsAndReadsBack)
{
    ASSERT_TRUE(testutil::haveGhostscript()) << testutil::kGhostscriptMissing;
    const OwnPlant plant(dir.filePath(QStringLiteral("own.txt")));
    struct Case {
        const char *name;
        QString description;
    };
    const Case cases[] = {
        {"a Devanagari digit", QStringLiteral("PICANHA \u0966")},
        {"a Khmer word", QStringLiteral("COSTELA ផ្ទះ")},
        {"an emoji", QStringLiteral("FRALDINHA 😀")},
    };
    const QString pdf = dir.filePath(QStringLiteral("r20.pdf"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        plant.describeEveryProduct(c.description);
        const Result r = r20Report({"--settings", plant.settings(), "--output", pdf, "--quiet"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(pageText(pdf, 1).contains(c.description)) << pageText(pdf, 1).toStdString();
        EXPECT_EQ(testutil::ghostscriptComplaints(pdf), QString());
    }
}

// Texts a workbook cannot hold as they are: U+FFFF becomes U+FFFD and a text
// past a cell's limit is cut with "…", each told in one warning; the weights
// are the report's three decimals; a zip archive that is no workbook (a
// document) stands where it was, exit 5.
TEST_F(R20Report, AWorkbookOfAnyTextOpensWithItsTextsMended)
{
    ASSERT_TRUE(testutil::haveOpenpyxl()) << testutil::kOpenpyxlMissing;
    const OwnPlant plant(dir.filePath(QStringLiteral("own.txt")));
    plant.describeEveryProduct(QStringLiteral("CORTE\uFFFF ") + QString(40000, u'x'));
    const QString xlsx = dir.filePath(QStringLiteral("r20.xlsx"));
    const Result r = r20Report({"--settings", plant.settings(), "--xlsx", xlsx, "--quiet"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("trocado(s) por U+FFFD"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("cortado(s) com “…”"))) << r.err.toStdString();
    const auto sheets = testutil::readWorkbook(xlsx);
    ASSERT_FALSE(sheets.empty());
    const testutil::XlsxSheet &exits = sheets.front();
    ASSERT_GT(exits.rows.size(), 1u);
    int descriptions = 0, weights = 0;
    for (std::size_t row = 1; row < exits.rows.size(); ++row) {
        const auto &cells = exits.rows[row];
        if (cells.size() > 6 && cells[6] && !cells[6]->bold) {
            const QString d = cells[6]->value.toString();
            EXPECT_EQ(d.size(), 32767);
            EXPECT_TRUE(d.startsWith(QStringLiteral("CORTE\uFFFD x")));
            EXPECT_TRUE(d.endsWith(QStringLiteral("x…")));
            ++descriptions;
        }
        if (cells.size() > 11 && cells[11] && cells[11]->kind == QStringLiteral("n")) {
            const double weight = cells[11]->value.toDouble();
            EXPECT_EQ(QString::number(weight, 'f', 3).toDouble(), weight) << "row " << row;
            ++weights;
        }
    }
    EXPECT_GT(descriptions, 0);
    EXPECT_GT(weights, descriptions);

    const QString document = dir.filePath(QStringLiteral("x.docx"));
    const QByteArray docx = QByteArrayLiteral("PK\x03\x04") + QByteArray(26, '\0') + "word/document.xml";
    QFile f(document);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(docx);
    f.close();
    const Result refused = r20Report({"--settings", plant.settings(), "--xlsx", document, "--quiet"});
    EXPECT_EQ(refused.code, 5) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("não é um arquivo XLSX"))) << refused.err.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), docx);
}

}  // namespace
}  // namespace r20test
