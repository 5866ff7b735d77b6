#include "LibraryApplication.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <stdexcept>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

void keepLoaded(const void *symbol)
{
    Dl_info info{};
    if (dladdr(symbol, &info) == 0 || info.dli_fname == nullptr)
        return;
    // RTLD_NOLOAD only marks the already loaded library; the handle is released
    // at once, the mark stays.
    if (void *h = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
        dlclose(h);
}

namespace {

bool socketAccepts(const QByteArray &path, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const qsizetype offset = abstract ? 1 : 0;
    if (path.isEmpty() || path.size() + offset >= qsizetype(sizeof address.sun_path))
        return false;
    std::copy(path.begin(), path.end(), address.sun_path + offset);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
    ::close(fd);
    return ok;
}

// An X display on this machine (":0", "unix:0.0") answers on its socket; a
// display on another host is trusted as named.
bool xDisplayAnswers()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    if (colon < 0)
        return false;
    const QByteArray host = display.left(colon);
    if (!host.isEmpty() && host != "unix")
        return true;
    QByteArray number = display.mid(colon + 1);
    if (const qsizetype dot = number.indexOf('.'); dot >= 0)
        number.truncate(dot);
    if (number.isEmpty())
        return false;
    const QByteArray socket = "/tmp/.X11-unix/X" + number;
    return socketAccepts(socket, false) || socketAccepts(socket, true);
}

bool waylandDisplayAnswers()
{
    QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        name = "wayland-0";
    if (name.startsWith('/'))
        return socketAccepts(name, false);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && socketAccepts(runtime + '/' + name, false);
}

bool pluginInstalled(const QByteArray &name)
{
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath)};
    for (const QString &extra : qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
        folders << extra;
    for (const QString &folder : folders) {
        if (QFileInfo::exists(folder + QStringLiteral("/platforms/libq") + QString::fromLatin1(name)
                + QStringLiteral(".so")))
            return true;
    }
    return false;
}

// Whether Qt can start the named platform here ("xcb", "wayland",
// "offscreen:args"...).
bool platformUsable(const QByteArray &platformSpecifier)
{
    const qsizetype colon = platformSpecifier.indexOf(':');
    const QByteArray name = (colon < 0 ? platformSpecifier : platformSpecifier.left(colon)).trimmed();
    if (name.isEmpty() || !pluginInstalled(name))
        return false;
    if (name == "xcb")
        return xDisplayAnswers();
    if (name.startsWith("wayland"))
        return waylandDisplayAnswers();
    return true;
}

}  // namespace

PlatformChoice choosePlatform()
{
    QList<QByteArray> wanted;
    const QByteArray configured = qgetenv("QT_QPA_PLATFORM");
    if (!configured.isEmpty()) {
        wanted = configured.split(';');
    } else {
        if (!qgetenv("WAYLAND_DISPLAY").isEmpty())
            wanted << "wayland";
        if (!qgetenv("DISPLAY").isEmpty())
            wanted << "xcb";
    }
    // A platform asked for by name is taken at its word, "offscreen" included:
    // its windows exist and run, unseen.
    for (const QByteArray &platformSpecifier : wanted) {
        if (platformUsable(platformSpecifier))
            return {platformSpecifier, true, QString()};
    }
    const QString reason = configured.isEmpty()
        ? QStringLiteral("não há tela disponível (DISPLAY e WAYLAND_DISPLAY vazios ou sem resposta)")
        : QStringLiteral("a plataforma Qt pedida em QT_QPA_PLATFORM (\"%1\") não pode ser usada")
              .arg(QString::fromLocal8Bit(configured));
    return {"offscreen", false, reason};
}

LibraryApplication::LibraryApplication()
{
    keepLoaded(reinterpret_cast<const void *>(&qVersion));
    keepLoaded(reinterpret_cast<const void *>(&QGuiApplication::platformName));
    keepLoaded(reinterpret_cast<const void *>(&QApplication::style));

    if (QCoreApplication *existing = QCoreApplication::instance()) {
        if (!qobject_cast<QApplication *>(existing)) {
            throw std::runtime_error("O programa hospedeiro usa uma aplicação Qt sem interface gráfica; a "
                                     "biblioteca precisa de uma "
                                     "QApplication.");
        }
        platform_ = {QGuiApplication::platformName().toLocal8Bit(), true, QString()};
        return;
    }
    platform_ = choosePlatform();
    value_ = platform_.platform;
    argv_[2] = value_.data();
    own_ = std::make_unique<QApplication>(argc_, argv_);
    QApplication::setQuitOnLastWindowClosed(false);
    session::applyRegionalSettings();
    translations_ = std::make_unique<session::QtTranslations>();
}

LibraryApplication::~LibraryApplication()
{
    end();
}

void LibraryApplication::end()
{
    translations_.reset();
    own_.reset();
}
