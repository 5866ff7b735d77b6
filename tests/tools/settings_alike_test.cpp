// The plug-in, r20-sql and r20-host read the same settings the same way: one
// reader of the host's connection settings, one of ROLE PASSWORD, one session
// set-up. Each file of the table goes through all three, which must agree on
// the company made current, or fail with the same message.
#include "ChildProcess.h"
#include "PlantaTeste.h"
#include "PluginCarregado.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A company ("1") or an error message, as one tool saw the file.
struct Outcome {
    // Only one of the two fields is meant to be set; equality compares both, so a tool that
    // reports a company never matches one that fails.
    QString company;
    QString error;
    bool operator==(const Outcome &o) const { return company == o.company && error == o.error; }
};

// Lets EXPECT_EQ print an Outcome on failure; an empty error is printed as "company N", even when
// the company is empty too.
std::ostream &operator<<(std::ostream &out, const Outcome &o)
{
    return out << (o.error.isEmpty() ? "company " + o.company.toStdString()
                                     : "error: " + o.error.toStdString());
}

// Runs the program with QT_QPA_PLATFORM=offscreen, returns its standard output and hands back the
// exit code and the trimmed standard error through the two pointers, which must not be null.
QString run(const QString &program, const QStringList &args, int *exitCode, QString *err)
{
    testutil::ChildProcess p(program, args);
    const testutil::ChildResult r
        = p.set(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")).run();
    *exitCode = r.exitCode;
    *err = r.err.trimmed();
    return r.out;
}

Outcome bySql(const QString &settings)
{
    int code = 0;
    QString err;
    const QString out = run(QStringLiteral(R20_SQL_BIN),
        {QStringLiteral("--settings"), settings,
            QStringLiteral("select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual")},
        &code, &err);
    // The "r20-sql: " prefix is removed so the message can equal the plug-in's bare UltimoErro
    // text.
    if (code != 0)
        return {{}, err.remove(QStringLiteral("r20-sql: "))};
    // The company is the second line of the output: "EMPRESA\n2\n" gives "2".
    return {out.section(u'\n', 1, 1), {}};
}

Outcome byHost(const QString &settings)
{
    int code = 0;
    QString err;
    const QString out = run(QStringLiteral(R20_HOST_BIN), {settings}, &code, &err);
    // The regular expression strips "r20-host: " and an optional "DBSyncXE: " after it, leaving
    // the same text the plug-in reports.
    if (code != 0)
        return {{}, err.remove(QRegularExpression(QStringLiteral("^r20-host: (DBSyncXE: )?")))};
    // The pattern allows a leading minus; with no match, captured(1) is empty and the outcome then
    // differs from the plug-in's.
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("Empresa atual: (-?\\d+)")).match(out);
    return {m.captured(1), {}};
}

// The host's part done here: the file's bytes handed to DBSyncXE.
Outcome byPlugin(const QByteArray &text)
{
    PluginCarregado plugin;
    Outcome o;
    // The bytes go to DBSyncXE as they are; any result other than R20_OK takes its message from
    // UltimoErro.
    if (plugin.DBSyncXE(0, 0, text.constData()) != R20_OK) {
        o.error = QString::fromUtf8(plugin.UltimoErro());
    } else {
        int32_t company = -1;
        // A company is reported only if EmpresaAtualFn succeeds; otherwise its error is kept, so
        // the initial -1 is never shown.
        if (plugin.EmpresaAtualFn(&company) == R20_OK)
            o.company = QString::number(company);
        else
            o.error = QString::fromUtf8(plugin.UltimoErro());
    }
    // LibExit runs on both paths, after the outcome has been read.
    plugin.LibExit();
    return o;
}

class SettingsAlike : public ::testing::Test {
protected:
    void SetUp() override { PlantaTeste::compartilhada().usaConfiguracao(); }
    // Truncates any earlier file of that name, then sets the mode; the default 0600 is the one the
    // tools accept, and a test passes 0640 to get a file they refuse.
    QString write(const QString &name, const QByteArray &content, mode_t mode = 0600)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }
    // Joins key and value with "=" and nothing else, e.g. line("USER NAME", "ADMIN") gives "USER
    // NAME=ADMIN"; the cases add blanks by hand.
    QByteArray line(const char *key, const QString &value) { return key + QByteArray("=") + value.toUtf8(); }
    QTemporaryDir dir_;
};

TEST_F(SettingsAlike, TheSameFileMeansTheSameToThePluginR20SqlAndR20Host)
{
    const PlantaTeste &p = PlantaTeste::compartilhada();
    const QByteArray server = line("SERVER NAME", p.banco()), user = line("USER NAME", p.usuario()),
                     password = line("PASSWORD", p.senha());
    struct Case {
        const char *name;
        QByteArray text;
        const char *company;  // nullptr: all three fail alike
    };
    // Where the company key is absent or left unset by a blank before "=", all three are expected
    // to report "0".
    const Case cases[] = {
        {"as the plant writes it", p.textoConexao(), "1"},
        {"CR LF lines", QList<QByteArray>{server, user, password, "DEFAULT COMPANY=2"}.join("\r\n"), "2"},
        {"CR lines", QList<QByteArray>{server, user, password, "DEFAULT COMPANY=2"}.join("\r"), "2"},
        {"keys in lower case",
            QList<QByteArray>{line("server name", p.banco()), line("user name", p.usuario()),
                line("password", p.senha()), "default company=2"}
                .join("\n"),
            "2"},
        {"duplicate keys: the first counts",
            QList<QByteArray>{
                server, user, password, "DEFAULT COMPANY=2", "DEFAULT COMPANY=5", "PASSWORD=errada"}
                .join("\n"),
            "2"},
        {"a blank before = leaves the key unset",
            QList<QByteArray>{server, user, password, "DEFAULT COMPANY =2"}.join("\n"), "0"},
        {"blanks around the value",
            QList<QByteArray>{server, user, password, "DEFAULT COMPANY= 2 "}.join("\n"), "2"},
        {"missing company", QList<QByteArray>{server, user, password}.join("\n"), "0"},
        {"a blank after the password is part of it",
            QList<QByteArray>{server, user, password + ' ', "DEFAULT COMPANY=2"}.join("\n"), nullptr},
        {"no server", QList<QByteArray>{user, password, "DEFAULT COMPANY=2"}.join("\n"), nullptr},
    };
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives each case its own file, connection1.txt, connection2.txt and so on.
        const QString file = write(QStringLiteral("connection%1.txt").arg(++i), c.text);
        // The plug-in's outcome is the reference: r20-sql and r20-host must equal it, and only
        // then is it checked against the expected company.
        const Outcome plugin = byPlugin(c.text);
        EXPECT_EQ(bySql(file), plugin);
        EXPECT_EQ(byHost(file), plugin);
        if (c.company)
            EXPECT_EQ(plugin, (Outcome{QString::fromUtf8(c.company), {}}));
        else
            EXPECT_FALSE(plugin.error.isEmpty());
        // Whatever happens, the password from the plant must not appear in the message.
        EXPECT_FALSE(plugin.error.contains(p.senha())) << plugin.error.toStdString();
    }
}

TEST_F(SettingsAlike, UnsafeSettingsFilesAreRefusedByEveryTool)
{
    // Same content, two ways to be refused: link.txt is a symbolic link to a 0600 file, and
    // open.txt is a regular file with mode 0640.
    const QString safe = write(QStringLiteral("connection.txt"), PlantaTeste::compartilhada().textoConexao());
    const QString link = dir_.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(safe, link));
    const QString open = write(QStringLiteral("open.txt"), PlantaTeste::compartilhada().textoConexao(), 0640);
    for (const QString &file : {link, open}) {
        SCOPED_TRACE(file.toStdString());
        const Outcome sql = bySql(file), host = byHost(file);
        EXPECT_FALSE(sql.error.isEmpty());
        EXPECT_EQ(sql, host);
    }
    // The wording is checked on r20-sql only; the loop has already required r20-host to give the
    // same outcome.
    EXPECT_TRUE(bySql(link).error.contains(QStringLiteral("link simbólico")));
    EXPECT_TRUE(bySql(open).error.contains(QStringLiteral("chmod 600")));
}

TEST_F(SettingsAlike, RolePasswordsThatCannotBeUsedFailAlikeAndNeverShow)
{
    const QString settings
        = write(QStringLiteral("connection.txt"), PlantaTeste::compartilhada().textoConexao());
    // The plug-in gets these bytes directly, while the tools read the same content from the file
    // written above.
    const QByteArray text = PlantaTeste::compartilhada().textoConexao();
    struct Case {
        const char *name;
        QByteArray password;
        const char *says;
    };
    // Every password holds SEGREDO, so the last check can tell whether any part of it was echoed
    // in a message.
    const Case cases[] = {
        {"a double quote", "SEGREDO\"ASPAS", "aspas duplas"},
        {"a single quote", "SEGREDO'ASPAS", "ORA-01979"},
        {"a blank", "SEGREDO COM BRANCO", "ORA-01979"},
        {"a control character",
            "SEGREDO\x01"
            "CONTROLE",
            "caracteres de controle"},
        {"31 bytes", "SEGREDO7890123456789012345678901", "longa demais"},
    };
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString conf
            = write(QStringLiteral("r20-%1.conf").arg(++i), "ROLE PASSWORD=" + c.password + "\n");
        // Set in this process's environment before all three runs of the case, pointing them at
        // that case's ROLE PASSWORD file; the value stays set after the loop ends.
        qputenv("R20_CONFIG", QFile::encodeName(conf));
        const Outcome plugin = byPlugin(text);
        const Outcome sql = bySql(settings);
        const Outcome host = byHost(settings);
        EXPECT_EQ(sql, plugin);
        EXPECT_EQ(host, plugin);
        EXPECT_TRUE(plugin.error.contains(QString::fromUtf8(c.says))) << plugin.error.toStdString();
        // The check runs on the UTF-8 bytes of each message, for the plug-in and both tools.
        for (const Outcome &o : {plugin, sql, host})
            EXPECT_FALSE(o.error.toUtf8().contains("SEGREDO")) << o.error.toStdString();
    }
}

}  // namespace
