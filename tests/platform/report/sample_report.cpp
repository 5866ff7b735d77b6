#include "sample_report.h"

using namespace report;

namespace sample {

namespace {

FontSpec arial(double size, bool bold = false, bool italic = false)
{
    return FontSpec{QStringLiteral("Arial"), size, bold, italic};
}

QString longText(int words)
{
    QStringList w;
    for (int i = 0; i < words; ++i)
        w << QStringLiteral("palavra%1").arg(i + 1);
    return w.join(u' ');
}

}  // namespace

std::vector<SaleRow> standardSales()
{
    std::vector<SaleRow> rows;
    // Norte: a few small clients, then one client too big for a page.
    rows.push_back({"Norte", "Açougue Boi Gordo", "101", "Picanha", 12, 1234.5});
    rows.push_back({"Norte", "Açougue Boi Gordo", "102",
        "Alcatra em peças com descrição bastante longa para quebrar em várias linhas", -3, -450.25});
    rows.push_back({"Norte", "Açougue Boi Gordo", "103", "Maminha\n\nlinha após uma vazia", 4, 40});
    rows.push_back({"Norte", "Açougue Boi Gordo", "104", "Sem quantidade", 0, 0});
    for (int i = 0; i < 30; ++i)
        rows.push_back({"Norte", "Casa de Carnes Central", QString::number(200 + i), "Fraldinha", 1000 + i,
            12345.678 + i});
    for (int i = 0; i < 30; ++i)
        rows.push_back({"Norte", "Mercado Estrela", QString::number(300 + i), "Contrafilé", 5, 10.0});
    for (int i = 0; i < 70; ++i)
        rows.push_back({"Norte", "Rede Grande", QString::number(400 + i),
            i == 5 ? longText(25) : QStringLiteral("Acém"), 2, 3.5});
    // Sul: one client, single row.
    rows.push_back({"Sul", "Frigorífico Sul", "501", "Costela", 7, 77.7});
    // Leste: no targets for it.
    rows.push_back({"Leste", "Empório Leste", "601", "Cupim", 1, 0.001});
    rows.push_back({"Leste", "Empório Leste", "602", "Músculo", 2, 2.0});
    return rows;
}

std::vector<TargetRow> standardTargets()
{
    std::vector<TargetRow> t;
    for (const char *m : {"Jan", "Fev", "Mar"})
        t.push_back({"Norte", "Bovinos", m, 1000});
    for (const char *m : {"Jan", "Fev"})
        t.push_back({"Norte", "Suínos", m, 500});
    t.push_back({"Sul", "Bovinos", "Jan", 2500.5});
    return t;
}

std::unique_ptr<SalesReport> makeSalesReport(
    const std::vector<SaleRow> &rows, const std::vector<TargetRow> &targets)
{
    auto s = std::make_unique<SalesReport>();
    s->sales.setFields({"REGIAO", "CLIENTE", "PRODUTO", "DESCRICAO", "QTD", "VALOR", "OBS"});
    for (const auto &r : rows)
        s->sales.append(
            {r.region, r.client, r.product, r.description, r.quantity, r.value, QStringLiteral("interno")});
    s->targets.setFields({"TIPO", "MES", "VALOR"});

    ReportDefinition d;
    d.name = QStringLiteral("rptVendas");
    d.pipeline = QStringLiteral("Vendas");
    d.page.documentName = QStringLiteral("Vendas");

    d.pageHeader = Band{"cabecalho", 20.0, true, true,
        {
            ReportObject::label("lblTitulo", "Relatório de Vendas", QRectF(0, 2, 120, 6), arial(14, true)),
            ReportObject::label("lblFiltro", "Filtro:", QRectF(0, 10, 30, 4), arial(9, false, true)),
            ReportObject::dataText(
                "txtRegiaoPagina", "REGIAO", QRectF(130, 2, 54.6, 5), arial(10, true), Align::Right),
            ReportObject::line("linCabecalho", QRectF(0, 18, 184.6, 0)),
        }};
    d.pageHeader.objects[1].autoSize = true;

    d.pageFooter = Band{"rodape", 10.0, false, true,
        {
            ReportObject::line("linRodape", QRectF(0, 1, 184.6, 0)),
            ReportObject::label("lblConfidencial", "Confidencial", QRectF(60, 2, 30, 4), arial(9)),
            ReportObject::systemVariable("varData", SystemVariable::Date, QRectF(100, 2, 20, 4), arial(9)),
            ReportObject::label("lblPagina", "Pág.:", QRectF(160, 2, 8, 4), arial(9)),
            ReportObject::systemVariable(
                "varPagina", SystemVariable::PageNumber, QRectF(170, 2, 11, 4), arial(9), Align::Right),
        }};
    d.pageFooter.objects[1].visible = false;  // hidden object: takes no space, never printed

    d.title = Band{"titulo", 8.0, true, true,
        {
            ReportObject::label("lblInicio", "Início do relatório", QRectF(0, 1, 80, 5), arial(10, true)),
        }};

    // Sub-report: targets of the region, grouped by type.
    auto sub = std::make_shared<SubReportDefinition>();
    sub->name = "subMetas";
    sub->pipeline = "Metas";
    sub->title = Band{"subTitulo", 6.0, true, true,
        {
            ReportObject::box("boxSubTitulo", QRectF(0, 0, 184.6, 6), QColor(239, 239, 239)),
            ReportObject::label("lblMetas", "Metas", QRectF(1, 1, 30, 4), arial(8, true, true)),
        }};
    Group gTipo;
    gTipo.name = "gMetaTipo";
    gTipo.breakField = "TIPO";
    gTipo.header = Band{"subCabTipo", 4.0, true, true,
        {ReportObject::dataText("txtTipo", "TIPO", QRectF(1, 0, 40, 3.5), arial(8, true))}};
    gTipo.footer = Band{"subRodTipo", 4.0, true, true,
        {ReportObject::total("totTipo", "VALOR", QRectF(100, 0, 30, 3.5), arial(8, true), Align::Right,
            "#,0.000;-#,0.000", "gMetaTipo")}};
    gTipo.keepTogether = true;
    sub->groups.push_back(gTipo);
    sub->detail = Band{"subDetalhe", 4.0, true, true,
        {
            ReportObject::dataText("txtMes", "MES", QRectF(10, 0, 20, 3.5), arial(8)),
            ReportObject::dataText(
                "txtMeta", "VALOR", QRectF(100, 0, 30, 3.5), arial(8), Align::Right, "#,0.000;-#,0.000"),
        }};
    sub->summary = Band{"subResumo", 5.0, true, true,
        {
            ReportObject::line("linSubResumo", QRectF(0, 0.5, 184.6, 0)),
            ReportObject::total("totMetas", "VALOR", QRectF(100, 1, 30, 3.5), arial(8, true), Align::Right,
                "#,0.000;-#,0.000"),
        }};

    Group gRegiao;
    gRegiao.name = "gRegiao";
    gRegiao.breakField = "REGIAO";
    gRegiao.newPage = true;
    gRegiao.header = Band{"cabRegiao", 14.0, true, true,
        {
            ReportObject::dataText("txtRegiao", "REGIAO", QRectF(0, 0, 80, 5), arial(11, true)),
            ReportObject::region("rgnMetas", QRectF(0, 5, 184.6, 4),
                {ReportObject::subReportObject("subMetas", QRectF(0, 5.5, 184.6, 3), sub)}),
            ReportObject::region("rgnColunas", QRectF(0, 9.5, 184.6, 4.5),
                {
                    ReportObject::box("boxColunas", QRectF(0, 9.5, 184.6, 4.5), QColor(239, 239, 239)),
                    ReportObject::label(
                        "lblColProduto", "Produto", QRectF(0, 10, 15, 3.5), arial(7, true, true)),
                    ReportObject::label(
                        "lblColDescricao", "Descrição", QRectF(16, 10, 40, 3.5), arial(7, true, true)),
                    ReportObject::label(
                        "lblColQtd", "Qtd", QRectF(60, 10, 20, 3.5), arial(7, true, true), Align::Right),
                    ReportObject::label(
                        "lblColValor", "Valor", QRectF(85, 10, 30, 3.5), arial(7, true, true), Align::Right),
                }),
        }};
    gRegiao.footer = Band{"rodRegiao", 6.0, true, true,
        {
            ReportObject::label("lblTotRegiao", "TOTAL DA REGIÃO", QRectF(0, 1, 40, 3.5), arial(7, true)),
            ReportObject::total("totRegiaoQtd", "QTD", QRectF(60, 1, 20, 3.5), arial(7, true), Align::Right,
                "#,0;-#,0", "gRegiao"),
            ReportObject::total("totRegiaoValor", "VALOR", QRectF(85, 1, 30, 3.5), arial(7, true),
                Align::Right, "#,0.000;-#,0.000", "gRegiao"),
        }};

    Group gCliente;
    gCliente.name = "gCliente";
    gCliente.breakField = "CLIENTE";
    gCliente.keepTogether = true;
    gCliente.header = Band{"cabCliente", 5.0, true, true,
        {ReportObject::dataText("txtCliente", "CLIENTE", QRectF(0, 0.5, 100, 4), arial(8, true, true))}};
    gCliente.footer = Band{"rodCliente", 5.0, true, true,
        {
            ReportObject::label("lblTotCliente", "Total do cliente", QRectF(0, 0.5, 40, 3.5), arial(7, true)),
            ReportObject::total("totClienteQtd", "QTD", QRectF(60, 0.5, 20, 3.5), arial(7, true),
                Align::Right, "#,0;-#,0", "gCliente"),
            ReportObject::total("totClienteValor", "VALOR", QRectF(85, 0.5, 30, 3.5), arial(7, true),
                Align::Right, "#,0.000;-#,0.000", "gCliente"),
        }};
    d.groups = {gRegiao, gCliente};

    d.detail = Band{"detalhe", 4.2, true, true,
        {
            ReportObject::dataText("txtProduto", "PRODUTO", QRectF(0, 0, 15, 3.2), arial(7), Align::Right),
            ReportObject::dataMemo("memoDescricao", "DESCRICAO", QRectF(16, 0, 40, 3.2), arial(7)),
            ReportObject::dataText(
                "txtQtd", "QTD", QRectF(60, 0, 20, 3.2), arial(7), Align::Right, "#,0;-#,0"),
            ReportObject::dataText(
                "txtValor", "VALOR", QRectF(85, 0, 30, 3.2), arial(7), Align::Right, "#,0.000;-#,0.000"),
            ReportObject::dataText("txtObs", "OBS", QRectF(120, 0, 30, 3.2), arial(7)),
        }};
    d.summary = Band{"resumo", 6.0, true, true,
        {
            ReportObject::label("lblTotGeral", "TOTAL GERAL", QRectF(0, 1, 40, 4), arial(8, true)),
            ReportObject::total(
                "totGeralQtd", "QTD", QRectF(60, 1, 20, 4), arial(8, true), Align::Right, "#,0;-#,0"),
            ReportObject::total("totGeralValor", "VALOR", QRectF(85, 1, 30, 4), arial(8, true), Align::Right,
                "#,0.000;-#,0.000"),
        }};

    s->report = std::make_unique<Report>(std::move(d));
    Report &r = *s->report;
    r.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    r.setToday(QDate(2026, 3, 9));
    r.setPipeline("Vendas", &s->sales);
    r.setPipeline("Metas", &s->targets);

    SalesReport *state = s.get();
    r.setBeforePrint([state](Report &rep) {
        ++state->log.reportBeforePrint;
        rep.definition().object("lblFiltro").caption = QStringLiteral("Filtro: todas as regiões");
        rep.definition().object("txtObs").visible = false;
    });
    r.setBeforeGenerate("cabRegiao", [state, targets](Report &, Band &) {
        const QString region = state->sales.value("REGIAO").toString();
        state->log.regionHeaders << region;
        state->targets.clear();
        for (const auto &t : targets)
            if (t.region == region)
                state->targets.append({t.type, t.month, t.value});
    });
    r.setBandBeforePrint("detalhe", [state](Report &, Band &band) {
        ++state->log.detailBeforePrint;
        // Rows without quantity are left out of the listing (their band takes no space).
        band.visible = state->sales.value("QTD").toInt() != 0;
    });
    return s;
}

std::unique_ptr<ListReport> makeListReport(int rows)
{
    auto s = std::make_unique<ListReport>();
    s->items.setFields({"CODIGO", "NOME", "PESO"});
    for (int i = 0; i < rows; ++i)
        s->items.append({i + 1, QStringLiteral("Item %1").arg(i + 1), (i + 1) * 1.25});
    ReportDefinition d;
    d.pipeline = "Itens";
    d.pageHeader = Band{"cabecalho", 10.0, true, true,
        {ReportObject::label("lblTitulo", "Lista de itens", QRectF(0, 1, 100, 6), arial(12, true))}};
    d.pageFooter = Band{"rodape", 8.0, false, true,
        {ReportObject::systemVariable(
            "varPagina", SystemVariable::PageNofM, QRectF(150, 2, 34.6, 4), arial(8), Align::Right)}};
    d.detail = Band{"detalhe", 5.0, true, true,
        {
            ReportObject::dataText("txtCodigo", "CODIGO", QRectF(0, 0, 15, 4), arial(8), Align::Right),
            ReportObject::dataText("txtNome", "NOME", QRectF(20, 0, 60, 4), arial(8)),
            ReportObject::dataText(
                "txtPeso", "PESO", QRectF(90, 0, 25, 4), arial(8), Align::Right, "#,0.000;-#,0.000"),
        }};
    d.summary = Band{"resumo", 6.0, true, true,
        {ReportObject::total(
            "totPeso", "PESO", QRectF(90, 1, 25, 4), arial(8, true), Align::Right, "#,0.000;-#,0.000")}};
    s->report = std::make_unique<Report>(std::move(d));
    s->report->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    s->report->setPipeline("Itens", &s->items);
    return s;
}

std::unique_ptr<WideTextsReport> makeWideTextsReport(const QString &text)
{
    auto s = std::make_unique<WideTextsReport>();
    s->row.setFields({"TEXTO", "VALOR"});
    s->row.append({text, 123456789.0});
    const double w = kWideTextBoxWidth;
    ReportObject automatico = ReportObject::dataText("txtAutomatico", "TEXTO", QRectF(0, 6, w, 4), arial(8));
    automatico.autoSize = true;
    ReportDefinition d;
    d.pipeline = "Linha";
    d.detail = Band{"detalhe", 30.0, true, true,
        {
            ReportObject::dataText("txtEsquerda", "TEXTO", QRectF(kWideTextBoxes[0], 0, w, 4), arial(8)),
            ReportObject::dataText(
                "txtDireita", "TEXTO", QRectF(kWideTextBoxes[1], 0, w, 4), arial(8), Align::Right),
            ReportObject::dataText(
                "txtCentro", "TEXTO", QRectF(kWideTextBoxes[2], 0, w, 4), arial(8), Align::Center),
            automatico,
            ReportObject::label("lblLongo", text, QRectF(0, 12, w, 4), arial(8)),
            ReportObject::dataMemo("memLongo", "TEXTO", QRectF(60, 12, w, 4), arial(8)),
            ReportObject::total("totValor", "VALOR", QRectF(120, 12, 5, 4), arial(8), Align::Right, "#,0.00"),
            ReportObject::systemVariable(
                "varPagina", SystemVariable::PageNumber, QRectF(0, 24, 1, 4), arial(8)),
        }};
    s->report = std::make_unique<Report>(std::move(d));
    s->report->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    s->report->setPipeline("Linha", &s->row);
    return s;
}

}  // namespace sample
