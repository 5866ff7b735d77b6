/*
 * Holds a run's parameters and staged filters, handing preparation and finishing to its
 * ReportData.
 */
#include "r20/ReportRun.h"

namespace r20 {

ReportRun::ReportRun(db::Connection &connection) : data_(connection)
{}

void ReportRun::prepare(const ReportParameters &parameters)
{
    parameters_ = parameters;
    filters_ = {};
    filters_ = data_.prepare(parameters_);
}

void ReportRun::finish()
{
    data_.closeMain();
}

}  // namespace r20
