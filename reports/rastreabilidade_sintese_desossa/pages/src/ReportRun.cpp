#include "r20/ReportRun.h"

namespace r20 {

ReportRun::ReportRun(db::Connection &connection, ReportPages::LogoLoader logo)
    : data_(connection), pages_(data_, parameters_, state_, std::move(logo))
{}

report::Report &ReportRun::prepare(const ReportParameters &parameters)
{
    // The pages read the parameters of this run while they generate.
    parameters_ = parameters;
    // The date switches' flags follow their ticks, as the window's switches
    // set them; a run without a window gets them from its parameters.
    state_.filtrarDataProducao = parameters_.productionDatesTicked ? 1 : 0;
    state_.filtrarDataAbate = parameters_.slaughterDatesTicked ? 1 : 0;
    data_.prepare(parameters_, state_);
    return pages_.ppRelatorio();
}

void ReportRun::finish()
{
    data_.closeMain();
}

}  // namespace r20
