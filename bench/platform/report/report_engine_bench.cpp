// report-engine-bench --pages N (--pdf FILE [--kept] | --model)
// The pages of ../shared/bench/pdf_floor made by the report engine: an A4
// page header with a logo frame, the title, six filter captions, the report
// code, the inspection line and the grey column headings; about 41 detail
// rows of nine 7 pt columns with masked numbers and wrapped memos; a grey
// destination total every 12 rows; a fixed footer with two signature lines,
// user, date and page number. Rows are computed as they are read, as the
// floor computes them, so the process holds no data set.
//   --pdf FILE  the run to a PDF file, as a headless program makes it
//   --kept      the same, with the pages kept and written at the end (as when
//               a page prints the page count)
//   --model     the page model the preview keeps, and its size

#include "report/render.h"
#include "report/report.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <cmath>
#include <malloc.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

using namespace report;

namespace {

constexpr int kRowsPerTotal = 12;

FontSpec arial(double size, bool bold = false, bool italic = false)
{
    return FontSpec{QStringLiteral("Arial"), size, bold, italic};
}

// The floor's rows, row r (1-based) computed when read.
class FloorRows final : public RowSource {
public:
    explicit FloorRows(int rows) : m_rows(rows) {}
    void first() override { m_pos = 0; }
    void next() override
    {
        if (m_pos < m_rows)
            ++m_pos;
    }
    bool eof() const override { return m_pos >= m_rows; }
    int recordCount() const override { return m_rows; }
    int rowIndex() const override { return m_pos; }
    QVariant value(const QString &field) const override
    {
        const int row = m_pos + 1;
        static const QStringList fields{"CODIGO", "DESCRICAO", "RASTREIO", "QTD", "VOLUME", "PESO", "OP",
            "CONSERVACAO", "DESTINO", "GRUPO", "PROCESSO", "SIF", "USUARIO"};
        switch (fields.indexOf(field)) {
        case 0:
            return 1000 + row % 500;
        case 1:
            return QStringLiteral("PICANHA BOVINA RESFRIADA KG %1").arg(row % 97);
        case 2:
            return QStringLiteral("1234-01-261201");
        case 3:
            return row % 40;
        case 4:
            return row % 300;
        case 5:
            return std::fmod(row * 13.371, 9000.0);
        case 6:
            return 5000 + row / 200;
        case 7:
            return QStringLiteral("RESFRIADO");
        case 8:
            return QStringLiteral("MERCADO INTERNO");
        case 9:
            return (row - 1) / kRowsPerTotal;
        case 10:
            return QStringLiteral("Rastreabilidade - Síntese de Produção (Desossa)");
        case 11:
            return QStringLiteral("Serviço de Inspeção Federal - SIF 1234 - CIDADE-UF");
        case 12:
            return QStringLiteral("DEMO");
        }
        throw std::invalid_argument(("unknown field: " + field).toStdString());
    }

private:
    int m_rows;
    int m_pos = 0;
};

Band pageHeader()
{
    Band b{"cabecalho", 59.0, true, true, {}};
    auto frame = ReportObject::box("boxLogo", QRectF(2.1, 2.1, 47.9, 16.1), Qt::transparent);
    frame.outline = true;
    b.objects.push_back(frame);
    b.objects.push_back(ReportObject::dataText(
        "txtProcesso", "PROCESSO", QRectF(53.4, 3.4, 131.2, 5.8), arial(14, true), Align::Right));
    b.objects.push_back(ReportObject::line("linCab1", QRectF(0, 18.8, 184.6, 0)));
    const char *captions[] = {"Linha de Produção: 3 - DESOSSA LINHA 1",
        "Data Produção: 01/12/2026 A 01/12/2026", "Ordem Produção: <Todas>", "Destino: <Todos>",
        "Tipo Peça:  Traseiro /  Ponta de Agulha /  Dianteiro", "Produto: <Todos>"};
    const double tops[] = {19.3, 23.3, 27.3, 31.2, 35.2, 39.2};
    for (int i = 0; i < 6; ++i)
        b.objects.push_back(ReportObject::label(QStringLiteral("lblFiltro%1").arg(i),
            QString::fromUtf8(captions[i]), QRectF(2.1, tops[i], 120, 4.0), arial(9, false, true)));
    b.objects.push_back(
        ReportObject::box("boxCodigo", QRectF(174.4, 37.0, 10.6, 6.3), QColor(238, 238, 238)));
    b.objects.push_back(ReportObject::label(
        "lblCodigo", "R20", QRectF(175.7, 37.8, 7.1, 4.7), arial(11, true), Align::Right));
    b.objects.push_back(ReportObject::line("linCab2", QRectF(0, 43.9, 185.2, 0)));
    b.objects.push_back(
        ReportObject::dataText("txtSif", "SIF", QRectF(0.3, 46.0, 183.4, 2.9), arial(8, false, true)));
    b.objects.push_back(ReportObject::box("boxColunas", QRectF(0, 50, 185.2, 7.7), QColor(239, 239, 239)));
    const std::pair<double, const char *> headings[] = {{2.6, "Produto"}, {12.7, "Descrição"},
        {59.8, "Rastreabilidade"}, {86.8, "Peças"}, {94.7, "Volume (cx)"}, {109.0, "Peso"}, {123.8, "O.P."},
        {138.6, "Conservação"}, {156.4, "Destino"}};
    for (const auto &[left, text] : headings)
        b.objects.push_back(ReportObject::label(QStringLiteral("lblCol") + QString::fromUtf8(text),
            QString::fromUtf8(text), QRectF(left, 52.5, 30, 4.2), arial(7, true, true)));
    return b;
}

Band pageFooter()
{
    return Band{"rodape", 24.1, false, true,
        {
            ReportObject::line("linAss1", QRectF(0, 13.2, 56.9, 0)),
            ReportObject::line("linAss2", QRectF(125.4, 13.2, 56.9, 0)),
            ReportObject::label("lblAss1", "Inspetor da Rastreabilidade", QRectF(10.1, 13.2, 36.8, 3.2),
                arial(8, false, true), Align::Center),
            ReportObject::label("lblAss2", "Supervisor da Rastreabilidade", QRectF(134.1, 13.2, 39.2, 3.2),
                arial(8, false, true), Align::Center),
            ReportObject::line("linRodape", QRectF(0, 19.3, 185.2, 0)),
            ReportObject::label("lblSistema", "TARVOLIN Software", QRectF(0, 19.8, 29.6, 3.7), arial(9)),
            ReportObject::label(
                "lblUsuario", "Usuario:", QRectF(64.3, 19.8, 13.5, 3.7), arial(9), Align::Right),
            ReportObject::dataText("txtUsuario", "USUARIO", QRectF(79.4, 19.8, 25.7, 3.6), arial(9)),
            ReportObject::label("lblEmissao", "Emissão:", QRectF(131.2, 19.8, 13.2, 3.7), arial(9)),
            ReportObject::systemVariable(
                "varData", SystemVariable::Date, QRectF(145.0, 19.8, 14.3, 3.7), arial(9)),
            ReportObject::label("lblPagina", "Pag.:", QRectF(170.4, 19.8, 7.4, 3.7), arial(9)),
            ReportObject::systemVariable("varPagina", SystemVariable::PageNumber,
                QRectF(160, 19.8, 21.0, 3.7), arial(9), Align::Right),
        }};
}

std::unique_ptr<Report> floorReport(FloorRows &rows)
{
    ReportDefinition d;
    d.pipeline = "Saidas";
    d.pageHeader = pageHeader();
    d.pageFooter = pageFooter();
    Group destination;
    destination.name = "gDestino";
    destination.breakField = "GRUPO";
    destination.footer = Band{"rodDestino", 4.8, true, true,
        {ReportObject::box("boxDestino", QRectF(0, 0, 184.6, 4.8), QColor(239, 239, 239)),
            ReportObject::label(
                "lblDestino", "TOTAL DO DESTINO:", QRectF(5.0, 0.5, 24.6, 2.9), arial(7, true)),
            ReportObject::total("totQtd", "QTD", QRectF(76.7, 0.5, 17.2, 2.9), arial(7, true), Align::Right,
                "#,0;-#,0", "gDestino"),
            ReportObject::total("totPeso", "PESO", QRectF(109.0, 0.5, 14.6, 2.9), arial(7, true),
                Align::Right, "#,0.000;-#,0.000", "gDestino")}};
    d.groups = {destination};
    d.detail = Band{"detalhe", 4.2, true, true,
        {ReportObject::dataText("c1", "CODIGO", QRectF(0.5, 0, 11.4, 3.2), arial(7), Align::Right),
            ReportObject::dataMemo("c2", "DESCRICAO", QRectF(12.7, 0, 46.8, 3.2), arial(7)),
            ReportObject::dataText("c3", "RASTREIO", QRectF(59.8, 0, 26.5, 3.4), arial(7), Align::Center),
            ReportObject::dataText(
                "c4", "QTD", QRectF(86.8, 0, 7.1, 3.2), arial(7), Align::Right, "#,0;-#,0"),
            ReportObject::dataText(
                "c5", "VOLUME", QRectF(94.7, 0, 13.8, 3.2), arial(7), Align::Right, "#,0;-#,0"),
            ReportObject::dataText(
                "c6", "PESO", QRectF(109.0, 0, 14.6, 3.2), arial(7), Align::Right, "#,0.000;-#,0.000"),
            ReportObject::dataText("c7", "OP", QRectF(123.8, 0, 14.0, 2.9), arial(7), Align::Right),
            ReportObject::dataText("c8", "CONSERVACAO", QRectF(138.6, 0, 17.5, 3.2), arial(7)),
            ReportObject::dataMemo("c9", "DESTINO", QRectF(156.4, 0, 28.6, 3.2), arial(7))}};
    // Every row keeps its data row, as in a preview that leads from a row to
    // what makes it up: the model's size is measured with those links.
    d.detail.linksRows = true;
    auto report = std::make_unique<Report>(std::move(d));
    report->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    report->setPipeline("Saidas", &rows);
    return report;
}

// Detail rows a page holds, found on a two-page run.
double rowsPerPage()
{
    FloorRows rows(100);
    auto report = floorReport(rows);
    report->generate();
    const auto &breaks = report->pages()->pageBreaks();
    return breaks.empty() ? 100.0 : breaks.front().row;
}

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

int usage()
{
    std::fprintf(stderr, "usage: report-engine-bench --pages N (--pdf FILE [--kept] | --model)\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int pages = 0;
    QString pdf;
    bool model = false;
    bool kept = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--pages") && i + 1 < argc)
            pages = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--pdf") && i + 1 < argc)
            pdf = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--model"))
            model = true;
        else if (!std::strcmp(argv[i], "--kept"))
            kept = true;
        else
            return usage();
    }
    if (pages <= 0 || pdf.isEmpty() == !model)
        return usage();

    QElapsedTimer clock;
    clock.start();
    const double perPage = rowsPerPage();
    FloorRows rows(static_cast<int>(pages * perPage));
    auto report = floorReport(rows);
    if (model) {
        report->generate();
        const double seconds = clock.nsecsElapsed() / 1e9;
        auto m = report->pages();
        const int count = m->pageCount();
        const double perThousand = 1000.0 / count / 1048576.0;
        // The estimate checked against the heap the model gives back when it goes.
        const std::size_t held = heapInUse();
        const std::size_t estimate = m->approximateBytes();
        m.reset();
        report.reset();
        std::printf("engine model: %d pages in %.3f s, %.1f rows per page, model %.1f MB per 1,000 pages"
                    " (heap freed with it %.1f MB)\n",
            count, seconds, perPage, estimate * perThousand, (held - heapInUse()) * perThousand);
        return 0;
    }
    if (kept) {
        report->generate();
        writePdf(*report->pages(), pdf);
    } else {
        report->setDevice(Device::PdfFile);
        report->setPdfFileName(pdf);
        report->printToDevices();
    }
    const int made = report->pages()->pageCount();
    std::printf("engine: %d pages in %.3f s, %.1f rows per page, %.1f kB per page\n", made,
        clock.nsecsElapsed() / 1e9, perPage, QFileInfo(pdf).size() / 1024.0 / made);
    return 0;
}
