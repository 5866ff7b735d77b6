// Workbooks read back with a real spreadsheet reader: cells keep their kind
// and format, the header stays in view, and a workbook is put in place only
// whole and only over an earlier workbook.

#include "file_size_limit.h"
#include "xlsx_read_back.h"

#include "report/outputfile.h"
#include "report/workbook.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using report::CellType;
using report::OutputError;
using report::Workbook;
using testutil::readWorkbook;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void append16(QByteArray &b, unsigned v)
{
    b += char(v & 0xFF);
    b += char(v >> 8);
}

void append32(QByteArray &b, unsigned v)
{
    append16(b, v & 0xFFFF);
    append16(b, v >> 16);
}

// A zip archive of empty stored entries, its central directory at its end.
QByteArray zipOf(const QList<QByteArray> &names)
{
    QByteArray out, directory;
    for (const QByteArray &name : names) {
        const auto offset = unsigned(out.size());
        out += "PK\x03\x04";
        append16(out, 10);
        out.append(22, '\0');  // flags, method, time, date, CRC, sizes
        append16(out, unsigned(name.size()));
        append16(out, 0);
        out += name;
        directory += "PK\x01\x02";
        append16(directory, 20);
        append16(directory, 10);
        directory.append(24, '\0');
        append16(directory, unsigned(name.size()));
        directory.append(12, '\0');  // extra, comment, disk, attributes
        append32(directory, offset);
        directory += name;
    }
    const auto at = unsigned(out.size());
    out += directory;
    out += "PK\x05\x06";
    out.append(4, '\0');
    append16(out, unsigned(names.size()));
    append16(out, unsigned(names.size()));
    append32(out, unsigned(directory.size()));
    append32(out, at);
    append16(out, 0);
    return out;
}

class WorkbookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testutil::haveOpenpyxl()) << testutil::kOpenpyxlMissing;
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char *name = "dados.xlsx") const { return dir.filePath(QString::fromLatin1(name)); }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // A sheet big enough that a limit of a few kilobytes stops it.
    void writeMany(const QString &target, int rows)
    {
        Workbook book(target);
        book.addSheet(QStringLiteral("Números"), {{"N", CellType::Count}, {"Texto", CellType::Text}});
        for (int r = 0; r < rows; ++r)
            book.addRow({r * 7919 % 100003, QStringLiteral("linha %1 %2").arg(r).arg(r * 31 % 977)});
        book.commit();
    }

    QTemporaryDir dir;
};

TEST_F(WorkbookTest, CellsKeepTheirKindAndFormat)
{
    struct Case {
        const char *name;
        CellType type;
        QVariant value;
        const char *kind;  // as the reader sees it; empty: a blank cell
        QVariant read;
        const char *format;
    };
    const Case cases[] = {
        {"text", CellType::Text, QStringLiteral("FILÉ MIGNON"), "s", QStringLiteral("FILÉ MIGNON"),
            "General"},
        {"order code", CellType::Code, 1001.0, "n", 1001, "0"},
        {"pieces", CellType::Count, 1520, "n", 1520, "#,##0"},
        {"weight", CellType::Weight, 1520.654, "n", 1520.654, "#,##0.000"},
        {"negative weight", CellType::Weight, -2.5, "n", -2.5, "#,##0.000"},
        {"date and midnight", CellType::Date, QDateTime(QDate(2026, 3, 6), QTime(0, 0)), "d",
            QDate(2026, 3, 6), "dd/mm/yyyy"},
        {"calendar day", CellType::Date, QDate(2026, 2, 28), "d", QDate(2026, 2, 28), "dd/mm/yyyy"},
        // 04/11/2018 had no local midnight in São Paulo: the day stays that day.
        {"day without a local midnight", CellType::Date, QDate(2018, 11, 4), "d", QDate(2018, 11, 4),
            "dd/mm/yyyy"},
        {"day and time", CellType::Time, QDateTime(QDate(2026, 3, 6), QTime(14, 30, 5)), "d",
            QDateTime(QDate(2026, 3, 6), QTime(14, 30, 5), Qt::UTC), "dd/mm/yyyy hh:mm:ss"},
        {"fractional pieces", CellType::Number, 2.5, "n", 2.5, "General"},
        {"text under a number column", CellType::Weight, QStringLiteral("n/d"), "s", QStringLiteral("n/d"),
            "#,##0.000"},
        {"day before the format's calendar", CellType::Date, QDate(1899, 12, 31), "s",
            QStringLiteral("31/12/1899"), "dd/mm/yyyy"},
        {"null", CellType::Count, QVariant(), "", QVariant(), ""},
    };
    {
        Workbook book(path());
        std::vector<report::WorkbookColumn> columns;
        for (const Case &c : cases)
            columns.push_back({QString::fromLatin1(c.name), c.type});
        book.addSheet(QStringLiteral("Tipos"), columns);
        QList<QVariant> row;
        for (const Case &c : cases)
            row << c.value;
        book.addRow(row);
        book.addRow(row, true);
        book.commit();
    }
    const auto sheets = readWorkbook(path());
    ASSERT_EQ(sheets.size(), 1u);
    const testutil::XlsxSheet &s = sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("Tipos"));
    EXPECT_EQ(s.freeze, QStringLiteral("A2"));
    EXPECT_EQ(s.filter, QStringLiteral("A1:M3"));
    ASSERT_EQ(s.rows.size(), 3u);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(s.rows[0][i].has_value());
        EXPECT_EQ(s.rows[0][i]->value.toString(), QString::fromLatin1(c.name));
        EXPECT_TRUE(s.rows[0][i]->bold);
        // Wide enough for the title (the reader gives the width set).
        EXPECT_GE(s.widths.value(QString(QChar(u'A' + int(i)))).toDouble(), double(std::strlen(c.name)));
        for (std::size_t r = 1; r < 3; ++r) {
            const auto &cell = s.rows[r][i];
            if (!*c.kind) {
                EXPECT_FALSE(cell.has_value());
                continue;
            }
            ASSERT_TRUE(cell.has_value());
            EXPECT_EQ(cell->kind, QString::fromLatin1(c.kind));
            EXPECT_EQ(cell->value, c.read) << cell->value.toString().toStdString();
            EXPECT_EQ(cell->format, QString::fromLatin1(c.format));
            EXPECT_EQ(cell->bold, r == 2);
        }
    }
}

// Texts as people and other systems hand them in: what XML cannot carry is
// written as U+FFFD, a text past a cell's limit is cut with an ellipsis, both
// counted in a warning each; numbers are the decimals the report prints.
TEST_F(WorkbookTest, AnyTextOrNumberGivesAWorkbookAReaderOpens)
{
    const QString longText = QString(40000, u'x');
    struct Case {
        const char *name;
        CellType type;
        QVariant value;
        QVariant read;
    };
    const Case cases[] = {
        {"noncharacter U+FFFF", CellType::Text, QStringLiteral("CORTE\uFFFF DIANTEIRO"),
            QStringLiteral("CORTE\uFFFD DIANTEIRO")},
        {"noncharacter U+FFFE", CellType::Text, QStringLiteral("\uFFFEMI"), QStringLiteral("\uFFFDMI")},
        {"control characters", CellType::Text, QStringLiteral("A\u0001B\u001FC\tD"),
            QStringLiteral("A\uFFFDB\uFFFDC\tD")},
        {"lone surrogate", CellType::Text, QString(QChar(0xD800)) + u'Z', QStringLiteral("\uFFFDZ")},
        {"emoji", CellType::Text, QStringLiteral("BOI 😀"), QStringLiteral("BOI 😀")},
        {"text past a cell's limit", CellType::Text, longText, QString(32766, u'x') + QChar(0x2026)},
        {"weight with binary noise", CellType::Weight, 437.7020000000001, 437.702},
        {"weight of four decimals", CellType::Weight, 2.0006, 2.001},
        {"count with binary noise", CellType::Count, 1520.0000000002, 1520},
    };
    QStringList warnings;
    {
        Workbook book(path());
        std::vector<report::WorkbookColumn> columns;
        for (const Case &c : cases)
            columns.push_back({QString::fromLatin1(c.name), c.type});
        book.addSheet(QStringLiteral("Dados\uFFFF"), columns);
        QList<QVariant> row;
        for (const Case &c : cases)
            row << c.value;
        book.addRow(row);
        book.commit();
        warnings = book.warnings();
    }
    const auto sheets = readWorkbook(path());
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Dados\uFFFD"));
    ASSERT_EQ(sheets[0].rows.size(), 2u);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto &cell = sheets[0].rows[1][i];
        ASSERT_TRUE(cell.has_value());
        EXPECT_EQ(cell->value, cases[i].read) << cell->value.toString().left(80).toStdString();
    }
    ASSERT_EQ(warnings.size(), 2) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("5 caractere(s)"))) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[1].startsWith(QStringLiteral("1 texto(s)"))) << warnings[1].toStdString();
}

TEST_F(WorkbookTest, SheetNamesTheFormatRefusesAreCleanedAndKeptApart)
{
    {
        Workbook book(path());
        for (const char *name : {"Saídas", "Saídas", "O.P. [1/2]: *?", "'citado'",
                 "um nome de planilha longo demais para o formato"})
            book.addSheet(QString::fromUtf8(name), {{"A", CellType::Text}});
        book.commit();
    }
    QStringList names;
    for (const auto &s : readWorkbook(path()))
        names << s.name;
    EXPECT_EQ(names,
        (QStringList{"Saídas", "Saídas (2)", "O.P. -1-2-- --", "citado", "um nome de planilha longo demai"}));
}

// Only an earlier workbook, or an empty file, gives way to a new one; any
// other file at the name stays as it was, and nothing else is left behind.
TEST_F(WorkbookTest, OnlyAnEarlierWorkbookIsReplaced)
{
    writeMany(path("anterior.xlsx"), 3);
    const QByteArray earlier = bytesOf(path("anterior.xlsx"));
    struct Case {
        const char *name;
        QByteArray standing;
        bool replaced;
    };
    const Case cases[] = {
        {"earlier workbook", earlier, true},
        {"empty file", QByteArray(), true},
        {"PDF", QByteArrayLiteral("%PDF-1.4\n..."), false},
        {"plant database", QByteArrayLiteral("SQLite format 3\0..."), false},
        {"settings text", QByteArrayLiteral("SERVER NAME=planta\n"), false},
        // Zip archives that are not workbooks: a document, a Java archive.
        {"text document", zipOf({"[Content_Types].xml", "word/document.xml"}), false},
        {"Java archive", zipOf({"META-INF/MANIFEST.MF", "x/Main.class"}), false},
        {"a workbook's name inside a file", zipOf({"docs/xl/workbook.xml"}) + "xl/workbook.xml", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = path("alvo.xlsx");
        writeFile(target, c.standing);
        QString message;
        try {
            writeMany(target, 5);
        } catch (const OutputError &e) {
            message = e.message();
        }
        if (c.replaced) {
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
            EXPECT_EQ(readWorkbook(target).at(0).rows.size(), 6u);
        } else {
            EXPECT_TRUE(message.contains(QStringLiteral("não é um arquivo XLSX"))) << message.toStdString();
            EXPECT_EQ(bytesOf(target), c.standing);
        }
        EXPECT_EQ(files(), (QStringList{"alvo.xlsx", "anterior.xlsx"}));
    }
}

TEST_F(WorkbookTest, AFailedWriteSaysWhyAndKeepsTheEarlierFile)
{
    writeMany(path(), 4000);
    const QByteArray earlier = bytesOf(path());
    ASSERT_GT(earlier.size(), 16384);
    QString message;
    {
        testutil::FileSizeLimit limit(4096);
        try {
            writeMany(path(), 4001);
        } catch (const OutputError &e) {
            message = e.message();
        }
    }
    EXPECT_TRUE(message.contains(path())) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << message.toStdString();
    EXPECT_EQ(bytesOf(path()), earlier);
    EXPECT_EQ(files(), QStringList{"dados.xlsx"});
}

}  // namespace
