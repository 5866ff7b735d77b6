// r20-sql: its command line, CSV output, and the whole tool against a demo plant.
#include "ChildProcess.h"
#include "csv_output.h"
#include "ExpectOra.h"
#include "sql_command_line.h"

#include "report/csv.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using db::TaggedValue;

TEST(R20Sql, ParameterValuesAreTypedByTheirForm)
{
    // Each form is checked in turn. A whole number that fits 32 bits becomes Int32. "5000000000"
    // is above 2147483647, so it becomes Int64. A comma or a dot marks a Float64. A day/month/year
    // date, with an optional time, becomes a DateTime, but an impossible date such as 31/02 stays
    // text. NULL is null. Quotes make text, and inside them each doubled quote is one quote:
    // "'a''''b'" gives a''b. An empty argument is empty text, not null.
    const std::pair<const char *, TaggedValue> cases[] = {
        {"12", TaggedValue::fromInt32(12)},
        {"-7", TaggedValue::fromInt32(-7)},
        {"5000000000", TaggedValue::fromInt64(5000000000LL)},
        {"12.5", TaggedValue::fromFloat64(12.5)},
        {"12,5", TaggedValue::fromFloat64(12.5)},
        {"15/12/2026", TaggedValue::fromDateTime(QDateTime(QDate(2026, 12, 15), QTime(0, 0)))},
        {"15/12/2026 08:30:00", TaggedValue::fromDateTime(QDateTime(QDate(2026, 12, 15), QTime(8, 30)))},
        {"31/02/2026", TaggedValue::fromText("31/02/2026")},
        {"NULL", TaggedValue::null()},
        {"'12'", TaggedValue::fromText("12")},
        {"'it''s'", TaggedValue::fromText("it's")},
        {"''''", TaggedValue::fromText("'")},
        {"'a''''b'", TaggedValue::fromText("a''b")},
        {"''", TaggedValue::fromText("")},
        {"MI", TaggedValue::fromText("MI")},
        {"a=b", TaggedValue::fromText("a=b")},
        {"", TaggedValue::fromText("")},
    };
    // The case text is streamed after the check so a failure names the form that was mistyped.
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(r20sql::valueByForm(text), expected) << text;
}

// A --param value is split at its first '=' only, and a leading ':' on the name is dropped. So
// "--param=:Sigla=x=y" gives the name Sigla and the text "x=y", typed by the same rules as
// valueByForm.
TEST(R20Sql, CommandLine)
{
    const auto c = r20sql::parseArguments(
        {"--settings", "conn.txt", "--param", "EMP=1", "--param=:Sigla=x=y", "select 1 from dual"});
    EXPECT_EQ(c.settingsPath, "conn.txt");
    ASSERT_EQ(c.params.size(), 2);
    EXPECT_EQ(c.params[0].first, "EMP");
    EXPECT_EQ(c.params[1].first, "Sigla");
    EXPECT_EQ(c.params[1].second, TaggedValue::fromText("x=y"));
    EXPECT_EQ(c.statement, "select 1 from dual");
    // --translate is the one accepted form here without --settings, since it reaches no database.
    EXPECT_TRUE(r20sql::parseArguments({"--translate", "select 1 from dual"}).translate);
    // What follows a lone -- is the statement, even a "-- comment" line.
    EXPECT_EQ(
        r20sql::parseArguments({"--settings", "c.txt", "--", "-- linhas\nselect 1 from dual"}).statement,
        "-- linhas\nselect 1 from dual");
    EXPECT_TRUE(r20sql::parseArguments({"--help"}).help);
    // Each entry must throw UsageError. The "--bogus" and the "select", "1" entries share a source
    // line but are two separate cases.
    const QStringList bad[] = {
        {"select 1 from dual"},                         // no settings
        {"--settings", "c.txt"},                        // no statement
        {"--settings"},                                 // no file
        {"--settings", "c.txt", "--param", "=1", "x"},  // nameless parameter
        {"--settings", "c.txt", "--bogus", "x"}, {"--settings", "c.txt", "select", "1"},  // two statements
        {"--settings", "c.txt", "-- comentário"},  // an option, without the lone --
    };
    for (const QStringList &args : bad)
        EXPECT_THROW(r20sql::parseArguments(args), r20sql::UsageError) << args.join(' ').toStdString();
    // The messages are in Portuguese: Qt's own, through Qt's translation.
    const std::pair<QStringList, const char *> said[] = {
        {{"--settings", "c.txt", "--bogus", "x"},
            "Opção desconhecida 'bogus'. (para uma instrução que começa com \"-\", use -- antes dela)"},
        {{"--settings"}, "Faltando valor após '--settings'."},
    };
    // The message is compared exactly with what(). ADD_FAILURE records a case that returned
    // without throwing and lets the loop go on to the next one.
    for (const auto &[args, message] : said) {
        try {
            r20sql::parseArguments(args);
            ADD_FAILURE() << "accepted: " << args.join(' ').toStdString();
        } catch (const r20sql::UsageError &e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

// A statement ends at a line holding only '/', with spaces around it allowed. CRLF comes back as
// LF, and a last statement without its slash still counts. A '/' inside a line is division, not an
// end. Empty statements between slashes are dropped, so "/\n\n/\n" yields none.
TEST(R20Sql, ScriptStatementsEndWithALoneSlash)
{
    const std::pair<const char *, QStringList> cases[] = {
        {"select 1 from dual\n/\nselect 2 from dual\n/\n", {"select 1 from dual", "select 2 from dual"}},
        {"select 1\r\nfrom dual\r\n  /  \r\nselect 2 from dual",
            {"select 1\nfrom dual", "select 2 from dual"}},
        {"select 10 / 2 from dual\n/", {"select 10 / 2 from dual"}},
        {"/\n\n/\n", {}},
        {"", {}},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(r20sql::splitScript(text), expected) << text;
    // --script fills scriptPath, and giving a statement on the command line as well is a usage
    // error.
    EXPECT_EQ(r20sql::parseArguments({"--settings", "c.txt", "--script", "s.sql"}).scriptPath, "s.sql");
    EXPECT_THROW(r20sql::parseArguments({"--settings", "c.txt", "--script", "s.sql", "select 1 from dual"}),
        r20sql::UsageError);
}

// bindAssignment yields nullopt for anything that is not an EXEC of a bind, including an EXEC of a
// procedure. For EXEC or EXECUTE :NAME := VALUE, the keyword's case is free and the spaces around
// := are optional. A trailing ';' is dropped, the name keeps its spelling, and a quoted value may
// itself hold := and ;.
TEST(R20Sql, ScriptBindAssignmentsTakeTheFormsOfParam)
{
    using Assigned = std::optional<std::pair<QString, TaggedValue>>;
    const std::pair<const char *, Assigned> cases[] = {
        {"EXEC :DADOS := 9001", std::pair{QStringLiteral("DADOS"), TaggedValue::fromInt32(9001)}},
        {"  exec :Chave:=4;", std::pair{QStringLiteral("Chave"), TaggedValue::fromInt32(4)}},
        {"EXECUTE :D := 15/01/2020 00:00:00",
            std::pair{
                QStringLiteral("D"), TaggedValue::fromDateTime(QDateTime(QDate(2020, 1, 15), QTime(0, 0)))}},
        {"exec :T := 'a := b;'", std::pair{QStringLiteral("T"), TaggedValue::fromText("a := b;")}},
        {"exec :N := null", std::pair{QStringLiteral("N"), TaggedValue::null()}},
        {"select :X from dual", std::nullopt},
        {"EXEC QUELM.PKG_QUELM.SET_EMPRESA(1)", std::nullopt},
    };
    // The value goes through the same forms as --param, so 15/01/2020 00:00:00 becomes a DateTime
    // and null becomes null.
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(r20sql::bindAssignment(text), expected) << text;
    // An EXEC of a bind is one line of one value: what followed an EXEC
    // without its "/" is never taken for its value.
    const std::pair<const char *, const char *> refused[] = {
        {"EXEC :X := 1002\nselect 1 from dual", "EXEC ocupa uma linha só"},
        {"EXEC : X := 1", "use EXEC :NOME := VALOR"},
        {"EXEC :X", "use EXEC :NOME := VALOR"},
        {"EXEC :X := mil", "valor de EXEC :X não reconhecido"},
        {"exec :X := 1 2", "valor de EXEC :X não reconhecido"},
    };
    // Only a substring is matched, because each message carries context around the part that is
    // checked.
    for (const auto &[text, message] : refused) {
        try {
            r20sql::bindAssignment(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const r20sql::UsageError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(message))) << e.what();
        }
    }
}

// A field is quoted only when it holds a comma, a quote or a newline. Inner quotes are doubled, an
// empty field stays empty, and every line ends in \n.
TEST(R20Sql, CsvQuotesOnlyWhatNeedsIt)
{
    EXPECT_EQ(report::csvLine({"EMPRESA", "a,b", "diz \"oi\"", "linha\nnova", ""}),
        "EMPRESA,\"a,b\",\"diz \"\"oi\"\"\",\"linha\nnova\",\n");
    // A DateTime at midnight prints only its date, any other time prints dd/MM/yyyy HH:mm:ss, and
    // a null prints nothing.
    const db::FieldDef date{"D", db::FieldType::DateTime, "DATE"};
    EXPECT_EQ(r20sql::fieldText(db::Field(date, QDateTime(QDate(2026, 12, 15), QTime(0, 0)))), "15/12/2026");
    EXPECT_EQ(r20sql::fieldText(db::Field(date, QDateTime(QDate(2026, 12, 15), QTime(8, 1, 2)))),
        "15/12/2026 08:01:02");
    EXPECT_EQ(r20sql::fieldText(db::Field(date, QVariant())), "");
    // A blob is not written out; its size stands in its place.
    EXPECT_EQ(r20sql::fieldText(db::Field({"B", db::FieldType::Blob, "BLOB"}, QByteArray(3, 'x'))),
        "<BLOB 3 bytes>");
}

#ifdef R20_PLANTDB_BIN
namespace {

using ToolRun = testutil::ChildResult;

// Starts the tool with R20_CONFIG and R20_ROLE_PASSWORD removed from the inherited environment, so
// each test has only the ones it names. The map is applied after the unsets, so a test can set
// either one back.
ToolRun run(const QString &program, const QStringList &args, const QMap<QString, QString> &env = {})
{
    testutil::ChildProcess p(program, args);
    p.unset("R20_CONFIG").unset("R20_ROLE_PASSWORD");
    for (auto it = env.begin(); it != env.end(); ++it)
        p.set(it.key(), it.value());
    return p.run();
}

// One demo plant is built once for the whole suite, in a temporary directory, by the plantdb tool.
// Every test reads its connection.txt, r20.conf and plant.db from there and writes its own scratch
// files beside them.
class R20SqlTool : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The directory lives on the heap because it is static. Deleting it in TearDownTestSuite
        // removes the plant and everything the tests wrote.
        dir = new QTemporaryDir;
        const ToolRun r = run(R20_PLANTDB_BIN, {"create", "--demo", "--size", "tiny", dir->path()});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    static QString file(const char *name) { return dir->filePath(name); }
    // Copies connection.txt, replacing the value of every line that begins "KEY=", and writes the
    // result to changed.txt with owner-only permissions. A key that is not already present is not
    // added. Each call overwrites the same file, so a returned path holds only the latest change.
    static QString settingsWith(const QString &key, const QString &value)
    {
        QFile in(file("connection.txt"));
        in.open(QIODevice::ReadOnly);
        QStringList lines = QString::fromUtf8(in.readAll()).split('\n');
        for (QString &l : lines)
            if (l.startsWith(key + "="))
                l = key + "=" + value;
        const QString path = file("changed.txt");
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(lines.join('\n').toUtf8());
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }
    // Returns the text between the first and second '=' of r20.conf, trimmed, which is the value
    // of a file holding one setting.
    static QString rolePassword()
    {
        QFile f(file("r20.conf"));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll()).section('=', 1).trimmed();
    }
    static inline QTemporaryDir *dir = nullptr;
    // Asks the session's current company, which the demo plant reports as 1 by default.
    static inline const QString query = "select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual";
};

}  // namespace

TEST_F(R20SqlTool, TheCurrentCompanyOfADemoPlant)
{
    const ToolRun r
        = run(R20_SQL_BIN, {"--settings", file("connection.txt"), query}, {{"R20_CONFIG", file("r20.conf")}});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The CSV has a header line of column names and then one line per row.
    EXPECT_EQ(r.out, "EMPRESA\n1\n");
    // The role password from the environment serves as well.
    const ToolRun env = run(R20_SQL_BIN, {"--settings", file("connection.txt"), query},
        {{"R20_ROLE_PASSWORD", rolePassword()}, {"HOME", dir->path()}});
    // HOME points at the plant's directory so the run does not depend on the home of the user
    // running the tests.
    EXPECT_EQ(env.exitCode, 0) << env.err.toStdString();
    EXPECT_EQ(env.out, "EMPRESA\n1\n");
}

// The CSV is data: the decimal point and Oracle's values whatever the locale
// the C library runs in, a Brazilian one included.
TEST_F(R20SqlTool, NumbersAreTheSameInEveryLocale)
{
    // LC_ALL sets the child's C library locale. Whatever it is, round(1.5) is 2, trunc(2.75,1) is
    // 2.7, and both literals print 1.5. The parameter "2,5" is read as 2.5, so :P * 2 is 5.
    for (const char *locale : {"pt_BR.UTF-8", "C.UTF-8", "en_US.UTF-8", "POSIX"}) {
        const ToolRun r = run(R20_SQL_BIN,
            {"--settings", file("connection.txt"), "--param", "P=2,5",
                "select round(1.5) R, trunc(2.75,1) T, to_number('1.5') N, 1.5 X, :P * 2 P from dual"},
            {{"R20_CONFIG", file("r20.conf")}, {"LC_ALL", locale}});
        EXPECT_EQ(r.exitCode, 0) << locale << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, "R,T,N,X,P\n2,2.7,1.5,1.5,5\n") << locale;
    }
}

TEST_F(R20SqlTool, ParametersAndAnotherDefaultCompany)
{
    // DEFAULT COMPANY=2 makes the company function report 2. E is an Int32 2 and D is a DateTime
    // at midnight.
    const ToolRun r = run(R20_SQL_BIN,
        {"--settings", settingsWith("DEFAULT COMPANY", "2"), "--param", "E=2", "--param", "D=01/01/2000",
            "SELECT QUELM.PKG_QUELM.GET_EMPRESA EMPRESA, COUNT(*) N FROM QUELM_PCP.TABELA_PCP "
            "WHERE CODIGO_EMPRESA = :E AND DATA_PROGRAMACAO >= :D"},
        {{"R20_CONFIG", file("r20.conf")}});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Only the header and the company are checked, since the count depends on the demo data.
    EXPECT_TRUE(r.out.startsWith("EMPRESA,N\n2,")) << r.out.toStdString();
}

TEST_F(R20SqlTool, FailuresGoToStderrWithANonZeroExit)
{
    struct Case {
        const char *label;
        QString settings;
        QMap<QString, QString> env;
        const char *message;
    };
    // chmod sets 0644, readable by group and others, whatever mode the copy kept. That is the
    // loose file the tool refuses with a chmod 600 hint.
    const QString loose = file("loose.conf");
    QFile::copy(file("r20.conf"), loose);
    ::chmod(loose.toUtf8().constData(), 0644);
    const QString link = file("link.txt");
    // The link points at a valid settings file, so only its being a symbolic link can cause the
    // refusal.
    QFile::link(file("connection.txt"), link);
    const Case cases[] = {
        {"wrong password", settingsWith("PASSWORD", "wrong"), {{"R20_CONFIG", file("r20.conf")}},
            "ORA-01017: invalid username/password; logon denied"},
        {"a symbolic link as settings", link, {{"R20_CONFIG", file("r20.conf")}}, "link simbólico"},
        {"wrong role password", file("connection.txt"),
            {{"R20_ROLE_PASSWORD", "WRONGROLEPASSWORD"}, {"HOME", dir->path()}}, "ORA-01979"},
        {"loose settings file", file("connection.txt"), {{"R20_CONFIG", loose}}, "chmod 600"},
        {"no settings file", file("connection.txt"), {{"R20_CONFIG", file("none.conf")}},
            "não foi encontrado"},
    };
    // Every failure must exit non-zero, leave stdout empty and name its cause on stderr.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const ToolRun r = run(R20_SQL_BIN, {"--settings", c.settings, query}, c.env);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
}
#ifdef R20_SQLITEODBC_DRIVER
// Through the SQLite ODBC driver the plant file is read-only as through the
// embedded one, and a file the extension cannot start on is a clear failure,
// never a crash.
TEST_F(R20SqlTool, ThroughTheSqliteOdbcDriverTheFileIsReadOnlyAndABrokenOneSaysWhy)
{
    // A copy of r20.conf with the SQLite dialect appended, kept owner-only like the original.
    const QString conf = file("r20-odbc.conf");
    {
        QFile in(file("r20.conf"));
        in.open(QIODevice::ReadOnly);
        QFile out(conf);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(in.readAll() + "\nSQL DIALECT=sqlite\n");
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Settings whose SERVER NAME is an ODBC connection string naming the build's SQLite ODBC
    // driver and the given database file.
    const auto odbcOn = [](const QString &database) {
        return settingsWith("SERVER NAME",
            QStringLiteral("odbc:Driver=%1;Database=%2")
                .arg(QStringLiteral(R20_SQLITEODBC_DRIVER), database));
    };
    // A SHA-256 of the whole file, used to show it is unchanged byte for byte.
    const auto sum = [](const QString &path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    const QString plant = file("plant.db");
    const QByteArray before = sum(plant);
    // Each write must fail with exit 1 and ORA-16000, and the plant's hash must match afterwards.
    for (const char *sql :
        {"DELETE FROM QUELM_PCP.ORDEM_PRODUCAO", "UPDATE QUELM_VEN.PRODUTO SET DESCRICAO = 'x'"}) {
        const ToolRun r = run(R20_SQL_BIN, {"--settings", odbcOn(plant), sql}, {{"R20_CONFIG", conf}});
        EXPECT_EQ(r.exitCode, 1) << sql;
        EXPECT_TRUE(r.err.contains("ORA-16000")) << r.err.toStdString();
    }
    EXPECT_EQ(sum(plant), before);

    const QString broken = file("broken.db");
    // The old copy is removed first because QFile::copy does not overwrite. Cutting the copy to
    // 10000 bytes leaves a valid header over a truncated body.
    QFile::remove(broken);
    QFile::copy(plant, broken);
    (void)QFile(broken).resize(10000);
    ToolRun r = run(R20_SQL_BIN, {"--settings", odbcOn(broken), query}, {{"R20_CONFIG", conf}});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("danificado")) << r.err.toStdString();
    QFile::remove(broken);
    {
        QFile f(broken);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(8192, 'x'));
    }
    r = run(R20_SQL_BIN, {"--settings", odbcOn(broken), query}, {{"R20_CONFIG", conf}});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("danificado")) << r.err.toStdString();
}
#endif

TEST_F(R20SqlTool, AFailedWriteToStandardOutputIsAnError)
{
    testutil::ChildProcess p(
        R20_SQL_BIN, {"--settings", file("connection.txt"), "select CODIGO_EMPRESA from QUELM_FIS.EMPRESA"});
    // On Linux, every write to /dev/full fails. The query returns rows, so the tool has output to
    // write and must report the failed write rather than exit 0.
    const ToolRun r = p.set("R20_CONFIG", file("r20.conf")).outputTo("/dev/full").run();
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.err.contains("não foi possível escrever a saída")) << r.err.toStdString();
}

TEST_F(R20SqlTool, AStatementStartingWithACommentStillPrintsItsRows)
{
    // The lone -- lets the statement begin with "--"; its leading comment line must not hide the
    // rows that follow.
    const ToolRun r
        = run(R20_SQL_BIN, {"--settings", file("connection.txt"), "--", "-- a empresa atual\n" + query},
            {{"R20_CONFIG", file("r20.conf")}});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "EMPRESA\n1\n");
}

TEST_F(R20SqlTool, AScriptRunsInOneSessionAndPrintsEachQuery)
{
    // All four statements share one session and one K=9. The DELETE clears key 9 so the SELECT
    // sees exactly the one inserted row. DELETE and INSERT print nothing, and each query prints
    // its header and rows. A blank line separates consecutive query outputs, which gives
    // "NUMERO\n42\n\nEMPRESA\n1\n".
    const QString script = file("script.sql");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("DELETE QUELM.CLAUSULA_IN WHERE CHAVE = :K\n/\n"
            "INSERT INTO QUELM.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :K , 42 )\n/\n"
            "select NUMERO from QUELM.CLAUSULA_IN where CHAVE = :K\n/\n"
            "-- the company of the session\nselect QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual\n/\n");
    f.close();
    const ToolRun r
        = run(R20_SQL_BIN, {"--settings", file("connection.txt"), "--param", "K=9", "--script", script},
            {{"R20_CONFIG", file("r20.conf")}});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "NUMERO\n42\n\nEMPRESA\n1\n");

    // EXEC :NAME := VALUE replaces a bind for the statements after it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // ":k" in the EXEC replaces the --param K, so bind names match regardless of case. The first
    // INSERT uses 9 and the second uses 8. The output lists only the two rows this script
    // inserted.
    f.write("INSERT INTO QUELM.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :K , 1 )\n/\n"
            "exec :k := 8\n/\n"
            "INSERT INTO QUELM.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :K , 2 )\n/\n"
            "select CHAVE, NUMERO from QUELM.CLAUSULA_IN order by NUMERO\n/\n");
    f.close();
    const ToolRun assigned
        = run(R20_SQL_BIN, {"--settings", file("connection.txt"), "--param", "K=9", "--script", script},
            {{"R20_CONFIG", file("r20.conf")}});
    EXPECT_EQ(assigned.exitCode, 0) << assigned.err.toStdString();
    EXPECT_EQ(assigned.out, "CHAVE,NUMERO\n9,1\n8,2\n");

    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Statement 2 names a missing table. The error gives its number within the script, and no
    // "2\n" in the output shows that statement 3, though it has no trailing slash, never ran.
    f.write("select 1 from dual\n/\nselect X from QUELM.NAO_EXISTE\n/\nselect 2 from dual\n");
    f.close();
    const ToolRun bad = run(R20_SQL_BIN, {"--settings", file("connection.txt"), "--script", script},
        {{"R20_CONFIG", file("r20.conf")}});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_TRUE(bad.err.contains("instrução 2 do script: ORA-00942")) << bad.err.toStdString();
    EXPECT_FALSE(bad.out.contains("2\n"));  // the run stops at the failure
}

// Input that would silently mean something else is refused before anything
// runs: an EXEC that swallowed the statements after it, a script that is not
// UTF-8 (Windows-1252 "Acém"), an argument that is not UTF-8 (Latin-1).
TEST_F(R20SqlTool, InputThatWouldMeanSomethingElseIsRefused)
{
    // Both scripts must fail before anything runs, so stdout stays empty.
    const QString script = file("refused.sql");
    const struct {
        QByteArray content;
        int code;  // 2 for a statement the tool refuses, 1 for a file it cannot take
        const char *message;
    } scripts[] = {
        {"EXEC :K := 1002\nDELETE QUELM.CLAUSULA_IN WHERE CHAVE = :K\n/\n", 2,
            "instrução 1 do script: EXEC ocupa"},
        {"select 1 from dual where 'Ac\xe9m' = 'Ac\xe9m'\n/\n", 1, "não é um texto UTF-8 válido"},
    };
    // The same file is truncated and rewritten for each case.
    for (const auto &[content, code, message] : scripts) {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        const ToolRun r = run(R20_SQL_BIN, {"--settings", file("connection.txt"), "--script", script},
            {{"R20_CONFIG", file("r20.conf")}});
        EXPECT_EQ(r.exitCode, code) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // The tool is run through /bin/sh so printf's octal escape reaches it as one raw non-UTF-8
    // byte. $0 is the tool and $1 the settings. The argument counts run --settings 1, the file 2,
    // --param 3 and T=... 4, hence "argumento 4".
    const ToolRun latin1 = run(QStringLiteral("/bin/sh"),
        {"-c", "exec \"$0\" --settings \"$1\" --param \"T=$(printf 'Ac\\351m')\" \"select :T from dual\"",
            R20_SQL_BIN, file("connection.txt")},
        {{"R20_CONFIG", file("r20.conf")}});
    EXPECT_EQ(latin1.exitCode, 2) << latin1.err.toStdString();
    EXPECT_TRUE(latin1.err.contains("o argumento 4 não é um texto UTF-8 válido")) << latin1.err.toStdString();
}

TEST_F(R20SqlTool, DatabaseErrorsKeepTheirOraCode)
{
    const ToolRun r
        = run(R20_SQL_BIN, {"--settings", file("connection.txt"), "select X from QUELM.NAO_EXISTE"},
            {{"R20_CONFIG", file("r20.conf")}});
    EXPECT_NE(r.exitCode, 0);
    // Both the ORA code and its text must be on stderr.
    EXPECT_TRUE(r20test::isOra(942, "table or view does not exist", r.err));
}

// What SQLite itself refuses reaches the user as the Oracle error it is,
// with what SQLite pointed at after it, never as SQLite's English text.
TEST_F(R20SqlTool, SqlitesOwnRefusalsSpeakOracle)
{
    // A character SQLite's reader stops at, inside a text of a script.
    const QString script = file("nul.sql");
    // The explicit length of 27 keeps the embedded NUL. Built from the literal alone, the array
    // would end at the NUL.
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("SELECT 'a\0b' X FROM DUAL\n/\n", 27));
    f.close();
    // The DELETE on a view must come back as ORA-01732 naming the view. The NUL must come back as
    // ORA-00911, followed by the text where SQLite stopped, "'a". Neither may carry SQLite's own
    // English phrase.
    const struct {
        QStringList args;
        int code;
        const char *text;
        const char *detail;
    } cases[] = {
        {{"DELETE FROM QUELM.EMPRESAS_PERMITIDAS"}, 1732,
            "operação de manipulação de dados não permitida nesta view", "empresas_permitidas"},
        {{"--script", script}, 911, "caractere inválido", "'a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // Each case adds its own arguments after the shared --settings.
        const ToolRun r = run(R20_SQL_BIN, QStringList{"--settings", file("connection.txt")} + c.args,
            {{"R20_CONFIG", file("r20.conf")}});
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r20test::isOra(c.code, c.text, r.err)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.detail), Qt::CaseInsensitive)) << r.err.toStdString();
        for (const char *english : {"because it is a view", "unrecognized token"})
            EXPECT_FALSE(r.err.contains(QLatin1String(english))) << r.err.toStdString();
    }
}

// A quoted parameter is a text in which a doubled quote is one quote, as in SQL.
TEST_F(R20SqlTool, AQuotedParameterHoldsItsQuotes)
{
    const ToolRun r = run(R20_SQL_BIN,
        {"--settings", file("connection.txt"), "--param", "X='it''s'", "select :X T from dual"},
        {{"R20_CONFIG", file("r20.conf")}});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "T\nit's\n");
}

// A plant in WAL mode on a read-only mount (a disc, a read-only share) is
// read as any other; with writes still pending in its log, where only a
// writer could read them, the message says so rather than blaming the file's
// permissions. The mount is made in a private mount namespace, which needs
// root (CI runs as root).
TEST_F(R20SqlTool, AWalPlantOnAReadOnlyMountIsRead)
{
    // Unsharing a mount namespace needs root, so the test is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a read-only mount of its own needs root (unshare -m)";
    // Without pending writes, or with them and their shared-memory file, the plant reads normally.
    // Pending writes without the shared-memory file must fail with exit 1 and a message naming
    // read-only media.
    const struct {
        const char *name;
        bool pending;       // a write left in the log, not checkpointed
        bool sharedMemory;  // the log's shared-memory file beside it
        int code;
        const char *out;
        const char *message;
    } cases[] = {
        {"nothing pending", false, false, 0, "N\n1\n", ""},
        {"a write pending, with its shared memory", true, true, 0, "N\n1\n", ""},
        {"a write pending, no shared memory", true, false, 1, "", "mídia somente leitura"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh copy in its own directory, which is the one later mounted
        // read-only.
        QTemporaryDir media;
        const QString plant = media.filePath(QStringLiteral("plant.db"));
        ASSERT_TRUE(QFile::copy(file("plant.db"), plant));
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(plant).constData(), &db), SQLITE_OK);
        // WAL mode is set on the copy. With NO_CKPT_ON_CLOSE, closing does not fold the log back
        // and delete it, so the CREATE TABLE stays in the -wal file. The check on the -wal size
        // confirms this for each case.
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
        if (c.pending) {
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE r20_pending (x)", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
        ASSERT_EQ(QFileInfo(plant + QStringLiteral("-wal")).size() > 0, c.pending);
        // Removing the shared-memory file leaves a log that a read-only opener cannot use.
        if (!c.sharedMemory)
            QFile::remove(plant + QStringLiteral("-shm"));
        // SERVER NAME here is a plain file path, and the settings file stays in the fixture's
        // directory outside the read-only mount.
        const QString settings = settingsWith("SERVER NAME", plant);
        // unshare -m gives the shell its own mount namespace. Making / private keeps the bind
        // mount from propagating outward. The media directory is bind-mounted read-only over
        // itself, and then the tool replaces the shell. The arguments map as $0 sh, $1 media, $2
        // tool and $3 settings.
        const ToolRun r = run(QStringLiteral("unshare"),
            {"-m", "sh", "-c",
                "mount --make-rprivate / && mount --bind -o ro \"$1\" \"$1\" && exec \"$2\" --settings "
                "\"$3\" "
                "\"select count(*) N from QUELM_FIS.EMPRESA where CODIGO_EMPRESA = 1\"",
                "sh", media.path(), R20_SQL_BIN, settings},
            {{"R20_CONFIG", file("r20.conf")}});
        // An empty expected message always matches, so the first two cases check only the exit
        // code and output.
        EXPECT_EQ(r.exitCode, c.code) << r.err.toStdString();
        EXPECT_EQ(r.out, QString::fromUtf8(c.out));
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        // No case may blame permissions, even the one that fails.
        EXPECT_FALSE(r.err.contains(QStringLiteral("Sem permissão"))) << r.err.toStdString();
    }
}
#endif

#ifdef R20_SQL_BIN
// --translate tells, without a database, the text each dialect sends: Oracle's
// as written with markers for its binds, SQLite's and PostgreSQL's the
// translations; a role's password in none.
TEST(R20SqlTranslate, EachDialectsText)
{
    // Without a database, --translate prints three sections, each under its heading line. The
    // Oracle text gets one ? per occurrence of a bind, each followed by a "-- ? n = :NAME" line,
    // with names upper-cased as :empresa becomes :EMPRESA. SQLite joins the schema and table with
    // "__", while PostgreSQL keeps schema.table. Quoted text such as ':X' is left alone, and a
    // role password is masked or omitted.
    struct Case {
        const char *name;
        QString statement;
        QStringList oracle;  // the lines after the oracle heading, up to the sqlite heading
        QStringList sqliteHas;
        QStringList postgresqlHas;
    };
    const Case cases[] = {
        {"bind used twice, a text with a colon",
            "SELECT DESCRICAO FROM QUELM_PCP.LINHA_PRODUCAO WHERE ID_LINHA_PRODUCAO IN (:L, :L) "
            "AND DESCRICAO <> ':X'",
            {"SELECT DESCRICAO FROM QUELM_PCP.LINHA_PRODUCAO WHERE ID_LINHA_PRODUCAO IN (?, ?) AND "
             "DESCRICAO <> ':X'",
                "-- ? 1 = :L", "-- ? 2 = :L"},
            {"quelm_pcp__linha_producao", "':X'", "-- ?1 = :L"},
            {"FROM quelm_pcp.linha_producao AS \"LINHA_PRODUCAO\"", "\"LINHA_PRODUCAO\".\"descricao\"",
                "':X'", "-- ?1 = :L"}},
        {"a PL/SQL block", "BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;",
            {"BEGIN QUELM.PKG_QUELM.SET_EMPRESA(?); END;", "-- ? 1 = :EMPRESA"},
            {"SELECT \"QUELM.PKG_QUELM.SET_EMPRESA\"(NULLIF(?1, ''))", "-- ?1 = :EMPRESA"},
            {"SELECT quelm.pkg_quelm__set_empresa(NULLIF(CAST(?1 AS varchar), ''))", "-- ?1 = :EMPRESA"}},
        {"a role and its password", "SET ROLE QUELM_USER IDENTIFIED BY Segredo42",
            {"-- SET ROLE QUELM_USER IDENTIFIED BY ********: como escrita, com a senha do papel"},
            {"-- SET ROLE QUELM_USER: conferida pela sessão, nunca enviada ao SQLite"},
            {"-- SET ROLE QUELM_USER: conferida pela rotina quelm.r20_enable_role do servidor"}},
        {"an outer join, DECODE and a date",
            "SELECT DECODE(L.ATIVA, 1, 'S', 'N') A, SYSDATE D "
            "FROM QUELM_PCP.LINHA_PRODUCAO L, QUELM_PCP.TABELA_PCP T WHERE T.ID_LINHA_PRODUCAO(+) = "
            "L.ID_LINHA_PRODUCAO",
            {"SELECT DECODE(L.ATIVA, 1, 'S', 'N') A, SYSDATE D FROM QUELM_PCP.LINHA_PRODUCAO L, "
             "QUELM_PCP.TABELA_PCP T WHERE T.ID_LINHA_PRODUCAO(+) = L.ID_LINHA_PRODUCAO"},
            {"LEFT JOIN quelm_pcp__tabela_pcp AS \"T\"", "ORA_DECODE("},
            {"LEFT JOIN quelm_pcp.tabela_pcp AS \"T\" ON (\"T\".\"id_linha_producao\" = "
             "\"L\".\"id_linha_producao\")",
                "CASE WHEN \"L\".\"ativa\" IS NOT DISTINCT FROM 1 THEN 'S' ELSE 'N' END",
                "LOCALTIMESTAMP(0) AS \"D\""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A lone -- is used because a statement may begin with '-'.
        testutil::ChildProcess p(QStringLiteral(R20_SQL_BIN), {"--translate", "--", c.statement});
        const testutil::ChildResult r = p.run();
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains("Segredo42"));
        // Skipping empty parts drops blank lines, so the indexes below count only lines with text.
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        const qsizetype sqlite = lines.indexOf(
            QStringLiteral("-- dialeto sqlite: a tradução (driver embutido e driver ODBC do SQLite)"));
        // value(0) yields an empty string when there is no output, so the assertion fails instead
        // of reading past the end.
        ASSERT_EQ(lines.value(0), QStringLiteral("-- dialeto oracle: o texto que vai ao servidor"));
        const qsizetype postgresql = lines.indexOf(
            QStringLiteral("-- dialeto postgresql: a tradução (PostgreSQL 15 com orafce, pelo psqlODBC)"));
        ASSERT_GT(sqlite, 0) << r.out.toStdString();
        ASSERT_GT(postgresql, sqlite) << r.out.toStdString();
        EXPECT_EQ(lines.mid(1, sqlite - 1), c.oracle);
        // The SQLite section runs to the postgresql heading and is checked by substring, as is the
        // PostgreSQL section from its heading to the end.
        const QString translated = lines.mid(sqlite + 1, postgresql - sqlite - 1).join('\n');
        for (const QString &part : c.sqliteHas)
            EXPECT_TRUE(translated.contains(part))
                << part.toStdString() << " in " << translated.toStdString();
        const QString forPostgresql = lines.mid(postgresql + 1).join('\n');
        for (const QString &part : c.postgresqlHas)
            EXPECT_TRUE(forPostgresql.contains(part))
                << part.toStdString() << " in " << forPostgresql.toStdString();
    }
}
#endif
