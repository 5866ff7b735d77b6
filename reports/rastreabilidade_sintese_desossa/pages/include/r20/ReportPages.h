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

class ReportData;

// The layout of ppRelatorio: page set-up, the three pipelines, the five group
// levels of the exits, both entries sub-reports and every printed object.
report::ReportDefinition ppRelatorioDefinition();

// ppRelatorio bound to one window's datasets. The parameters and the form
// state are read anew at every generation, so they must outlive this object;
// `logo` (LogotipoEmpresa) is called at most once in this object's life.
class ReportPages {
public:
    using LogoLoader = std::function<std::optional<QImage>()>;

    ReportPages(
        ReportData &data, const ReportParameters &parameters, const FormState &state, LogoLoader logo);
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

    ReportData &data_;
    const ReportParameters &parameters_;
    const FormState &state_;
    LogoLoader logo_;
    report::Report report_;
    report::ClientDatasetSource relatorio_;
    report::ClientDatasetSource entradas_;
    report::ClientDatasetSource totalPorHabilit_;
};

}  // namespace r20
