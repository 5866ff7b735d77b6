// The SQL-functions extension is loaded from beside the binary that holds the
// ODBC driver, and from nowhere else: this program has none beside it, and a
// library planted where the build put the extension is never loaded.
#include "plantdb/demo/plant_creator.h"
#include "plantdb/plant_drivers.h"
#include "session/ConnectionSettings.h"
#include "session/U_Global_Library.h"

#include "db/db.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Puts the planted library at the build's path for the test's length, the
// extension built there set aside and put back after.
class Planted {
public:
    Planted(const QString &at, const QString &planted) : at_(at), aside_(at + QStringLiteral(".real"))
    {
        restore();  // a run stopped half-way left it aside
        ok_ = QFile::rename(at_, aside_) && QFile::copy(planted, at_);
    }
    ~Planted() { restore(); }
    bool ok() const { return ok_; }

private:
    void restore()
    {
        if (!QFile::exists(aside_))
            return;
        QFile::remove(at_);
        QFile::rename(aside_, at_);
    }
    QString at_;
    QString aside_;
    bool ok_ = false;
};

TEST(SqliteFunctionsPlace, OnlyBesideTheBinaryThatHoldsTheDriver)
{
    const QString beside = plantdb::sqliteFunctionsPath();
    EXPECT_EQ(QFileInfo(beside).absolutePath(),
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath());
    ASSERT_FALSE(QFile::exists(beside)) << beside.toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mark = dir.filePath(QStringLiteral("mark"));
    qputenv("R20_PLANTED_MARK", QFile::encodeName(mark));
    const Planted planted(QStringLiteral(R20_SQLITE_FUNCTIONS_BUILT), QStringLiteral(R20_PLANTED_EXTENSION));
    ASSERT_TRUE(planted.ok());

    plantdb::demo::CreateRequest request;
    request.directory = dir.path();
    request.demo = plantdb::demo::DemoOptions{plantdb::demo::DemoSize::Tiny, 3, QDate(2026, 3, 2)};
    const QString database = plantdb::demo::createPlant(request).databasePath;
    QFile conf(dir.filePath(QStringLiteral("r20.conf")));
    ASSERT_TRUE(conf.open(QIODevice::Append) && conf.write("SQL DIALECT=sqlite\n") > 0);
    conf.close();
    qputenv("R20_CONFIG", QFile::encodeName(conf.fileName()));
    session::ConnectionSettings settings
        = session::ConnectionSettings::fromFile(dir.filePath(QStringLiteral("connection.txt")));
    settings.serverName
        = QStringLiteral("odbc:Driver=%1;Database=%2").arg(QStringLiteral(R20_SQLITEODBC_DRIVER), database);

    plantdb::registerPlantDrivers();
    TGlobal_Library library;
    settings.applyTo(library.DBXConnection.params());
    try {
        library.DBXConnection.open();
        ADD_FAILURE() << "connected without the extension beside the program";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("não foi encontrada"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(beside))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(mark)) << "the planted library was loaded";
}

}  // namespace
