// The library's life between load and unload: start-up, the exports' work,
// LibExit, and what unloading destroys.
#pragma once

#include "AplicacaoQt.h"

#include <QWidget>
#include <memory>
#include <stdexcept>

class TGlobal_Library;

// An export called out of the order load, DBSyncXE, ..., LibExit, unload.
class ErroEstado : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A function this build of the library does not offer yet.
class ErroIndisponivel : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A window was asked for where none can be shown (no display).
class ErroSemTela : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Biblioteca {
public:
    // Library start-up: the Qt application made ready, then Global_Library,
    // F_PesquisaGlobal7 and F_PesquisaGlobal7Report, then the short date
    // format. Nothing touches the database.
    Biblioteca();
    // Unloading: whatever LibExit left (report windows, or everything when the
    // host never called it) is destroyed, the Qt application last.
    ~Biblioteca();
    Biblioteca(const Biblioteca &) = delete;
    Biblioteca &operator=(const Biblioteca &) = delete;

    // Whether LibExit has run.
    bool encerrada() const noexcept { return encerrada_; }

    void DBSyncXE(const char *texto);
    void SetEmpresa(double empresa);
    void AbreRelatorio(bool modal);
    void LibExit();

    TGlobal_Library &global();
    // global() once DBSyncXE has given the connection settings; before that
    // ErroEstado, rather than the database's "no server named" error.
    TGlobal_Library &conectada();
    // The hidden top-level window that owns every window and box the library shows.
    QWidget *dono();

private:
    void destroiObjetos();

    AplicacaoQt aplicacao_;
    std::unique_ptr<QWidget> dono_;
    std::unique_ptr<TGlobal_Library> global_;
    bool encerrada_ = false;
    bool configurada_ = false;
};
