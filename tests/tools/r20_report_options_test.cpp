// r20-report's command line: the options, their refusals, and the window's
// defaults for every filter left out.
#include "report_options.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using r20report::parseArguments;
using r20report::UsageError;

QStringList args(const QStringList &rest)
{
    return QStringList{"r20-report", "--settings", "c.txt", "--output", "r.pdf"} + rest;
}

TEST(R20ReportOptions, DefaultsAreTheWindows)
{
    const QDate today(2026, 3, 6);
    const r20::ReportParameters p = r20report::reportParameters(parseArguments(args({})), today);
    EXPECT_EQ(p.lineKey, 0);
    EXPECT_TRUE(p.productionDatesTicked);
    EXPECT_EQ(p.productionStart, today);
    EXPECT_EQ(p.productionEnd, today);
    EXPECT_FALSE(p.slaughterDatesTicked);
    EXPECT_EQ(p.slaughterStart, today.addDays(-1));
    EXPECT_EQ(p.slaughterEnd, today.addDays(-1));
    EXPECT_TRUE(p.hindquarter && p.shortPlate && p.forequarter);
    EXPECT_TRUE(p.ordersText.isEmpty());
    EXPECT_TRUE(p.destinationsText.isEmpty());
    EXPECT_EQ(p.product, 0.0);
    EXPECT_FALSE(p.totalByCertification);
    EXPECT_TRUE(p.signatures);
    EXPECT_FALSE(p.lotBreak);
    EXPECT_TRUE(p.ordersWithoutOutput);
}

TEST(R20ReportOptions, FiltersBecomeTheWindowsControls)
{
    const QDate today(2026, 3, 6);
    const r20::ReportParameters p = r20report::reportParameters(
        parseArguments(args({"--line", "2", "--production", "nenhuma", "--slaughter", "01/03/2026:03/03/2026",
            "--orders", "1001, 1002", "--destinations", "MI,UE", "--quarters", "traseiro,dianteiro",
            "--product", "9010", "--group-entries", "--no-signatures", "--lot-break"})),
        today);
    EXPECT_EQ(p.lineKey, 2);
    EXPECT_FALSE(p.productionDatesTicked);
    EXPECT_EQ(p.productionStart, today);  // a switched-off range keeps the window's dates
    EXPECT_TRUE(p.slaughterDatesTicked);
    EXPECT_EQ(p.slaughterStart, QDate(2026, 3, 1));
    EXPECT_EQ(p.slaughterEnd, QDate(2026, 3, 3));
    EXPECT_EQ(p.ordersText, QStringLiteral("1001\n1002"));
    EXPECT_EQ(p.destinationsText, QStringLiteral("MI\nUE"));
    EXPECT_TRUE(p.hindquarter);
    EXPECT_FALSE(p.shortPlate);
    EXPECT_TRUE(p.forequarter);
    EXPECT_EQ(p.product, 9010.0);
    EXPECT_TRUE(p.totalByCertification);
    EXPECT_FALSE(p.signatures);
    EXPECT_TRUE(p.lotBreak);

    const r20::ReportParameters none = r20report::reportParameters(
        parseArguments(args({"--quarters", "nenhum", "--production", "05/03/2026"})), today);
    EXPECT_FALSE(none.hindquarter || none.shortPlate || none.forequarter);
    EXPECT_EQ(none.productionStart, QDate(2026, 3, 5));
    EXPECT_EQ(none.productionEnd, QDate(2026, 3, 5));
}

TEST(R20ReportOptions, BadOptionsAreRefusedByName)
{
    struct Case {
        QStringList args;
        QString message;
    };
    const Case cases[] = {
        {{"r20-report", "--output", "r.pdf"}, "falta --settings"},
        {{"r20-report", "--settings", "c.txt"},
            "--output ARQUIVO.pdf, --printer FILA ou --xlsx ARQUIVO.xlsx"},
        {{"r20-report", "--settings", "c.txt", "--output", "r.pdf", "--xlsx-lots"},
            "--xlsx-lots pede --xlsx"},
        {args({"--printer", "fila"}), "--output ARQUIVO.pdf ou --printer FILA"},
        {args({"--production", "31/02/2026"}), "valor inválido para --production"},
        {args({"--slaughter", "01/03/2026:02/03/2026:03/03/2026"}), "valor inválido para --slaughter"},
        {args({"--line", "dois"}), "valor inválido para --line"},
        {args({"--line", "-1"}), "valor inválido para --line"},
        {args({"--orders", "1001,12a"}), "valor inválido para --orders"},
        {args({"--quarters", "lombo"}), "valor inválido para --quarters"},
        {args({"--product", "1.5"}), "valor inválido para --product"},
        {args({"--bogus"}), "Opção desconhecida 'bogus'."},
        {args({"--settings"}), "Faltando valor após '--settings'."},
        {args({"extra"}), "argumento inesperado"},
    };
    for (const Case &c : cases) {
        try {
            parseArguments(c.args);
            ADD_FAILURE() << "accepted: " << c.args.join(' ').toStdString();
        } catch (const UsageError &e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
    }
}

// The PDF and the workbook naming one file, however it is spelt, would
// replace one with the other: refused as an option; two files are not.
TEST(R20ReportOptions, OnePathForThePdfAndTheWorkbookIsRefused)
{
    QTemporaryDir dir;
    const QString x = dir.filePath(QStringLiteral("x"));
    const QString linked = dir.filePath(QStringLiteral("linked"));
    QFile made(x);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    ASSERT_EQ(::link(QFile::encodeName(x).constData(), QFile::encodeName(linked).constData()), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const struct {
        const char *name;
        QString pdf, xlsx;
        bool refused;
    } cases[] = {
        {"the same name", x, x, true},
        {"the same name spelt otherwise", x, dir.path() + QStringLiteral("/./sub/../x"), true},
        {"a hard link", x, linked, true},
        {"a name still to be made", dir.filePath(QStringLiteral("new")),
            dir.path() + QStringLiteral("/sub/../new"), true},
        {"two files", x, dir.filePath(QStringLiteral("x.xlsx")), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList line{"r20-report", "--settings", "c.txt", "--output", c.pdf, "--xlsx", c.xlsx};
        try {
            parseArguments(line);
            EXPECT_FALSE(c.refused);
        } catch (const UsageError &e) {
            EXPECT_TRUE(c.refused) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("o mesmo arquivo"))) << e.message().toStdString();
        }
    }
}

TEST(R20ReportOptions, HelpIsInPortuguese)
{
    EXPECT_TRUE(parseArguments({"r20-report", "--help"}).help);
    const QString help = r20report::helpText();
    for (const char *text : {"Uso: ", "Opções:", "--printer <FILA>", "--quiet", "Códigos de saída"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(help.contains(QStringLiteral("Options:")));
}

}  // namespace
