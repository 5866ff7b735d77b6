#include "r20/ReportPages.h"

#include "r20/HeaderCaptions.h"
#include "r20/ReportData.h"

#include "db/field.h"
#include "session/ShortDateFormat.h"

namespace r20 {

namespace {

void setVisible(report::ReportDefinition &d, std::initializer_list<const char *> names, bool visible)
{
    for (const char *name : names)
        d.object(QString::fromLatin1(name)).visible = visible;
}

}  // namespace

ReportPages::ReportPages(
    ReportData &data, const ReportParameters &parameters, const FormState &state, LogoLoader logo)
    : data_(data),
      parameters_(parameters),
      state_(state),
      logo_(std::move(logo)),
      report_(ppRelatorioDefinition()),
      relatorio_(data.cds_Relatorio()),
      entradas_(data.cds_RelEntradas()),
      totalPorHabilit_(data.cds_RelEntrTotalPorHabilit())
{
    report_.setObjectName(QStringLiteral("ppRelatorio"));
    report_.setShortDateFormat(session::shortDateFormat());
    report_.setPipeline(QStringLiteral("PipelineRelatorio"), &relatorio_);
    report_.setPipeline(QStringLiteral("ppBDEPipeline1"), &entradas_);
    report_.setPipeline(QStringLiteral("ppRelEntrTotalPorHabilit"), &totalPorHabilit_);
    report_.setBeforePrint([this](report::Report &) { ppRelatorioBeforePrint(); });
    report_.setBeforeGenerate(QStringLiteral("ppGroupHeaderBand3"),
        [this](report::Report &, report::Band &) { ppGroupHeaderBand3BeforeGenerate(); });
    report_.setBandBeforePrint(QStringLiteral("ppDetailBand2"),
        [this](report::Report &, report::Band &) { ppDetailBand2BeforePrint(); });
}

// The logo is fetched once per window, on its first generation; a logo that
// cannot be read leaves the picture empty and the report prints without it.
void ReportPages::loadLogo()
{
    report::ReportObject &image = report_.definition().object(QStringLiteral("ppImage1"));
    if (!image.visible || image.tag != 0)
        return;
    image.tag = 1;
    try {
        if (logo_)
            if (std::optional<QImage> picture = logo_())
                image.picture = std::move(*picture);
    } catch (...) {
        // The logo is decoration: no failure to read it may stop the report.
    }
}

void ReportPages::ppRelatorioBeforePrint()
{
    loadLogo();
    report::ReportDefinition &d = report_.definition();
    setVisible(d, {"ppLineAssinatura1", "ppLineAssinatura2", "ppLabelAssinatura1", "ppLabelAssinatura2"},
        parameters_.signatures);
    setVisible(d, {"ppLabelEmissao", "ppSystemVariableEmissao"}, state_.ImprimiDataEmissao);
    d.band(QStringLiteral("ppGroupHeaderBand6")).visible = parameters_.lotBreak;

    const HeaderCaptions c = headerCaptions(parameters_, state_);
    d.object(QStringLiteral("ppLabel20")).caption = c.ppLabel20;
    d.object(QStringLiteral("ppLabel24")).caption = c.ppLabel24;
    d.object(QStringLiteral("ppLabel16")).caption = c.ppLabel16;
    d.object(QStringLiteral("pplbldestino")).caption = c.pplbldestino;
    d.object(QStringLiteral("pplblTipoPeca")).caption = c.pplblTipoPeca;
    d.object(QStringLiteral("ppLblProduto")).caption = c.ppLblProduto;
}

void ReportPages::ppGroupHeaderBand3BeforeGenerate()
{
    data_.reopenEntries(parameters_, state_);
    report::ReportDefinition &d = report_.definition();
    d.object(QStringLiteral("ppSubReport1")).visible = !parameters_.totalByCertification;
    d.object(QStringLiteral("ppSubRptRelEntrTotalPorHabilit")).visible = parameters_.totalByCertification;
}

// Quarter names fit the column at 8 pt; product codes with their descriptions
// need the smaller size.
void ReportPages::ppDetailBand2BeforePrint()
{
    const QString description = data_.cds_RelEntradas().fieldByName(QStringLiteral("DESCRICAO")).asString();
    report_.definition().object(QStringLiteral("ppDBMemoDescricaoMP")).font.pointSize
        = description.size() > 10 ? 6.0 : 8.0;
}

}  // namespace r20
