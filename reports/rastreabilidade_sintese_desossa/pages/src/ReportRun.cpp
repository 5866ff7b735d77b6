#include "r20/ReportRun.h"

namespace r20 {

ReportRun::ReportRun(db::Connection &connection, ReportPages::LogoLoader logo)
    : data_(connection), pages_(data_, parameters_, state_, std::move(logo))
{
}

report::Report &ReportRun::prepare(const ReportParameters &parameters)
{
    // The pages read the parameters of this run while they generate.
    parameters_ = parameters;
    data_.prepare(parameters_, state_);
    return pages_.ppRelatorio();
}

void ReportRun::finish() { data_.closeMain(); }

}  // namespace r20
