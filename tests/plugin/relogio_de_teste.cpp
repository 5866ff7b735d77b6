// The test build of the plug-in: the shipped exports plus one that sets the
// local clock against the server's, so the launch's three-hour edge can be
// tried to the second. The shipped library has no such export.
#include "ExibeRelatorio.h"

#include <cstdint>

extern "C" __attribute__((visibility("default"))) void R20Teste_RelogioLocal(int64_t secondsAfterServer)
{
    constexpr double kSecondsPerDay = 24.0 * 60 * 60;
    setLocalClock(
        [secondsAfterServer](double server) { return server + double(secondsAfterServer) / kSecondsPerDay; });
}
