// The launch step of the report window: the server's clock against the local
// one, then the window shown modally or modeless.
#pragma once

#include <QPointer>

#include <functional>

class QWidget;
class TF_RRastreabilidadeSinteseDesossaV6;

// The report window of the latest export call (empty once it is destroyed).
extern QPointer<TF_RRastreabilidadeSinteseDesossaV6> F_RRastreabilidadeSinteseDesossaV6;

// Server and local clocks as day numbers; they agree when they differ by at
// most 3 hours either way (exactly 3 hours still agrees). Compared in whole
// milliseconds so that rounding in the day numbers cannot move the edge.
bool clocksAgree(double server, double local);

// The local clock as a day number. It is handed the server's reading just
// taken, which the workstation's clock ignores; a test build of the library
// replaces it with a clock set against the server's, so that the three-hour
// edge can be tried to the second. Nothing in the shipped library replaces it.
using LocalClock = std::function<double(double server)>;
double localDateTime(double server);
void setLocalClock(LocalClock clock);  // empty: the workstation's clock again

struct LaunchEnvironment {
    std::function<double()> serverDateTime;  // may throw the database's error
    LocalClock localDateTime;
    std::function<void(QWidget *window)> clockWarning;  // the warning box, over the window's owner
};

// Reads both clocks in either mode. Modal: a clock mismatch shows the warning
// and not the window; otherwise the window runs modally; the window is
// destroyed afterwards in both cases. Modeless: shows the window and returns;
// closing it destroys it, so closed windows never pile up.
// A failing server-clock read throws before anything is shown, leaving the
// window to its owner.
void ExibeRelatorio(QWidget *window, bool modal, const LaunchEnvironment &environment);
