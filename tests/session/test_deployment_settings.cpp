/*
 * Tests how DeploymentSettings finds the role password and the SQL dialect: from the file named by
 * R20_CONFIG, from R20_ROLE_PASSWORD, or from the default file under XDG_CONFIG_HOME. Also tests
 * how roleStatement turns a password into the SET ROLE statement. The Ambiente fixture saves those
 * three variables. It starts each test with R20_CONFIG unset, the password variable empty and
 * XDG_CONFIG_HOME pointing inside its temporary folder, and restores the variables afterwards. Its
 * helpers write a file with chosen permission bits and capture the InputError that rolePassword
 * throws, checking that the message never holds the secret.
 */
#include "session/ConnectionSettings.h"
#include "session/DeploymentSettings.h"
#include "session/RoleStatement.h"

#include "db/connection_params.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using session::DeploymentSettings;
using session::InputError;

namespace {

// 29 characters with only capital letters and digits, so roleStatement writes it unquoted and
// stays under the 31-character length it refuses.
const QString kSegredo = QStringLiteral("SEGREDO29CARACTERESABCDEF1234");

class Ambiente : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TearDown treats a null saved value as a variable that was unset and unsets it again.
        salvo_ = {qgetenv("R20_CONFIG"), qgetenv("R20_ROLE_PASSWORD"), qgetenv("XDG_CONFIG_HOME")};
        qunsetenv("R20_CONFIG");
        qputenv("R20_ROLE_PASSWORD", QByteArray());  // set empty: no password, none kept
        // The default-file lookup then lands inside this test's folder and never in the real user
        // configuration.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/xdg")));
    }
    void TearDown() override
    {
        const char *nomes[] = {"R20_CONFIG", "R20_ROLE_PASSWORD", "XDG_CONFIG_HOME"};
        for (int i = 0; i < 3; ++i) {
            if (salvo_[i].isNull())
                qunsetenv(nomes[i]);
            else
                qputenv(nomes[i], salvo_[i]);
        }
    }
    // Writes or overwrites the file, then sets its mode with chmod after writing, so the bits come
    // from the caller and not from the umask.
    QString arquivo(const QByteArray &conteudo, mode_t modo, const QString &nome = QStringLiteral("r20.conf"))
    {
        const QString path = dir_.path() + u'/' + nome;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
        f.close();
        ::chmod(QFile::encodeName(path).constData(), modo);
        return path;
    }
    // The error's message, which must never hold the secret.
    QString erro()
    {
        try {
            // Expected to throw; the message is returned for the test to inspect.
            DeploymentSettings::rolePassword();
        } catch (const InputError &e) {
            EXPECT_FALSE(e.message().contains(kSegredo));
            return e.message();
        }
        // Reached only when rolePassword returned normally.
        ADD_FAILURE() << "no error";
        return {};
    }
    QTemporaryDir dir_;
    QList<QByteArray> salvo_;
};

TEST_F(Ambiente, FileNamedByR20ConfigGivesThePassword)
{
    // A line that is not the setting, a lowercase key and a CRLF ending still yield exactly the
    // 29-character secret.
    qputenv("R20_CONFIG",
        QFile::encodeName(arquivo("# implantação\nrole password=" + kSegredo.toUtf8() + "\r\n", 0600)));
    qputenv("R20_ROLE_PASSWORD", "OUTRA");  // the named file comes first
    EXPECT_EQ(DeploymentSettings::rolePassword(), kSegredo);
}

TEST_F(Ambiente, FirstOccurrenceCounts)
{
    // Mode 0400 (read-only for the owner) is accepted, and when the key appears twice the first
    // value wins.
    qputenv("R20_CONFIG",
        QFile::encodeName(arquivo("ROLE PASSWORD=" + kSegredo.toUtf8() + "\nROLE PASSWORD=OUTRA\n", 0400)));
    EXPECT_EQ(DeploymentSettings::rolePassword(), kSegredo);
}

TEST_F(Ambiente, LooseOrMissingFilesAreRefused)
{
    struct Caso {
        const char *nome;
        mode_t modo;
        const char *trecho;
    };
    // 0640 lets the group read, 0604 lets others read and 0620 lets the group write; each is
    // refused with a message containing "recusado".
    const Caso casos[] = {
        {"legivel pelo grupo", 0640, "recusado"},
        {"legivel por todos", 0604, "recusado"},
        {"gravavel pelo grupo", 0620, "recusado"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        qputenv(
            "R20_CONFIG", QFile::encodeName(arquivo("ROLE PASSWORD=" + kSegredo.toUtf8() + "\n", c.modo)));
        EXPECT_TRUE(erro().contains(QString::fromUtf8(c.trecho)));
    }
    qputenv("R20_CONFIG", QFile::encodeName(dir_.path() + QStringLiteral("/nao-existe.conf")));
    // A missing file is reported by its name.
    EXPECT_TRUE(erro().contains(QStringLiteral("nao-existe.conf")));

    // A link is not followed: what is checked must be what is read.
    const QString alvo
        = arquivo("ROLE PASSWORD=" + kSegredo.toUtf8() + "\n", 0600, QStringLiteral("alvo.conf"));
    const QString link = dir_.path() + QStringLiteral("/link.conf");
    // QFile::link makes a symbolic link on Unix; the target itself has mode 0600, so only the link
    // causes the refusal.
    ASSERT_TRUE(QFile::link(alvo, link));
    qputenv("R20_CONFIG", QFile::encodeName(link));
    EXPECT_FALSE(erro().isEmpty());
}

TEST_F(Ambiente, FileWithoutTheKeyIsAnError)
{
    // With a space before '=' the line does not count as the key, so the file lacks it and the
    // error names "ROLE PASSWORD".
    qputenv("R20_CONFIG", QFile::encodeName(arquivo("ROLE PASSWORD =" + kSegredo.toUtf8() + "\n", 0600)));
    EXPECT_TRUE(erro().contains(QStringLiteral("ROLE PASSWORD")));
}

// The environment is the host's: the secret is read and left there, as often
// as asked; a child process is given an environment without it.
TEST_F(Ambiente, TheEnvironmentsPasswordStaysAndNoChildGetsIt)
{
    qputenv("R20_ROLE_PASSWORD", kSegredo.toUtf8());
    qputenv("R20_OUTRA", "fica");
    EXPECT_EQ(DeploymentSettings::rolePassword(), kSegredo);
    EXPECT_EQ(qgetenv("R20_ROLE_PASSWORD"), kSegredo.toUtf8());
    EXPECT_EQ(DeploymentSettings::rolePassword(), kSegredo);
    // Only the password variable is removed from the child's copy; other R20_ variables pass
    // through.
    const QProcessEnvironment child = DeploymentSettings::childEnvironment();
    EXPECT_FALSE(child.contains(QStringLiteral("R20_ROLE_PASSWORD")));
    EXPECT_EQ(child.value(QStringLiteral("R20_OUTRA")), QStringLiteral("fica"));
    // TearDown restores only its three variables, so this one is cleaned up here.
    qunsetenv("R20_OUTRA");
}

TEST_F(Ambiente, WithoutTheEnvironmentTheDefaultFile)
{
    // With neither R20_CONFIG, a password in the environment, nor a default file, the error points
    // the user at R20_CONFIG.
    EXPECT_TRUE(erro().contains(QStringLiteral("R20_CONFIG")));

    ASSERT_TRUE(QDir().mkpath(dir_.path() + QStringLiteral("/xdg/r20")));
    arquivo("ROLE PASSWORD=" + kSegredo.toUtf8() + "\n", 0600, QStringLiteral("xdg/r20/r20.conf"));
    // The default file is $XDG_CONFIG_HOME/r20/r20.conf.
    EXPECT_EQ(DeploymentSettings::defaultFilePath(), dir_.path() + QStringLiteral("/xdg/r20/r20.conf"));
    EXPECT_EQ(DeploymentSettings::rolePassword(), kSegredo);
}

TEST_F(Ambiente, OdbcServerTakesTheDeploymentsDialect)
{
    qputenv("R20_CONFIG",
        QFile::encodeName(arquivo("ROLE PASSWORD=" + kSegredo.toUtf8() + "\nSQL DIALECT= oracle \n", 0600)));
    // The value " oracle " is trimmed to "oracle".
    EXPECT_EQ(DeploymentSettings::sqlDialect(), QStringLiteral("oracle"));
    db::ConnectionParams p;
    // The same params object is reused on purpose, so the next call must actively remove the
    // dialect that this call stored.
    session::ConnectionSettings{"odbc:DSN=planta", "u", "p", "1"}.applyTo(p);
    EXPECT_EQ(p.value(db::ConnectionParams::SqlDialect), QStringLiteral("oracle"));
    // A plant folder has no dialect to choose, and leaves none behind.
    session::ConnectionSettings{"/srv/planta", "u", "p", "1"}.applyTo(p);
    EXPECT_FALSE(p.contains(db::ConnectionParams::SqlDialect));
    // No file: the driver's default.
    qunsetenv("R20_CONFIG");
    EXPECT_EQ(DeploymentSettings::sqlDialect(), QString());
}

TEST(RoleStatement, PlainPasswordFollowsTheStatementDirectly)
{
    // A plain 29-character password follows IDENTIFIED BY with no quotes.
    EXPECT_EQ(
        session::roleStatement(kSegredo), QStringLiteral("SET ROLE QUELM_USER IDENTIFIED BY ") + kSegredo);
}

TEST(RoleStatement, OtherPasswordsAreQuotedOrRefusedWithoutShowingThem)
{
    // A leading digit or punctuation makes the password quoted, as in "9ABC" and "X; DROP TABLE
    // Y".
    EXPECT_EQ(session::roleStatement(QStringLiteral("9ABC")),
        QStringLiteral("SET ROLE QUELM_USER IDENTIFIED BY \"9ABC\""));
    EXPECT_EQ(session::roleStatement(QStringLiteral("X; DROP TABLE Y")),
        QStringLiteral("SET ROLE QUELM_USER IDENTIFIED BY \"X; DROP TABLE Y\""));
    // Refused: empty, containing a double quote, containing a newline, and 31 characters long.
    const QString recusadas[] = {
        QString(), QStringLiteral("X\" ; DELETE QUELM.CLAUSULA_IN; --"), QStringLiteral("LINHA\nNOVA"),
        QStringLiteral("A234567890123456789012345678901"),  // 31 characters
    };
    for (const QString &senha : recusadas) {
        try {
            session::roleStatement(senha);
            ADD_FAILURE() << "accepted";
        } catch (const InputError &e) {
            // Every string contains the empty string, so the "not shown" check is skipped for it.
            if (!senha.isEmpty()) {
                EXPECT_FALSE(e.message().contains(senha));
            }
            EXPECT_TRUE(e.message().contains(QStringLiteral("ROLE PASSWORD")));
        }
    }
}

}  // namespace
