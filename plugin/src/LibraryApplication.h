// The Qt application as a library inside someone else's program needs it.
#pragma once

#include "session/RegionalSettings.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QApplication;

// The Qt platform the library's own application runs on. Qt ends the whole
// process when its platform cannot start (no display, a platform name that
// does not exist), and the process is the host's: so the platform is chosen
// before Qt is asked, and without a usable display the library runs on the
// "offscreen" platform, where every export but the report window works.
struct PlatformChoice {
    QByteArray platform;  // passed to Qt as "-platform"
    bool showsWindows = false;
    QString reason;  // why windows cannot be shown, when they cannot
};
PlatformChoice choosePlatform();

// Keeps the shared library that holds symbol loaded for the rest of the
// process (RTLD_NODELETE): dlclose no longer unmaps it or runs its static
// destructors. Harmless when symbol lies in the program itself.
void keepLoaded(const void *symbol);

class LibraryApplication {
public:
    // Uses the host's QApplication when there is one; otherwise creates one,
    // owned until this object goes. Qt's own libraries are kept loaded for the
    // rest of the process: Qt cannot be unloaded and loaded again. An
    // application of the library's own follows the workstation's regional
    // settings and speaks Portuguese in Qt's own texts; a host's application
    // keeps the locale and the translations its host chose.
    // Throws std::runtime_error when the host runs a Qt application without a GUI.
    LibraryApplication();
    ~LibraryApplication();
    LibraryApplication(const LibraryApplication &) = delete;
    LibraryApplication &operator=(const LibraryApplication &) = delete;

    // Whether a window can be shown to the user; when not, noWindowReason() says why.
    bool showsWindows() const noexcept { return platform_.showsWindows; }
    const QString &noWindowReason() const noexcept { return platform_.reason; }
    // Destroys the library's own application, when it made one and no window
    // of the library is left; a host's application is never touched.
    void end();

private:
    PlatformChoice platform_;
    int argc_ = 3;
    char name_[20] = "r20_rastreabilidade";
    char option_[10] = "-platform";
    QByteArray value_;
    char *argv_[4] = {name_, option_, nullptr, nullptr};
    std::unique_ptr<QApplication> own_;
    std::unique_ptr<session::QtTranslations> translations_;
};
