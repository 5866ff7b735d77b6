// One R20 report's run without widgets: its datasets, the parameters it was
// given and what it derived from them. The parameter window and r20-report
// both drive the report through it (with the pages bound to it), so a
// preview, a print and a headless PDF stage, query and lay out the pages the
// same way.
#pragma once

#include "r20/ReportData.h"
#include "r20/ReportParameters.h"

namespace db {
class Connection;
}

namespace r20 {

class ReportRun {
public:
    explicit ReportRun(db::Connection &connection);
    ReportRun(const ReportRun &) = delete;
    ReportRun &operator=(const ReportRun &) = delete;

    ReportData &data() { return data_; }

    // The run up to the output: the lists staged, the emission-date switch
    // read, the datasets opened for these parameters. Throws the error that
    // ended it.
    void prepare(const ReportParameters &parameters);

    // Those of the latest prepare(), read by the pages while they generate.
    const ReportParameters &parameters() const { return parameters_; }
    const RunFilters &filters() const { return filters_; }

    // After the output, on every way out of it: closes the main query (the
    // client datasets keep their rows).
    void finish();

private:
    ReportData data_;
    ReportParameters parameters_;
    RunFilters filters_;
};

}  // namespace r20
