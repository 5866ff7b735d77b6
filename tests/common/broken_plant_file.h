// Plant files the SQLite functions extension cannot start on, made from a good
// copy: cut past its first pages, overwritten with what no database holds, and
// locked by a writer. Each damage returns what keeps it (the writer's lock)
// until the caller lets go; what is expected is the error's ORA code and a
// word of its reason.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <ostream>

#include <sqlite3.h>

namespace testutil {

struct BrokenPlantFile {
    const char *name;
    std::function<std::shared_ptr<void>(const QString &copy)> damage;
    int oraCode;
    const char *reason;
};

inline void PrintTo(const BrokenPlantFile &c, std::ostream *os)
{
    *os << c.name;
}

// A writer that holds the file's exclusive lock while it lives.
class PlantFileWriter {
public:
    explicit PlantFileWriter(const QString &file)
    {
        sqlite3_open(QFile::encodeName(file).constData(), &db_);
        sqlite3_exec(db_, "BEGIN EXCLUSIVE; PRAGMA user_version = 7;", nullptr, nullptr, nullptr);
    }
    ~PlantFileWriter()
    {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    PlantFileWriter(const PlantFileWriter &) = delete;
    PlantFileWriter &operator=(const PlantFileWriter &) = delete;

private:
    sqlite3 *db_ = nullptr;
};

inline const BrokenPlantFile kTruncatedPlantFile{"Truncated",
    [](const QString &copy) {
        // Past the first pages, the schema's among them.
        (void)QFile(copy).resize(10000);
        return std::shared_ptr<void>();
    },
    1578, "danificado"};

inline const BrokenPlantFile kNotADatabase{"NotADatabase",
    [](const QString &copy) {
        QFile f(copy);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QByteArray(8192, 'x'));
        return std::shared_ptr<void>();
    },
    1578, "danificado"};

inline const BrokenPlantFile kPlantFileLockedByAWriter{"LockedByAWriter",
    [](const QString &copy) { return std::shared_ptr<void>(std::make_shared<PlantFileWriter>(copy)); }, 54,
    "bloqueado"};

}  // namespace testutil
