// report-engine-bench --pages N [--pdf FILE] [--sweep]
// A synthetic report shaped like a production listing (A4, page header with a
// title and six captions, ~45 detail rows of nine 7 pt columns per page with
// masked numbers, a total band every dozen rows, an order group with an
// inline sub-report, a footer with two signature lines, user, date and page
// number) generated to the page model and to PDF. Prints pages per second,
// peak memory per 1,000 pages and PDF size per page.

#include "report/render.h"
#include "report/report.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace report;

namespace {

constexpr int kRowsPerOrder = 180;   // about four pages per order
constexpr int kRowsPerTotal = 12;

FontSpec arial(double size, bool bold = false, bool italic = false)
{
    return FontSpec{QStringLiteral("Arial"), size, bold, italic};
}

long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct Synthetic {
    MemoryRowSource exits;
    MemoryRowSource entries;
    std::unique_ptr<Report> report;
};

std::unique_ptr<Synthetic> build(int rows)
{
    auto s = std::make_unique<Synthetic>();
    s->exits.setFields({"OP", "DESTINO", "CODIGO", "DESCRICAO", "RASTREIO", "QTD", "VOLUME", "PESO", "CONSERVACAO", "USUARIO", "PROCESSO"});
    for (int i = 0; i < rows; ++i) {
        const int order = i / kRowsPerOrder;
        s->exits.append({1000 + order, QStringLiteral("Destino %1").arg(i / kRowsPerTotal), 4000 + i % 97,
                         i % 23 == 0 ? QStringLiteral("Produto de descrição longa que ocupa duas linhas %1").arg(i) : QStringLiteral("Produto %1").arg(i % 97),
                         QStringLiteral("BR%1").arg(123456 + i), (i % 7) * 3 - 2, (i % 11) * 150, (i % 13) * 1234.567 - 500,
                         QStringLiteral("Congelado"), QStringLiteral("operador"), QStringLiteral("Síntese de Produção")});
    }
    s->entries.setFields({"DESCRICAO", "RASTREIO", "TOTAL", "PESO"});
    for (int i = 0; i < 6; ++i)
        s->entries.append({QStringLiteral("Quarto %1").arg(i), QStringLiteral("R%1").arg(i), 10 + i, 1000.5 * (i + 1)});

    QImage logo(240, 80, QImage::Format_RGB32);
    logo.fill(QColor(200, 40, 40));

    ReportDefinition d;
    d.pipeline = "Saidas";
    d.pageHeader = Band{"cabecalho", 40.0, true, true, {
        ReportObject::image("imgLogo", QRectF(2.1, 2.1, 47.9, 16.1), logo),
        ReportObject::dataText("txtProcesso", "PROCESSO", QRectF(53.4, 3.4, 131.2, 5.8), arial(14, true), Align::Right),
        ReportObject::line("linCab1", QRectF(0, 18.8, 184.6, 0)),
    }};
    const char* captions[] = {"Linha de Produção: <Todas>", "Data Produção: 01/01/2026 A 31/01/2026", "Ordem Produção: <Todas>",
                              "Destino: <Todos>", "Tipo Peça:  Traseiro /  Ponta de Agulha /  Dianteiro", "Produto: <Todos>"};
    for (int i = 0; i < 6; ++i) {
        auto o = ReportObject::label(QStringLiteral("lblFiltro%1").arg(i), captions[i], QRectF(2, 19.5 + i * 3.4, 28, 3.2), arial(9, false, true));
        o.autoSize = true;
        d.pageHeader.objects.push_back(o);
    }
    d.pageHeader.objects.push_back(ReportObject::line("linCab2", QRectF(0, 39.5, 184.6, 0)));

    d.pageFooter = Band{"rodape", 24.1, false, true, {
        ReportObject::line("linAss1", QRectF(0, 13.2, 56.9, 0)),
        ReportObject::label("lblAss1", "Inspetor", QRectF(10.1, 13.2, 36.8, 3.2), arial(8, false, true), Align::Center),
        ReportObject::line("linAss2", QRectF(125.4, 13.2, 56.9, 0)),
        ReportObject::label("lblAss2", "Supervisor", QRectF(134.1, 13.2, 39.2, 3.2), arial(8, false, true), Align::Center),
        ReportObject::line("linRodape", QRectF(0, 19.3, 185.2, 0)),
        ReportObject::dataText("txtUsuario", "USUARIO", QRectF(79.4, 19.8, 25.7, 3.6), arial(9)),
        ReportObject::systemVariable("varData", SystemVariable::Date, QRectF(145, 19.8, 14.3, 3.7), arial(9)),
        ReportObject::systemVariable("varPagina", SystemVariable::PageNumber, QRectF(170, 19.8, 11, 3.7), arial(9), Align::Right),
    }};

    auto sub = std::make_shared<SubReportDefinition>();
    sub->name = "subEntradas";
    sub->pipeline = "Entradas";
    sub->title = Band{"subTitulo", 8.7, true, true, {
        ReportObject::box("boxSub", QRectF(0.3, 0, 184.6, 8.7), QColor(239, 239, 239)),
        ReportObject::label("lblEntradas", "Entradas", QRectF(0.3, 4, 33.9, 4), arial(8, true, true))}};
    sub->detail = Band{"subDetalhe", 4.2, true, true, {
        ReportObject::dataMemo("memoDesc", "DESCRICAO", QRectF(0.3, 0.3, 36.8, 3.2), arial(8, true)),
        ReportObject::dataText("txtRastreio", "RASTREIO", QRectF(52.4, 0.3, 25.7, 3.4), arial(8)),
        ReportObject::dataText("txtTotal", "TOTAL", QRectF(149, 0.3, 9.3, 3.4), arial(8), Align::Right, "#,0;-#,0"),
        ReportObject::dataText("txtPesoE", "PESO", QRectF(159, 0.3, 16.4, 3.4), arial(8), Align::Right, "#,0.000;-#,0.000")}};
    sub->summary = Band{"subResumo", 5.8, true, true, {
        ReportObject::line("linSub", QRectF(0, 0.5, 184.6, 0)),
        ReportObject::total("totEntr", "TOTAL", QRectF(149, 2.4, 9.3, 3), arial(7, true), Align::Right, "#,0;-#,0"),
        ReportObject::total("totPesoE", "PESO", QRectF(157.7, 2.4, 17.7, 3), arial(7, true), Align::Right, "#,0.000;-#,0.000")}};

    Group order;
    order.name = "gOrdem";
    order.breakField = "OP";
    order.newPage = true;
    order.header = Band{"cabOrdem", 16.1, true, true, {
        ReportObject::region("rgnSub", QRectF(0, 0.5, 185.2, 5.6), {ReportObject::subReportObject("subEntradas", QRectF(0, 1.3, 185.2, 4), sub)}),
        ReportObject::region("rgnColunas", QRectF(0, 6.3, 185.2, 8.7), {
            ReportObject::box("boxCol", QRectF(0, 7.1, 185.2, 7.7), QColor(239, 239, 239)),
            ReportObject::label("lblCol1", "Produto", QRectF(2.6, 10.8, 9.3, 4.2), arial(7, true, true)),
            ReportObject::label("lblCol2", "Descrição", QRectF(12.7, 10.8, 46.8, 4.2), arial(7, true, true)),
            ReportObject::label("lblCol3", "Peso", QRectF(109, 10.8, 14.6, 4.2), arial(7, true, true), Align::Right)})}};
    order.footer = Band{"rodOrdem", 5.3, true, true, {
        ReportObject::line("linOrdem", QRectF(0, 0.3, 184.6, 0)),
        ReportObject::label("lblTotal", "TOTAL", QRectF(0.8, 0.8, 7.4, 2.9), arial(7, true)),
        ReportObject::total("totOrdemPeso", "PESO", QRectF(106.4, 0.8, 17.2, 4.5), arial(7, true), Align::Right, "#,0.000;-#,0.000", "gOrdem")}};
    Group dest;
    dest.name = "gDestino";
    dest.breakField = "DESTINO";
    dest.footer = Band{"rodDestino", 4.8, true, true, {
        ReportObject::box("boxDest", QRectF(0, 0, 184.6, 4.8), QColor(239, 239, 239)),
        ReportObject::label("lblDest", "TOTAL DO DESTINO:", QRectF(5, 0.5, 24.6, 2.9), arial(7, true)),
        ReportObject::total("totQtd", "QTD", QRectF(76.7, 0.5, 17.2, 2.9), arial(7, true), Align::Right, "#,0;-#,0", "gDestino"),
        ReportObject::total("totVol", "VOLUME", QRectF(91.3, 0.5, 17.2, 2.9), arial(7, true), Align::Right, "#,0;-#,0", "gDestino"),
        ReportObject::total("totPeso", "PESO", QRectF(109, 0.5, 14.6, 2.9), arial(7, true), Align::Right, "#,0.000;-#,0.000", "gDestino")}};
    d.groups = {order, dest};
    d.detail = Band{"detalhe", 4.2, true, true, {
        ReportObject::dataText("c1", "CODIGO", QRectF(0.5, 0, 11.4, 3.2), arial(7), Align::Right),
        ReportObject::dataMemo("c2", "DESCRICAO", QRectF(12.7, 0, 46.8, 3.2), arial(7)),
        ReportObject::dataText("c3", "RASTREIO", QRectF(59.8, 0, 26.5, 3.4), arial(7), Align::Center),
        ReportObject::dataText("c4", "QTD", QRectF(86.8, 0, 7.1, 3.2), arial(7), Align::Right, "#,0;-#,0"),
        ReportObject::dataText("c5", "VOLUME", QRectF(94.7, 0, 13.8, 3.2), arial(7), Align::Right, "#,0;-#,0"),
        ReportObject::dataText("c6", "PESO", QRectF(109, 0, 14.6, 3.2), arial(7), Align::Right, "#,0.000;-#,0.000"),
        ReportObject::dataText("c7", "OP", QRectF(123.8, 0, 14, 2.9), arial(7), Align::Right),
        ReportObject::dataText("c8", "CONSERVACAO", QRectF(138.6, 0, 17.5, 3.2), arial(7)),
        ReportObject::dataMemo("c9", "DESTINO", QRectF(156.4, 0, 28.6, 3.2), arial(7))}};

    s->report = std::make_unique<Report>(std::move(d));
    s->report->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    s->report->setPipeline("Saidas", &s->exits);
    s->report->setPipeline("Entradas", &s->entries);
    return s;
}

int usage()
{
    std::fprintf(stderr, "usage: report-engine-bench --pages N [--pdf FILE] [--sweep]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int pages = 0;
    QString pdf;
    bool sweep = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--pages") && i + 1 < argc)
            pages = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--pdf") && i + 1 < argc)
            pdf = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--sweep"))
            sweep = true;
        else
            return usage();
    }
    if (pages <= 0)
        return usage();

    // Calibrate the rows per page on a small run (which also warms the caches).
    auto probe = build(kRowsPerOrder * 3);
    probe->report->generate();
    const double rowsPerPage = double(kRowsPerOrder * 3) / probe->report->pages()->pageCount();
    probe.reset();

    if (sweep) {
        // Side by side in one run: time and model size per page at N/4, N/2 and N pages.
        std::printf("sweep: pages, page model ms, ms per page, pdf ms per page, model MB per 1,000 pages\n");
        for (int n : {pages / 4, pages / 2, pages}) {
            auto run = build(std::max(1, int(n * rowsPerPage)));
            QElapsedTimer clock;
            clock.start();
            run->report->generate();
            const double ms = clock.nsecsElapsed() / 1e6;
            auto model = run->report->pages();
            QTemporaryDir tmp;
            clock.restart();
            writePdf(*model, tmp.filePath("sweep.pdf"));
            const double pdfMs = clock.nsecsElapsed() / 1e6;
            std::printf("sweep %6d %10.1f %8.3f %8.3f %8.1f\n", model->pageCount(), ms, ms / model->pageCount(),
                        pdfMs / model->pageCount(), model->approximateBytes() / 1048576.0 * 1000.0 / model->pageCount());
        }
        return 0;
    }

    auto s = build(std::max(1, int(pages * rowsPerPage)));
    const long rssBefore = peakRssKb();
    QElapsedTimer t;
    t.start();
    s->report->generate();
    const double genMs = t.nsecsElapsed() / 1e6;
    const long rssAfter = peakRssKb();
    auto model = s->report->pages();
    const int made = model->pageCount();
    std::printf("pages                 %d (%.1f detail rows per page)\n", made, rowsPerPage);
    std::printf("page model            %.1f ms, %.0f pages/s\n", genMs, made / (genMs / 1000.0));
    std::printf("peak memory growth    %.1f MB per 1,000 pages (model holds ~%.1f MB per 1,000 pages)\n",
                (rssAfter - rssBefore) / 1024.0 * 1000.0 / made, model->approximateBytes() / 1048576.0 * 1000.0 / made);

    QTemporaryDir tmp;
    const QString file = pdf.isEmpty() ? tmp.filePath("bench.pdf") : pdf;
    t.restart();
    writePdf(*model, file);
    const double pdfMs = t.nsecsElapsed() / 1e6;
    const qint64 size = QFileInfo(file).size();
    std::printf("pdf                   %.1f ms, %.0f pages/s, %.1f kB per page (%s)\n", pdfMs, made / (pdfMs / 1000.0),
                size / 1024.0 / made, qPrintable(file));
    return 0;
}
