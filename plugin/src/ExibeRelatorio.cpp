#include "ExibeRelatorio.h"

#include "r20/U_RRastreabilidadeSinteseDesossaV6.h"
#include "session/RotinasBanco.h"

#include <QDateTime>
#include <QDialog>
#include <QEventLoop>
#include <QWidget>
#include <cmath>
#include <cstdlib>

QPointer<TF_RRastreabilidadeSinteseDesossaV6> F_RRastreabilidadeSinteseDesossaV6;

namespace {

LocalClock &localClockOverride()
{
    static LocalClock clock;
    return clock;
}

}  // namespace

double localDateTime(double server)
{
    if (const LocalClock &clock = localClockOverride())
        return clock(server);
    return ParaDiaData(QDateTime::currentDateTime());
}

void setLocalClock(LocalClock clock)
{
    localClockOverride() = std::move(clock);
}

bool clocksAgree(double server, double local)
{
    constexpr long long kTolerance = 3LL * 60 * 60 * 1000;
    const long long difference = std::llround((server - local) * 24.0 * 60 * 60 * 1000);
    return std::llabs(difference) <= kTolerance;
}

void ExibeRelatorio(QWidget *window, bool modal, const LaunchEnvironment &environment)
{
    const double server = environment.serverDateTime();
    const double local = environment.localDateTime(server);
    if (!modal) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return;
    }
    QPointer<QWidget> guard(window);
    if (!clocksAgree(server, local)) {
        environment.clockWarning(window);
    } else if (auto *dialog = qobject_cast<QDialog *>(window)) {
        dialog->exec();
    } else {
        // A plain window run modally: wait in a local loop until it is closed.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        window->show();
        while (guard && guard->isVisible())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    delete guard.data();  // a parent-owned window: the export destroys it when done
}
