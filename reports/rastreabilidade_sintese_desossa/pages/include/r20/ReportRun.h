// One R20 report's run without widgets: its datasets, the pages bound to
// them, the parameters of the latest run and the form state. The parameter
// window and r20-report both drive the report through it, so a preview, a
// print and a headless PDF stage, query and lay out the pages the same way.
#pragma once

#include "r20/ReportData.h"
#include "r20/ReportPages.h"
#include "r20/ReportParameters.h"

namespace db {
class Connection;
}

namespace report {
class Report;
}

namespace r20 {

class ReportRun {
public:
    // logo is LogotipoEmpresa, called at most once in this run's life.
    ReportRun(db::Connection &connection, ReportPages::LogoLoader logo);
    ReportRun(const ReportRun &) = delete;
    ReportRun &operator=(const ReportRun &) = delete;

    ReportData &data() { return data_; }
    // The window's form state: the date switches write their flags here.
    FormState &state() { return state_; }
    const FormState &state() const { return state_; }

    // The run up to the output: the lists staged, the emission-date switch
    // read, the datasets opened for these parameters; then ppRelatorio, ready
    // to be generated, previewed or printed. Throws the error that ended it.
    report::Report &prepare(const ReportParameters &parameters);

    // After the output, on every way out of it: closes the main query (the
    // client datasets keep their rows).
    void finish();

private:
    ReportData data_;
    ReportParameters parameters_;
    FormState state_;
    ReportPages pages_;
};

}  // namespace r20
