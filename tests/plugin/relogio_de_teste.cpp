// The test build of the plug-in: the shipped exports plus two that set the
// local clock: against the server's, so the launch's three-hour edge can be
// tried to the second, and one whose reading fails, a fault of the library's
// own. The shipped library has no such export.
#include "ExibeRelatorio.h"

#include <cstdint>
#include <stdexcept>

extern "C" __attribute__((visibility("default"))) void R20Teste_RelogioLocal(int64_t secondsAfterServer)
{
    constexpr double kSecondsPerDay = 24.0 * 60 * 60;
    setLocalClock(
        [secondsAfterServer](double server) { return server + double(secondsAfterServer) / kSecondsPerDay; });
}

extern "C" __attribute__((visibility("default"))) void R20Teste_RelogioComFalha()
{
    setLocalClock([](double) -> double { throw std::logic_error("relógio local ilegível"); });
}
