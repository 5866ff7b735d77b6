#include "Library.h"

#include "ExibeRelatorio.h"

#include "session/ConnectionSettings.h"
#include "session/ObjetosBiblioteca.h"
#include "session/RotinasBanco.h"
#include "session/ShortDateFormat.h"
#include "session/U_Global_Library.h"

#include "plantdb/plant_drivers.h"
#include "search/C_PesquisaGlobal7.h"
#include "search/C_PesquisaGlobal7Report.h"

#include "r20/U_RRastreabilidadeSinteseDesossaV6.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <stdexcept>

namespace {

template <class T> void clearAndDestroy(T *&reference)
{
    T *object = reference;
    reference = nullptr;
    delete object;  // parent-owned dialog, destroyed ahead of its owner on purpose
}

}  // namespace

Library::Library()
{
    plantdb::registerPlantDrivers();
    owner();
    dataModule_ = std::make_unique<TGlobal_Library>();
    Global_Library = dataModule_.get();
    F_PesquisaGlobal7 = new TF_PesquisaGlobal7(dataModule_->DBXConnection, owner());
    F_PesquisaGlobal7Report = new TF_PesquisaGlobal7Report(dataModule_->DBXConnection, owner());
    session::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
}

Library::~Library()
{
    destroyObjects();
    owner_.reset();
    // Deferred deletions of the library's objects must run while their code is still loaded.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Library::destroyObjects()
{
    clearAndDestroy(F_PesquisaGlobal7);
    clearAndDestroy(F_PesquisaGlobal7Report);
    Global_Library = nullptr;
    dataModule_.reset();
}

QWidget *Library::owner()
{
    if (!owner_) {
        owner_ = std::make_unique<QWidget>();
        owner_->setObjectName(QStringLiteral("r20_rastreabilidade"));
        owner_->setAttribute(Qt::WA_DontShowOnScreen);
    }
    return owner_.get();
}

TGlobal_Library &Library::dataModule()
{
    if (!dataModule_)
        throw StateError("A biblioteca já foi encerrada (LibExit); só resta descarregá-la.");
    return *dataModule_;
}

TGlobal_Library &Library::connectedDataModule()
{
    TGlobal_Library &g = dataModule();
    if (!configured_) {
        throw StateError(
            "A biblioteca ainda não recebeu as configurações de conexão: chame DBSyncXE primeiro.");
    }
    return g;
}

void Library::DBSyncXE(const char *settingsText)
{
    TGlobal_Library &g = dataModule();
    owner();
    const session::ConnectionSettings settings = session::ConnectionSettings::fromHostText(settingsText);
    db::Connection &connection = g.DBXConnection;
    // A second call brings new settings: they take effect on a new session.
    connection.close();
    settings.applyTo(connection.params());
    configured_ = true;
    connection.open();
}

void Library::SetEmpresa(double empresa)
{
    connectedDataModule().SetEmpresa(empresa);
}

void Library::AbreRelatorio(bool modal)
{
    TGlobal_Library &g = connectedDataModule();
    if (!application_.showsWindows()) {
        throw NoDisplayError(QStringLiteral("A janela do relatório não pode ser mostrada: %1.")
                                 .arg(application_.noWindowReason())
                                 .toStdString());
    }
    // Owned by the library's hidden window: a modeless window left open is
    // destroyed with it when the library is unloaded, while Qt is whole.
    F_RRastreabilidadeSinteseDesossaV6 = new TF_RRastreabilidadeSinteseDesossaV6(owner());
    LaunchEnvironment environment;
    environment.serverDateTime = [&g] { return DataHoraServidor(g.DBXConnection); };
    environment.localDateTime = localDateTime;
    environment.clockWarning = [](QWidget *window) {
        QMessageBox::warning(window->parentWidget(), TF_RRastreabilidadeSinteseDesossaV6::Caption,
            QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    };
    try {
        ExibeRelatorio(F_RRastreabilidadeSinteseDesossaV6, modal, environment);
    } catch (...) {
        // A window never shown would linger with the hidden owner and keep
        // the library's Qt application past LibExit.
        delete F_RRastreabilidadeSinteseDesossaV6.data();
        throw;
    }
}

void Library::LibExit()
{
    dataModule();
    destroyObjects();
}
