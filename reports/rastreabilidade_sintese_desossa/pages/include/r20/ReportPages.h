// The R20 report ppRelatorio: its layout as plain data, and the report bound
// to one window's data with the three handlers that run while it generates.
#pragma once

#include "r20/ReportParameters.h"

#include "report/client_dataset_source.h"
#include "report/definition.h"
#include "report/report.h"

#include <QImage>

#include <functional>
#include <optional>

namespace r20 {

class ReportRun;

// The layout of ppRelatorio: page set-up, the three pipelines, the five group
// levels of the exits, both entries sub-reports and every printed object.
report::ReportDefinition ppRelatorioDefinition();

// ppRelatorio bound to one run's datasets. The run's parameters and filters
// are read anew at every generation, so the run must outlive this object;
// `logo` (LogotipoEmpresa) is called at most once in this object's life, and
// what it reports as a failure goes to `warning` once.
class ReportPages {
public:
    // The logo, or nothing; a failure to read it is a text in *failure.
    using LogoLoader = std::function<std::optional<QImage>(QString *failure)>;
    using WarningSink = std::function<void(const QString &)>;

    ReportPages(ReportRun &run, LogoLoader logo, WarningSink warning = {});
    ReportPages(const ReportPages &) = delete;
    ReportPages &operator=(const ReportPages &) = delete;

    // Pipelines bound, the three handlers set.
    report::Report &ppRelatorio() { return report_; }

private:
    // Report start: logo, switches, filter captions.
    void ppRelatorioBeforePrint();
    // Order start: the order's entries, and the sub-report the grouping switch asks for.
    void ppGroupHeaderBand3BeforeGenerate();
    // Each detailed entries row: the description's font size.
    void ppDetailBand2BeforePrint();

    void loadLogo();

    ReportRun &run_;
    LogoLoader logo_;
    WarningSink warning_;
    report::Report report_;
    report::ClientDatasetSource relatorio_;
    report::ClientDatasetSource entradas_;
    report::ClientDatasetSource totalPorHabilit_;
};

}  // namespace r20
