// ppRelatorio as data. Each band is a table of its objects, one row an object:
// name, kind, text or field, rectangle in mm (left from the margin, top from the
// band's top), font, alignment, mask, and the group a total restarts with.

#include "r20/PipelineNames.h"
#include "r20/ReportPages.h"

#include <initializer_list>

namespace r20 {

namespace {

using report::Align;
using report::Band;
using report::Group;
using report::ObjectKind;
using report::ReportObject;
using report::SubReportDefinition;

enum class Style { Regular, Bold, Italic, BoldItalic };

struct Font {
    double pt = 8;
    Style style = Style::Regular;
};

// One row of a band's table. For a system variable `content` names the
// variable ("Date" or "PageNumber").
struct ObjectRow {
    const char *name;
    ObjectKind kind;
    const char *content;
    QRectF mm;
    Font font = {};
    Align align = Align::Left;
    const char *mask = "";
    const char *reset = "";
};

constexpr auto Label = ObjectKind::Label;
constexpr auto Text = ObjectKind::DataText;
constexpr auto Memo = ObjectKind::DataMemo;
constexpr auto Line = ObjectKind::Line;
constexpr auto Box = ObjectKind::Box;
constexpr auto Picture = ObjectKind::Picture;
constexpr auto Variable = ObjectKind::SystemVariable;
constexpr auto Total = ObjectKind::Total;

constexpr auto Right = Align::Right;
constexpr auto Centre = Align::Center;

constexpr Style Bold = Style::Bold;
constexpr Style Italic = Style::Italic;
constexpr Style BoldItalic = Style::BoldItalic;

const char *const kInteger = "#,0;-#,0";
const char *const kWeight = "#,0.000;-#,0.000";

const QColor kSectionGrey(239, 239, 239);
const QColor kCodeGrey(238, 238, 238);

ReportObject make(const ObjectRow &s)
{
    ReportObject o;
    o.name = QString::fromLatin1(s.name);
    o.kind = s.kind;
    o.geometryMm = s.mm;
    o.font = report::FontSpec{QStringLiteral("Arial"), s.font.pt,
        s.font.style == Style::Bold || s.font.style == Style::BoldItalic,
        s.font.style == Style::Italic || s.font.style == Style::BoldItalic};
    o.align = s.align;
    o.mask = QString::fromLatin1(s.mask);
    o.resetGroup = QString::fromLatin1(s.reset);
    const QString content = QString::fromUtf8(s.content);
    switch (s.kind) {
    case ObjectKind::Label:
    case ObjectKind::Memo:
        o.caption = content;
        break;
    case ObjectKind::DataText:
    case ObjectKind::DataMemo:
    case ObjectKind::Total:
        o.field = content;
        break;
    case ObjectKind::SystemVariable:
        o.variable = content == QLatin1String("Date") ? report::SystemVariable::Date
                                                      : report::SystemVariable::PageNumber;
        break;
    case ObjectKind::Box:
        o.color = kSectionGrey;
        break;
    default:
        break;
    }
    return o;
}

std::vector<ReportObject> objects(std::initializer_list<ObjectRow> rows)
{
    std::vector<ReportObject> out;
    out.reserve(rows.size());
    for (const ObjectRow &s : rows)
        out.push_back(make(s));
    return out;
}

Band band(const char *name, double heightMm, bool grows, std::vector<ReportObject> contents = {})
{
    return Band{QString::fromLatin1(name), heightMm, grows, true, std::move(contents)};
}

Group group(const char *name, const char *breakField, Band header, Band footer)
{
    Group g;
    g.name = QString::fromLatin1(name);
    g.breakField = QString::fromLatin1(breakField);
    g.header = std::move(header);
    g.footer = std::move(footer);
    return g;
}

ReportObject *find(std::vector<ReportObject> &objects, const char *name)
{
    for (auto &o : objects)
        if (o.name == QLatin1String(name))
            return &o;
    return nullptr;
}

// Objects that size themselves to their text and grow to the right.
void autoSize(std::vector<ReportObject> &objects, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        find(objects, n)->autoSize = true;
}

Band pageHeader()
{
    Band b = band("ppHeaderBand1", 49.2, false,
        objects({
            {"ppImage1", Picture, "", {2.1, 2.1, 47.9, 16.1}},
            {"ppDBText6", Text, "PROCESSO", {53.4, 3.4, 131.2, 5.8}, {14, Bold}, Right},
            {"ppLine4", Line, "", {0, 18.8, 184.6, 0}},
            {"ppLabel20", Label, "Linha de Produção:", {2.1, 19.3, 28.3, 4.0}, {9, Italic}},
            {"ppLabel24", Label, "Data Produção:", {7.4, 23.3, 22.5, 4.0}, {9, Italic}},
            {"ppLabel16", Label, "Ordem Produção:", {4.2, 27.3, 25.7, 4.0}, {9, Italic}},
            {"pplbldestino", Label, "Destino: ", {16.9, 31.2, 12.7, 4.0}, {9, Italic}},
            {"pplblTipoPeca", Label, "Tipo Peça: ", {13.8, 35.2, 16.1, 4.0}, {9, Italic}},
            {"ppShape31", Box, "", {174.4, 37.0, 10.6, 6.3}},
            {"ppLabel25", Label, "R20", {175.7, 37.8, 7.1, 4.7}, {11, Bold}, Right},
            {"ppLblProduto", Label, "Produto: ", {16.9, 39.2, 13.0, 4.0}, {9, Italic}},
            {"ppLine12", Line, "", {0, 43.9, 185.2, 0}},
            {"ppDBText13", Text, "SIF", {0.3, 46.0, 183.4, 2.9}, {8, Italic}},
        }));
    autoSize(
        b.objects, {"ppLabel20", "ppLabel24", "ppLabel16", "pplbldestino", "pplblTipoPeca", "ppLblProduto"});
    find(b.objects, "ppShape31")->color = kCodeGrey;
    return b;
}

Band pageFooter()
{
    Band b = band("ppFooterBand1", 24.1, false,
        objects({
            {"ppLineAssinatura1", Line, "", {0, 13.2, 56.9, 0}},
            {"ppLabelAssinatura1", Label, "Inspetor da Rastreabilidade", {10.1, 13.2, 36.8, 3.2}, {8, Italic},
                Centre},
            {"ppLineAssinatura2", Line, "", {125.4, 13.2, 56.9, 0}},
            {"ppLabelAssinatura2", Label, "Supervisor da Rastreabilidade", {134.1, 13.2, 39.2, 3.2},
                {8, Italic}, Centre},
            {"ppLine6", Line, "", {0, 19.3, 185.2, 0}},
            {"ppLabel21", Label, "TARVOLIN Software", {0, 19.8, 29.6, 3.7}, {9}},
            {"ppNomeUsuario", Label, "Usuario:", {64.3, 19.8, 13.5, 3.7}, {9}, Right},
            {"ppDBText10", Text, "NOME_USUARIO", {79.4, 19.8, 25.7, 3.6}, {9}},
            {"ppLabelEmissao", Label, "Emissão:", {131.2, 19.8, 13.2, 3.7}, {9}},
            {"ppSystemVariableEmissao", Variable, "Date", {145.0, 19.8, 14.3, 3.7}, {9}},
            {"ppLabel23", Label, "Pag.:", {170.4, 19.8, 7.4, 3.7}, {9}},
            {"ppSystemVariable2", Variable, "PageNumber", {179.1, 19.8, 1.9, 3.7}, {9}, Right},
        }));
    autoSize(b.objects, {"ppDBText10"});
    return b;
}

std::shared_ptr<SubReportDefinition> detailedEntries()
{
    auto sub = std::make_shared<SubReportDefinition>();
    sub->name = QStringLiteral("ppChildReport1");
    sub->pipeline = pipelines::Entries;
    sub->title = band("ppTitleBand1", 8.7, false,
        objects({
            {"ppShape1", Box, "", {0.3, 0, 184.6, 8.7}},
            {"ppLabel12", Label, "Entradas", {0.3, 4.0, 33.9, 3.4}, {8, BoldItalic}},
            {"ppLabel18", Label, "O.P.", {44.7, 4.0, 6.1, 3.4}, {8, BoldItalic}, Right},
            {"ppLabel7", Label, "Rastreabilidade", {52.4, 4.0, 25.4, 3.4}, {8, BoldItalic}},
            {"ppLabel8", Label, "Certificado", {79.1, 4.0, 33.6, 3.4}, {8, BoldItalic}},
            {"ppLabel9", Label, "Data Abate", {113.8, 4.0, 16.4, 3.4}, {8, BoldItalic}},
            {"ppLabel14", Label, "Embalagem", {131.0, 4.0, 17.2, 3.4}, {8, BoldItalic}},
            {"ppLabel15", Label, "Peças", {149.0, 4.0, 9.3, 3.4}, {8, BoldItalic}, Right},
            {"ppLabel17", Label, "Peso", {159.0, 4.0, 16.4, 3.4}, {8, BoldItalic}, Right},
            {"ppLabel30", Label, "SIF", {177.0, 4.0, 8.2, 3.4}, {8, BoldItalic}, Right},
        }));
    sub->detail = band("ppDetailBand2", 4.2, true,
        objects({
            {"ppDBMemoDescricaoMP", Memo, "DESCRICAO", {0.3, 0.3, 36.8, 3.2}, {8, Bold}},
            {"ppDBText19", Text, "OP", {38.3, 0.3, 12.4, 3.2}, {8}, Right},
            {"ppDBText7", Text, "RASTREABILIDADE", {52.4, 0.3, 25.7, 3.4}},
            {"ppDBMemo1", Memo, "CERTIFICADO_SANITARIO", {79.1, 0.3, 33.6, 3.4}},
            {"ppDBText1", Text, "DATA_ABATE", {113.8, 0.3, 16.4, 3.4}},
            {"ppDBText17", Text, "DATA_PRODUCAO", {131.0, 0.3, 16.7, 3.4}},
            {"ppDBText14", Text, "TOTAL", {149.0, 0.3, 9.3, 3.4}, {8}, Right, kInteger},
            {"ppDBText18", Text, "PESO", {159.0, 0.3, 16.4, 3.4}, {8}, Right, kWeight},
            {"ppDBText15", Text, "SIF", {175.7, 0.3, 9.5, 3.4}, {8}, Right},
        }));
    find(sub->detail.objects, "ppDBText19")->reprintOnOverflow = true;
    sub->detail.linksRows = true;  // the preview leads from a row to its weighings
    sub->summary = band("ppSummaryBand1", 5.8, false,
        objects({
            {"ppLine1", Line, "", {0, 0.5, 184.6, 0}},
            {"ppDBCalc11", Total, "TOTAL", {149.0, 2.4, 9.3, 3.2}, {7, Bold}, Right, kInteger},
            {"ppDBCalc12", Total, "PESO", {157.7, 2.4, 17.7, 3.2}, {7, Bold}, Right, kWeight},
        }));
    return sub;
}

std::shared_ptr<SubReportDefinition> entriesByCertification()
{
    auto sub = std::make_shared<SubReportDefinition>();
    sub->name = QStringLiteral("ppChildReport2");
    sub->pipeline = pipelines::EntriesByCertification;
    sub->title = band("ppTitleBand2", 7.7, false,
        objects({
            {"ppShape3", Box, "", {0, 0, 184.6, 7.7}},
            {"ppLabel45", Label, "Entradas", {0.8, 3.2, 43.9, 3.4}, {8, BoldItalic}},
            {"ppLabel47", Label, "Rastreabilidade", {46.8, 3.2, 24.9, 3.4}, {8, BoldItalic}},
            {"ppLabel48", Label, "Habilitação", {77.0, 3.2, 17.5, 3.4}, {8, BoldItalic}},
            {"ppLabel49", Label, "Data Abate", {100.5, 3.2, 17.2, 3.4}, {8, BoldItalic}},
            {"ppLabel50", Label, "Embalagem", {123.5, 3.2, 17.2, 3.4}, {8, BoldItalic}},
            {"ppLabel51", Label, "Peças", {144.7, 3.2, 11.1, 3.4}, {8, BoldItalic}, Right},
            {"ppLabel52", Label, "Peso", {157.1, 3.2, 15.3, 3.4}, {8, BoldItalic}, Right},
            {"ppLabel29", Label, "SIF", {177.3, 3.2, 6.9, 3.4}, {8, BoldItalic}, Right},
        }));
    Group byDescription = group("ppGroup2", "DESCRICAO", band("ppGroupHeaderBand2", 0.3, false),
        band("ppGroupFooterBand2", 4.8, false,
            objects({
                {"ppLine8", Line, "", {0, 0, 184.6, 0}},
                {"ppDBCalc4", Total, "TOTAL", {138.6, 0, 17.2, 4.5}, {7, Bold}, Right, kInteger, "ppGroup2"},
                {"ppDBCalc5", Total, "PESO", {158.2, 0, 15.9, 4.5}, {7, Bold}, Right, kWeight, "ppGroup2"},
            })));
    byDescription.keepTogether = true;
    sub->groups.push_back(std::move(byDescription));
    sub->detail = band("ppDetailBand3", 4.5, false,
        objects({
            {"ppDBText38", Text, "DESCRICAO", {0, 0, 45.0, 3.4}, {8, BoldItalic}},
            {"ppDBText40", Text, "RASTREABILIDADE", {48.9, 0, 24.6, 3.4}},
            {"ppDBText45", Text, "HABILITACAO", {77.3, 0.3, 17.2, 3.4}},
            {"ppDBText41", Text, "DATA_ABATE", {101.1, 0.3, 16.7, 3.4}},
            {"ppDBText42", Text, "DATA_PRODUCAO", {124.1, 0.3, 16.7, 3.4}},
            {"ppDBText43", Text, "TOTAL", {144.7, 0.3, 11.1, 3.4}, {8}, Right, kInteger},
            {"ppDBText44", Text, "PESO", {158.2, 0.3, 15.3, 3.4}, {8}, Right, kWeight},
            {"ppDBText3", Text, "SIF", {175.4, 0.3, 8.7, 3.4}, {8}, Right},
        }));
    autoSize(sub->detail.objects, {"ppDBText38"});
    sub->detail.linksRows = true;
    sub->summary = band("ppSummaryBand2", 7.4, false,
        objects({
            {"ppLine5", Line, "", {0, 0, 184.6, 0}},
            {"ppLabel27", Label, "TOTAL GERAL", {0.8, 1.9, 25.0, 3.4}, {8, BoldItalic}},
            {"ppDBCalc6", Total, "TOTAL", {138.6, 2.1, 17.2, 3.4}, {8, Bold}, Right, kInteger},
            {"ppDBCalc7", Total, "PESO", {156.9, 2.1, 17.2, 3.4}, {8, Bold}, Right, kWeight},
            {"ppLine7", Line, "", {0, 5.6, 184.6, 0}},
        }));
    return sub;
}

// The order section's start: the entries block, then the exits column headings
// pushed down by as much as the entries block grows.
Band orderSectionHeader()
{
    auto subReport = [](const char *name, std::shared_ptr<SubReportDefinition> sub) {
        return ReportObject::subReportObject(
            QString::fromLatin1(name), QRectF(0, 1.3, 185.2, 4.0), std::move(sub));
    };
    ReportObject entries = ReportObject::region(QStringLiteral("rgnSubReports"), QRectF(0, 0.5, 185.2, 5.6),
        {
            subReport("ppSubReport1", detailedEntries()),
            subReport("ppSubRptRelEntrTotalPorHabilit", entriesByCertification()),
        });
    ReportObject headings = ReportObject::region(QStringLiteral("ppRegion1"), QRectF(0, 6.3, 185.2, 8.7),
        objects({
            {"ppShape12", Box, "", {0, 7.1, 185.2, 7.7}},
            {"ppLabel26", Label, "Código de", {59.8, 7.7, 26.5, 3.2}, {7, BoldItalic}, Centre},
            {"ppLabel10", Label, "Conservação", {138.6, 10.6, 15.3, 4.2}, {7, BoldItalic}},
            {"ppLabel1", Label, "Produto", {2.6, 10.8, 9.3, 4.2}, {7, BoldItalic}},
            {"ppLabel2", Label, "Descrição", {12.7, 10.8, 46.8, 4.2}, {7, BoldItalic}},
            {"ppLabel19", Label, "Rastreabilidade", {59.8, 10.8, 26.5, 4.2}, {7, BoldItalic}, Centre},
            {"ppLabel4", Label, "Peças", {86.8, 10.8, 7.1, 4.2}, {7, BoldItalic}},
            {"ppLabel5", Label, "Volume (cx)", {94.7, 10.8, 13.8, 4.2}, {7, BoldItalic}},
            {"ppLabel6", Label, "Peso", {109.0, 10.8, 14.6, 4.2}, {7, BoldItalic}, Right},
            {"ppLabel13", Label, "O.P.", {123.8, 10.8, 14.0, 4.2}, {7, BoldItalic}, Right},
            {"ppLabel11", Label, "Destino", {156.4, 10.8, 15.3, 4.2}, {7, BoldItalic}},
        }));
    find(headings.children, "ppShape12")->stretchWithParent = true;
    return band("ppGroupHeaderBand3", 16.1, true, {std::move(entries), std::move(headings)});
}

std::vector<Group> exitsGroups()
{
    Group order = group("ppGroup1", "OP", band("ppGroupHeaderBand1", 0, false),
        band("ppGroupFooterBand1", 5.3, false,
            objects({
                {"ppLine9", Line, "", {0, 0.3, 184.6, 0}},
                {"ppLabel28", Label, "TOTAL", {0.8, 0.8, 7.4, 2.9}, {7, Bold}},
                {"ppDBCalc8", Total, "QUANTIDADE", {76.7, 0.8, 17.2, 4.5}, {7, Bold}, Right, kInteger,
                    "ppGroup1"},
                {"ppDBCalc9", Total, "VOLUME", {91.3, 0.8, 17.2, 4.5}, {7, Bold}, Right, kInteger,
                    "ppGroup1"},
                {"ppDBCalc10", Total, "PESO", {106.4, 0.8, 17.2, 4.5}, {7, Bold}, Right, kWeight, "ppGroup1"},
                {"ppLine10", Line, "", {0, 4.2, 184.6, 0}},
            })));
    order.newPage = true;

    Group section = group("ppGroup3", "OP", orderSectionHeader(), band("ppGroupFooterBand3", 0, false));

    Group certification = group("ppGroup4", "HABILITACAO",
        band("ppGroupHeaderBand4", 4.5, true,
            objects({
                {"ppDBText4", Text, "HABILITACAO", {0, 0.8, 100.8, 2.9}, {7, BoldItalic}},
            })),
        band("ppGroupFooterBand4", 0, false));

    Group lot = group("GroupLOTE", "ID_LOTE_SEPARACAO",
        band("ppGroupHeaderBand6", 5.6, false,
            objects({
                {"ppLabel22", Label, "Lote EUA:", {4.4, 1.1, 11.7, 4.2}, {7, Bold}, Right},
                {"ppDBText2", Text, "ID_LOTE_SEPARACAO", {17.2, 1.0, 53.1, 2.9}, {7}},
            })),
        band("ppGroupFooterBand6", 0, false));

    Group destination = group("ppGroup5", "DESTINO", band("ppGroupHeaderBand5", 0, false),
        band("ppGroupFooterBand5", 4.8, false,
            objects({
                {"ppShape2", Box, "", {0, 0, 184.6, 4.8}},
                {"ppLabel3", Label, "TOTAL DO DESTINO:", {5.0, 0.5, 24.6, 2.9}, {7, Bold}},
                {"ppDBCalc3", Total, "QUANTIDADE", {76.7, 0.5, 17.2, 2.9}, {7, Bold}, Right, kInteger,
                    "ppGroup5"},
                {"ppDBCalc1", Total, "VOLUME", {91.3, 0.5, 17.2, 2.9}, {7, Bold}, Right, kInteger,
                    "ppGroup5"},
                {"ppDBCalc2", Total, "PESO", {109.0, 0.5, 14.6, 2.9}, {7, Bold}, Right, kWeight, "ppGroup5"},
            })));

    return {order, section, certification, lot, destination};
}

Band exitsDetail()
{
    Band b = band("ppDetailBand1", 4.2, true,
        objects({
            {"ppDBText25", Text, "CODIGO_PRODUTO", {0.5, 0, 11.4, 3.2}, {7}, Right},
            {"ppDBMemoDescProduto", Memo, "DESCRICAO_PRODUTO", {12.7, 0, 46.8, 3.2}, {7}},
            {"ppDBText12", Text, "CODIGO_RASTREABILIDADE", {59.8, 0, 26.5, 3.4}, {7}, Centre},
            {"ppDBText5", Text, "QUANTIDADE", {86.8, 0, 7.1, 3.2}, {7}, Right, kInteger},
            {"ppDBText8", Text, "VOLUME", {94.7, 0, 13.8, 3.2}, {7}, Right, kInteger},
            {"ppDBText9", Text, "PESO", {109.0, 0, 14.6, 3.2}, {7}, Right, kWeight},
            {"ppDBText11", Text, "OP", {123.8, 0, 14.0, 2.9}, {7}, Right},
            {"ppDBText29", Text, "CONSERVACAO", {138.6, 0, 17.5, 3.2}, {7}},
            {"ppdbMemoDestino", Memo, "DESTINO", {156.4, 0, 28.6, 3.2}, {7}},
        }));
    b.linksRows = true;  // the preview leads from a row to its stock lots
    return b;
}

}  // namespace

report::ReportDefinition ppRelatorioDefinition()
{
    report::ReportDefinition d;
    d.name = QStringLiteral("ppRelatorio");
    d.page.documentName = QStringLiteral("Report");
    d.pipeline = pipelines::Exits;
    d.pageHeader = pageHeader();
    d.pageFooter = pageFooter();
    d.groups = exitsGroups();
    d.detail = exitsDetail();
    d.summary = band("ppSummaryBand3", 0, false);
    return d;
}

}  // namespace r20
