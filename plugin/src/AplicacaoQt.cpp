#include "AplicacaoQt.h"

#include <QApplication>
#include <stdexcept>

#include <dlfcn.h>

namespace {

void manterResidente(const void *simbolo)
{
    Dl_info info{};
    if (dladdr(simbolo, &info) == 0 || info.dli_fname == nullptr) return;
    // RTLD_NOLOAD only marks the already loaded library; the handle is released
    // at once, the mark stays.
    if (void *h = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(h);
}

}  // namespace

AplicacaoQt::AplicacaoQt()
{
    manterResidente(reinterpret_cast<const void *>(&qVersion));
    manterResidente(reinterpret_cast<const void *>(&QGuiApplication::platformName));
    manterResidente(reinterpret_cast<const void *>(&QApplication::style));

    if (QCoreApplication *existente = QCoreApplication::instance()) {
        if (!qobject_cast<QApplication *>(existente)) {
            throw std::runtime_error(
                "O programa hospedeiro usa uma aplicação Qt sem interface gráfica; a biblioteca precisa de uma "
                "QApplication.");
        }
        return;
    }
    propria_ = std::make_unique<QApplication>(argc_, argv_);
    QApplication::setQuitOnLastWindowClosed(false);
}

AplicacaoQt::~AplicacaoQt()
{
    encerra();
}

void AplicacaoQt::encerra()
{
    propria_.reset();
}
