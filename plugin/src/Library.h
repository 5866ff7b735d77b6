// The library's life between load and unload: start-up, the exports' work,
// LibExit, and what unloading destroys.
#pragma once

#include "LibraryApplication.h"

#include <QWidget>
#include <memory>
#include <stdexcept>

class TGlobal_Library;

// An export called out of the order load, DBSyncXE, ..., LibExit, unload.
class StateError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A window was asked for where none can be shown (no display).
class NoDisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Library {
public:
    // Library start-up: the Qt application made ready, then Global_Library,
    // F_PesquisaGlobal7 and F_PesquisaGlobal7Report, then the short date
    // format. Nothing touches the database.
    Library();
    // The end of LibExit: what LibExit() left (report windows, the hidden
    // owner window) is destroyed, then the Qt application the library made.
    ~Library();
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    void DBSyncXE(const char *settingsText);
    void SetEmpresa(double empresa);
    void AbreRelatorio(bool modal);
    // The search dialogs, then the session data module; only destruction follows.
    void LibExit();

    TGlobal_Library &dataModule();
    // dataModule() once DBSyncXE has given the connection settings; before that
    // StateError, rather than the database's "no server named" error.
    TGlobal_Library &connectedDataModule();
    // The hidden top-level window that owns every window and box the library shows.
    QWidget *owner();

private:
    void destroyObjects();

    LibraryApplication application_;
    std::unique_ptr<QWidget> owner_;
    std::unique_ptr<TGlobal_Library> dataModule_;
    bool configured_ = false;
};
