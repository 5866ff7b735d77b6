// The launch step of the report window: the server's clock against the local
// one, then the window shown modally or modeless.
#pragma once

#include <functional>

class QWidget;

// Server and local clocks as day numbers; they agree when they differ by at
// most 3 hours either way (exactly 3 hours still agrees). Compared in whole
// milliseconds so that rounding in the day numbers cannot move the edge.
bool RelogiosConferem(double servidor, double local);

struct AmbienteExibicao {
    std::function<double()> dataHoraServidor;  // may throw the database's error
    std::function<double()> dataHoraLocal;
    std::function<void(QWidget *janela)> avisoRelogio;  // the warning box, over the window's owner
};

// Reads both clocks in either mode. Modal: a clock mismatch shows the warning
// and not the window; otherwise the window runs modally; the window is
// destroyed afterwards in both cases. Modeless: shows the window and returns.
// A failing server-clock read throws before anything is shown, leaving the
// window to its owner.
void ExibeRelatorio(QWidget *janela, bool modal, const AmbienteExibicao &ambiente);
