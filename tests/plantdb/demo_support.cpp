#include "demo_support.h"

#include <gtest/gtest.h>

#include <QFile>

namespace demotest {

Db openReadOnly(const QString &path)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    EXPECT_EQ(rc, SQLITE_OK) << path.toStdString();
    return Db(db);
}

Rows rows(sqlite3 *db, const std::string &sql)
{
    sqlite3_stmt *stmt = nullptr;
    Rows out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << "\n" << sql;
        return out;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto *t = sqlite3_column_text(stmt, i);
            row.emplace_back(t ? std::string(reinterpret_cast<const char *>(t), sqlite3_column_bytes(stmt, i))
                               : std::string("<null>"));
        }
        out.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        ADD_FAILURE() << sqlite3_errmsg(db) << "\n" << sql;
    sqlite3_finalize(stmt);
    return out;
}

long long count(sqlite3 *db, const std::string &sql)
{
    const Rows r = rows(db, sql);
    return r.empty() ? -1 : std::stoll(r[0][0]);
}

std::string dumpPlant(sqlite3 *db)
{
    std::string out;
    for (const auto &t : rows(db,
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'quelm%' ORDER BY name")) {
        out += "## " + t[0] + "\n";
        for (const auto &row : rows(db, "SELECT * FROM " + t[0] + " ORDER BY 1, 2")) {
            for (const auto &v : row)
                out += v + "|";
            out += "\n";
        }
    }
    return out;
}

QString settingValue(const QString &path, const QString &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray &line : file.readAll().split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0 && QString::fromUtf8(line.left(eq)).compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(line.mid(eq + 1));
    }
    return QString();
}

}  // namespace demotest
