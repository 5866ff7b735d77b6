// A small plant database for the server-side tests: three companies, two
// logins with their companies, the role, a few production orders.
#pragma once

#include "db/db.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace plantdbtest {

struct Logins {
    static inline const QString anaPassword = QStringLiteral("ana=secret!1");  // '=' reaches the check whole
    static inline const QString brunoPassword = QStringLiteral("Bruno-2026");
    static inline const QString rolePassword = QStringLiteral("ROLEPW29CHARSABCDEFGHIJKLMN12");
};

// Created once per test program (hashing is slow on purpose).
class PlantFile {
public:
    static const PlantFile &shared();
    QString path() const { return dir_->filePath(QStringLiteral("plant.db")); }
    QString dirPath() const { return dir_->path(); }

private:
    PlantFile();
    std::unique_ptr<QTemporaryDir> dir_;
};

// Parameters as the session module sets them.
db::ConnectionParams params(const QString &database, const QString &user, const QString &password);

// The session set-up: role, date format, company. roleOverride replaces the role password.
void prepareSession(
    db::Connection &c, const QString &rolePassword = Logins::rolePassword, double company = 1);

// Reads the whole file, to prove a session never changes it.
QByteArray fileBytes(const QString &path);

}  // namespace plantdbtest
