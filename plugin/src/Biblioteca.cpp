#include "Biblioteca.h"

#include "ExibeRelatorio.h"

#include "session/ConnectionSettings.h"
#include "session/FormatoData.h"
#include "session/ObjetosBiblioteca.h"
#include "session/RotinasBanco.h"
#include "session/U_Global_Library.h"

#include "plantdb/embedded_driver.h"
#include "search/C_PesquisaGlobal7.h"
#include "search/C_PesquisaGlobal7Report.h"

#include "r20/U_RRastreabilidadeSinteseDesossaV6.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <stdexcept>

namespace {

template <class T>
void limpaEDestroi(T *&referencia)
{
    T *objeto = referencia;
    referencia = nullptr;
    delete objeto;  // parent-owned dialog, destroyed ahead of its owner on purpose
}

}  // namespace

Biblioteca::Biblioteca()
{
    plantdb::registerEmbeddedDriver();
    dono();
    global_ = std::make_unique<TGlobal_Library>();
    Global_Library = global_.get();
    F_PesquisaGlobal7 = new TF_PesquisaGlobal7(global_->DBXConnection, dono());
    F_PesquisaGlobal7Report = new TF_PesquisaGlobal7Report(global_->DBXConnection, dono());
    session::DefinirFormatoDataCurto(QStringLiteral("dd/mm/yyyy"));
}

Biblioteca::~Biblioteca()
{
    destroiObjetos();
    dono_.reset();
    // Deferred deletions of the library's objects must run while their code is still loaded.
    if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Biblioteca::destroiObjetos()
{
    limpaEDestroi(F_PesquisaGlobal7);
    limpaEDestroi(F_PesquisaGlobal7Report);
    Global_Library = nullptr;
    global_.reset();
}

QWidget *Biblioteca::dono()
{
    if (!dono_) {
        dono_ = std::make_unique<QWidget>();
        dono_->setObjectName(QStringLiteral("r20_rastreabilidade"));
        dono_->setAttribute(Qt::WA_DontShowOnScreen);
    }
    return dono_.get();
}

TGlobal_Library &Biblioteca::global()
{
    if (!global_) throw ErroEstado("A biblioteca já foi encerrada (LibExit); só resta descarregá-la.");
    return *global_;
}

TGlobal_Library &Biblioteca::conectada()
{
    TGlobal_Library &g = global();
    if (!configurada_) {
        throw ErroEstado("A biblioteca ainda não recebeu as configurações de conexão: chame DBSyncXE primeiro.");
    }
    return g;
}

void Biblioteca::DBSyncXE(const char *texto)
{
    TGlobal_Library &g = global();
    dono();
    const session::ConnectionSettings settings = session::ConnectionSettings::fromHostText(texto);
    db::Connection &conexao = g.DBXConnection;
    // A second call brings new settings: they take effect on a new session.
    conexao.close();
    settings.applyTo(conexao.params());
    configurada_ = true;
    conexao.open();
}

void Biblioteca::SetEmpresa(double empresa)
{
    conectada().SetEmpresa(empresa);
}

void Biblioteca::AbreRelatorio(bool modal)
{
    TGlobal_Library &g = conectada();
    if (!aplicacao_.mostraJanelas()) {
        throw ErroSemTela(QStringLiteral("A janela do relatório não pode ser mostrada: %1.")
                              .arg(aplicacao_.semTela())
                              .toStdString());
    }
    // Owned by the library's hidden window: a modeless window left open is
    // destroyed with it when the library is unloaded, while Qt is whole.
    F_RRastreabilidadeSinteseDesossaV6 = new TF_RRastreabilidadeSinteseDesossaV6(dono());
    AmbienteExibicao ambiente;
    ambiente.dataHoraServidor = [&g] { return DataHoraServidor(g.DBXConnection); };
    ambiente.dataHoraLocal = DataHoraLocal;
    ambiente.avisoRelogio = [](QWidget *janela) {
        QMessageBox::warning(janela->parentWidget(), TF_RRastreabilidadeSinteseDesossaV6::Caption,
                             QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    };
    ExibeRelatorio(F_RRastreabilidadeSinteseDesossaV6, modal, ambiente);
}

void Biblioteca::LibExit()
{
    global();
    destroiObjetos();
    encerrada_ = true;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deferred finalisation: with no report window left, the hidden owner and
    // the library's own Qt application go now, while Qt is whole. Waiting for
    // the unload is not safe: a library the loader keeps resident is only
    // destroyed at process exit, after Qt's own static objects are gone.
    if (dono_ && dono_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty()) {
        dono_.reset();
        aplicacao_.encerra();
    }
}
