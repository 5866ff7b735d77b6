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

RelogioLocal &relogioDefinido()
{
    static RelogioLocal relogio;
    return relogio;
}

}  // namespace

double DataHoraLocal(double servidor)
{
    if (const RelogioLocal &relogio = relogioDefinido())
        return relogio(servidor);
    return ParaDiaData(QDateTime::currentDateTime());
}

void DefineRelogioLocal(RelogioLocal relogio)
{
    relogioDefinido() = std::move(relogio);
}

bool RelogiosConferem(double servidor, double local)
{
    constexpr long long kTolerancia = 3LL * 60 * 60 * 1000;
    const long long diferenca = std::llround((servidor - local) * 24.0 * 60 * 60 * 1000);
    return std::llabs(diferenca) <= kTolerancia;
}

void ExibeRelatorio(QWidget *janela, bool modal, const AmbienteExibicao &ambiente)
{
    const double servidor = ambiente.dataHoraServidor();
    const double local = ambiente.dataHoraLocal(servidor);
    if (!modal) {
        janela->setAttribute(Qt::WA_DeleteOnClose);
        janela->show();
        return;
    }
    QPointer<QWidget> guarda(janela);
    if (!RelogiosConferem(servidor, local)) {
        ambiente.avisoRelogio(janela);
    } else if (auto *dialogo = qobject_cast<QDialog *>(janela)) {
        dialogo->exec();
    } else {
        // A plain window run modally: wait in a local loop until it is closed.
        janela->setAttribute(Qt::WA_DeleteOnClose, false);
        janela->setWindowModality(Qt::ApplicationModal);
        QEventLoop laco;
        janela->show();
        while (guarda && guarda->isVisible())
            laco.processEvents(QEventLoop::WaitForMoreEvents);
    }
    delete guarda.data();  // a parent-owned window: the export destroys it when done
}
