// The host's connection settings and the ROLE PASSWORD reader.
#include "plantdb/host_settings.h"
#include "plantdb/role_password.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(ServerSettings, HostSettingsKeepValuesWholeAndMapToConnectionParameters)
{
    // Keys are matched without regard to case, and CRLF line ends are accepted. The value is split
    // at the first '=' only, keeping " a=b " with its spaces. OTHER is not a known key and does
    // not appear in the parameters.
    const auto s = plantdb::HostSettings::fromText(
        "server name=/srv/plant.db\r\nUSER NAME=ana\nPASSWORD= a=b \nDEFAULT COMPANY=12\nOTHER=x\n");
    EXPECT_EQ(s.serverName, "/srv/plant.db");
    EXPECT_EQ(s.password, " a=b ");
    const db::ConnectionParams p = s.toConnectionParams();
    // The names come in a fixed order, while value() finds them without regard to case.
    EXPECT_EQ(p.names(), (QStringList{"DriverID", "Database", "User_Name", "Password", "DEFAULT COMPANY"}));
    EXPECT_EQ(p.value("driverid"), "Ora");
    EXPECT_EQ(p.value("password"), " a=b ");
    EXPECT_EQ(p.value("default company"), "12");
    // An empty company is no parameter at all.
    EXPECT_FALSE(plantdb::HostSettings::fromText("DEFAULT COMPANY=\n").toConnectionParams().contains("DEFAULT COMPANY"));
    // A settings file that cannot be read throws, rather than giving empty settings.
    EXPECT_THROW(plantdb::HostSettings::fromFile("/nonexistent/connection.txt"), std::runtime_error);
}

TEST(ServerSettings, RolePasswordFileMustBeTheOwnersAlone)
{
    QTemporaryDir dir;
    // Writes the text, closes the file and then sets its mode, so the mode is the one the reader
    // sees.
    auto write = [&](const char *name, const QByteArray &text, int mode) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        ::chmod(path.toUtf8().constData(), mode);
        return path;
    };
    // The # line is skipped, and everything after the first '=' is the password, so AB=CD is kept
    // whole.
    EXPECT_EQ(plantdb::RolePassword::fromFile(write("ok.conf", "# r20\nROLE PASSWORD=AB=CD\n", 0600)), "AB=CD");
    // Owner read-only, 0400, is accepted as well.
    EXPECT_EQ(plantdb::RolePassword::fromFile(write("ro.conf", "role password=XYZ\n", 0400)), "XYZ");
    struct Case {
        const char *label;
        QString path;
        const char *message;
    };
    // Any read bit for group or others makes the file refused; the message suggests chmod 600.
    const Case cases[] = {
        {"group may read", write("g.conf", "ROLE PASSWORD=X\n", 0640), "chmod 600"},
        {"others may read", write("o.conf", "ROLE PASSWORD=X\n", 0604), "chmod 600"},
        {"no key", write("nokey.conf", "OTHER=X\n", 0600), "não define ROLE PASSWORD"},
        {"empty value", write("empty.conf", "ROLE PASSWORD=\n", 0600), "não define ROLE PASSWORD"},
        {"missing", dir.filePath("none.conf"), "não encontrado"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        try {
            plantdb::RolePassword::fromFile(c.path);
            ADD_FAILURE() << "accepted";
        } catch (const plantdb::RolePasswordError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.message))) << e.what();
            // No error message may echo the password value itself.
            EXPECT_FALSE(QString::fromUtf8(e.what()).contains("=X"));
        }
    }
}

TEST(ServerSettings, AnExplicitFileWinsOverTheVariable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("r20.conf");
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("ROLE PASSWORD=FROMFILE\n");
    }
    ::chmod(path.toUtf8().constData(), 0600);
    // With R20_CONFIG naming a file, the file's value wins over R20_ROLE_PASSWORD.
    qputenv("R20_ROLE_PASSWORD", "FROMENV");
    qputenv("R20_CONFIG", path.toUtf8());
    EXPECT_EQ(plantdb::RolePassword::load(), "FROMFILE");
    qunsetenv("R20_CONFIG");
    EXPECT_EQ(plantdb::RolePassword::load(), "FROMENV");
    // Both variables are cleared, so later tests in the process do not inherit them.
    qunsetenv("R20_ROLE_PASSWORD");
}
