#include "r20/ReportPages.h"

#include "r20/HeaderCaptions.h"
#include "r20/PipelineNames.h"
#include "r20/ReportRun.h"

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

ReportPages::ReportPages(ReportRun &run, LogoLoader logo, WarningSink warning)
    : run_(run),
      logo_(std::move(logo)),
      warning_(std::move(warning)),
      report_(ppRelatorioDefinition()),
      relatorio_(run.data().cds_Relatorio()),
      entradas_(run.data().cds_RelEntradas()),
      totalPorHabilit_(run.data().cds_RelEntrTotalPorHabilit())
{
    report_.setObjectName(QStringLiteral("ppRelatorio"));
    report_.setShortDateFormat(session::shortDateFormat());
    report_.setPipeline(pipelines::Exits, &relatorio_);
    report_.setPipeline(pipelines::Entries, &entradas_);
    report_.setPipeline(pipelines::EntriesByCertification, &totalPorHabilit_);
    report_.setBeforePrint([this](report::Report &) { ppRelatorioBeforePrint(); });
    report_.setBeforeGenerate(QStringLiteral("ppGroupHeaderBand3"),
        [this](report::Report &, report::Band &) { ppGroupHeaderBand3BeforeGenerate(); });
    report_.setBandBeforePrint(QStringLiteral("ppDetailBand2"),
        [this](report::Report &, report::Band &) { ppDetailBand2BeforePrint(); });
}

// The logo is fetched once per window, on its first generation; a logo that
// cannot be read leaves the picture empty and the report prints without it,
// with one warning that says why.
void ReportPages::loadLogo()
{
    report::ReportObject &image = report_.definition().object(QStringLiteral("ppImage1"));
    if (!image.visible || image.tag != 0 || !logo_)
        return;
    image.tag = 1;
    QString failure;
    if (std::optional<QImage> picture = logo_(&failure))
        image.picture = std::move(*picture);
    if (!failure.isEmpty() && warning_)
        warning_(QStringLiteral("O logotipo da empresa não foi impresso: %1").arg(failure));
}

void ReportPages::ppRelatorioBeforePrint()
{
    loadLogo();
    report::ReportDefinition &d = report_.definition();
    setVisible(d, {"ppLineAssinatura1", "ppLineAssinatura2", "ppLabelAssinatura1", "ppLabelAssinatura2"},
        run_.parameters().signatures);
    setVisible(d, {"ppLabelEmissao", "ppSystemVariableEmissao"}, run_.filters().ImprimiDataEmissao);
    d.band(QStringLiteral("ppGroupHeaderBand6")).visible = run_.parameters().lotBreak;

    const HeaderCaptions c = headerCaptions(run_.parameters(), run_.filters());
    d.object(QStringLiteral("ppLabel20")).caption = c.ppLabel20;
    d.object(QStringLiteral("ppLabel24")).caption = c.ppLabel24;
    d.object(QStringLiteral("ppLabel16")).caption = c.ppLabel16;
    d.object(QStringLiteral("pplbldestino")).caption = c.pplbldestino;
    d.object(QStringLiteral("pplblTipoPeca")).caption = c.pplblTipoPeca;
    d.object(QStringLiteral("ppLblProduto")).caption = c.ppLblProduto;
    d.page.documentName = documentTitle(run_.parameters(), run_.filters());
}

void ReportPages::ppGroupHeaderBand3BeforeGenerate()
{
    run_.data().reopenEntries(run_.parameters(), run_.filters());
    const bool byCertification = run_.parameters().totalByCertification;
    report::ReportDefinition &d = report_.definition();
    d.object(QStringLiteral("ppSubReport1")).visible = !byCertification;
    d.object(QStringLiteral("ppSubRptRelEntrTotalPorHabilit")).visible = byCertification;
}

// Quarter names fit the column at 8 pt; product codes with their descriptions
// need the smaller size.
void ReportPages::ppDetailBand2BeforePrint()
{
    const QString description
        = run_.data().cds_RelEntradas().fieldByName(QStringLiteral("DESCRICAO")).asString();
    report_.definition().object(QStringLiteral("ppDBMemoDescricaoMP")).font.pointSize
        = description.size() > 10 ? 6.0 : 8.0;
}

}  // namespace r20
