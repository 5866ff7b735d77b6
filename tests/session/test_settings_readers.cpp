// The one reader of settings texts, the reader of private files, and company
// codes: the rules every tool and the plug-in share.
#include "session/Company.h"
#include "session/ConnectionSettings.h"
#include "session/InputError.h"
#include "session/PrivateFile.h"
#include "session/SettingsText.h"

#include "db/connection_params.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using session::ConnectionSettings;
using session::InputError;

TEST(SettingsText, LinesNamesAndValues)
{
    EXPECT_EQ(session::SettingsText(QStringLiteral("a\rb\nc\r\nd\n\re")).lines(),
        (QStringList{"a", "b", "c", "d", "", "e"}));
    EXPECT_EQ(session::SettingsText(QStringLiteral("a\r\n")).lines(), QStringList{"a"});
    const session::SettingsText text(QStringLiteral("x\nNome=v=w\nNOME=segunda\n nome=branco\nvazio="));
    EXPECT_EQ(text.value(QStringLiteral("nome")), QStringLiteral("v=w"));
    EXPECT_EQ(text.value(QStringLiteral(" NOME")), QStringLiteral("branco"));
    EXPECT_EQ(text.value(QStringLiteral("vazio")), QString());
    EXPECT_TRUE(text.value(QStringLiteral("x")).isEmpty());
}

// The table every tool reads alike (the tools' own test runs the same files
// through the plug-in, r20-sql and r20-host).
TEST(ConnectionSettings, TheHostsSettingsTable)
{
    struct Case {
        const char *name;
        QByteArray text;
        ConnectionSettings expected;
    };
    const Case cases[] = {
        {"plain", "SERVER NAME=s\nUSER NAME=u\nPASSWORD=p\nDEFAULT COMPANY=2\n", {"s", "u", "p", "2"}},
        {"CR LF and CR", "SERVER NAME=s\r\nUSER NAME=u\rPASSWORD=p\r\nDEFAULT COMPANY=2",
            {"s", "u", "p", "2"}},
        {"keys in any case", "server name=s\nUser Name=u\npassword=p\ndefault COMPANY=2",
            {"s", "u", "p", "2"}},
        {"first occurrence counts", "SERVER NAME=s\nSERVER NAME=t\nDEFAULT COMPANY=2\ndefault company=3",
            {"s", "", "", "2"}},
        {"blanks belong to names and values",
            "SERVER NAME = s\nUSER NAME= u \n PASSWORD=p\nDEFAULT COMPANY =2", {"", " u ", "", ""}},
        {"missing company", "SERVER NAME=s\nUSER NAME=u\nPASSWORD=p", {"s", "u", "p", ""}},
        {"a password holding = arrives whole", "PASSWORD=a=b==c", {"", "", "a=b==c", ""}},
        {"other lines are ignored", "[conexao]\n# PASSWORD=x\nSERVIDOR=x\n\nPASSWORD=p", {"", "", "p", ""}},
        {"empty", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ConnectionSettings s = ConnectionSettings::fromHostText(c.text.constData());
        EXPECT_EQ(s.serverName, c.expected.serverName);
        EXPECT_EQ(s.userName, c.expected.userName);
        EXPECT_EQ(s.password, c.expected.password);
        EXPECT_EQ(s.defaultCompany, c.expected.defaultCompany);
    }
    EXPECT_TRUE(ConnectionSettings::fromHostText(nullptr).serverName.isEmpty());
}

TEST(ConnectionSettings, AppliedToTheConnectionParameters)
{
    db::ConnectionParams p;
    p.set(db::ConnectionParams::DriverID, QStringLiteral("Ora"));
    ConnectionSettings{"s", "u", "p=q", "7"}.applyTo(p);
    EXPECT_EQ(p.value(QStringLiteral("database")), QStringLiteral("s"));
    EXPECT_EQ(p.value(QStringLiteral("user_name")), QStringLiteral("u"));
    EXPECT_EQ(p.value(QStringLiteral("password")), QStringLiteral("p=q"));
    EXPECT_EQ(p.value(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("7"));
    ConnectionSettings{"s", "u", "p", ""}.applyTo(p);
    EXPECT_FALSE(p.contains(QStringLiteral("DEFAULT COMPANY")));
    EXPECT_EQ(p.value(db::ConnectionParams::DriverID), QStringLiteral("Ora"));
}

class PrivateFiles : public ::testing::Test {
protected:
    QString file(const QByteArray &content, mode_t mode, const QString &name = QStringLiteral("s.txt"))
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }
    // The refusal's message; it never holds the file's content.
    QString refusal(const QString &path)
    {
        try {
            session::readPrivateFile(path);
        } catch (const InputError &e) {
            EXPECT_FALSE(e.message().contains(QStringLiteral("SEGREDO")));
            return e.message();
        }
        ADD_FAILURE() << "read " << path.toStdString();
        return {};
    }
    QTemporaryDir dir_;
};

TEST_F(PrivateFiles, AnOwnerOnlyFileIsRead)
{
    EXPECT_EQ(session::readPrivateFile(file("PASSWORD=SEGREDO\n", 0600)), QByteArray("PASSWORD=SEGREDO\n"));
    EXPECT_EQ(session::readPrivateFile(file("x", 0400)), QByteArray("x"));
    const QString path = file("SERVER NAME=s\r\nDEFAULT COMPANY=4\r\n", 0600);
    EXPECT_EQ(ConnectionSettings::fromFile(path).defaultCompany, QStringLiteral("4"));
}

TEST_F(PrivateFiles, HostileAndCarelessFilesAreRefusedAtOnce)
{
    const QString target = file("PASSWORD=SEGREDO\n", 0600, QStringLiteral("alvo.txt"));
    const QString link = dir_.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(target, link));
    const QString fifo = dir_.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = file("", 0600, QStringLiteral("huge.txt"));
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), 200LL * 1024 * 1024), 0);  // sparse
    const QString justOver
        = file(QByteArray(session::kPrivateFileMaxBytes + 1, 'x'), 0600, QStringLiteral("over.txt"));

    struct Case {
        const char *name;
        QString path;
        const char *says;
    };
    const Case cases[] = {
        {"symbolic link", link, "link simbólico"},
        {"group may read", file("PASSWORD=SEGREDO\n", 0640, QStringLiteral("g.txt")), "chmod 600"},
        {"others may read", file("PASSWORD=SEGREDO\n", 0604, QStringLiteral("o.txt")), "chmod 600"},
        {"group may write", file("PASSWORD=SEGREDO\n", 0620, QStringLiteral("w.txt")), "chmod 600"},
        {"FIFO", fifo, "não é um arquivo comum"},
        {"device", QStringLiteral("/dev/zero"), "não é um arquivo comum"},
        {"folder", dir_.path(), "não é um arquivo comum"},
        {"huge file", huge, "grande demais"},
        {"just past the limit", justOver, "grande demais"},
        {"missing", dir_.filePath(QStringLiteral("nao-existe.txt")), "não foi encontrado"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        clock.start();
        const QString message = refusal(c.path);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
        EXPECT_TRUE(message.contains(c.path)) << message.toStdString();
        EXPECT_LT(clock.elapsed(), 5000);  // refused at once, not after waiting or reading
    }
}

TEST(Company, CodesOutside32BitsAreRefused)
{
    EXPECT_EQ(session::checkedCompany(5), 5);
    EXPECT_EQ(session::checkedCompany(-2147483648.0), -2147483648.0);
    EXPECT_EQ(session::checkedCompany(2147483647.0), 2147483647.0);
    struct Case {
        double value;
        const char *says;
    };
    const Case cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "não é um número"},
        {std::numeric_limits<double>::infinity(), "infinito"},
        {-std::numeric_limits<double>::infinity(), "infinito"},
        {2147483648.0, "2147483648"},
        {-2147483649.0, "fora do intervalo"},
        {1e300, "fora do intervalo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        try {
            session::checkedCompany(c.value);
            ADD_FAILURE() << "accepted";
        } catch (const InputError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.message().toStdString();
        }
    }
}

TEST(Company, DefaultCompanyText)
{
    EXPECT_EQ(session::companyFromText(QStringLiteral("12")), 12.0);
    EXPECT_EQ(session::companyFromText(QString()), 0.0);
    EXPECT_EQ(session::companyFromText(QStringLiteral("doze")), 0.0);
    EXPECT_EQ(session::companyFromText(QStringLiteral("nan")), 0.0);
    EXPECT_THROW(session::companyFromText(QStringLiteral("99999999999")), InputError);
}

}  // namespace
