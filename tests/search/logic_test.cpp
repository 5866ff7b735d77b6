// The plain classes behind the dialogs: search line, query text, grid layout, ticks.
#include <gtest/gtest.h>

#include <QDateTime>
#include <stdexcept>

#include "db/client_dataset.h"
#include "db/query.h"
#include "search/QueryText.h"
#include "search/ReportGridLayout.h"
#include "search/RowColors.h"
#include "search/SearchCondition.h"
#include "search/TickSelection.h"
#include "search/ValueText.h"
#include "sqlite_fixture.h"

using namespace search;

TEST(SearchCondition, OperatorsInListOrder)
{
    EXPECT_EQ(searchOperators(),
        (QStringList{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));
}

struct PredicadoCase {
    const char *op;
    const char *typed;
    const char *condition;
    const char *bound;
};

TEST(SearchCondition, PredicadoBindsTheTrimmedValue)
{
    const PredicadoCase cases[] = {
        {"Contendo", "  boi\t", "LIKE :VALOR", "%boi%"},
        {"Iniciado", "boi", "LIKE :VALOR", "boi%"},
        {"Finalizado", "boi", "LIKE :VALOR", "%boi"},
        {"Contendo", "", "LIKE :VALOR", "%%"},
        {"Contendo", "50%_x", "LIKE :VALOR", "%50%_x%"},  // LIKE's own wildcards keep their meaning
        {"=", " 12 ", "= :VALOR", "12"},
        {"<", "12", "< :VALOR", "12"},
        {"<=", "12", "<= :VALOR", "12"},
        {">", "12", "> :VALOR", "12"},
        {">=", "12", ">= :VALOR", "12"},
        {"<>", "12", "<> :VALOR", "12"},
        {"=", "x' OR '1'='1", "= :VALOR", "x' OR '1'='1"},
        {"=", "\x01\n abc \r", "= :VALOR", "abc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.op) + " / " + c.typed);
        const Predicate p = predicado(QString::fromUtf8(c.op), QString::fromUtf8(c.typed));
        EXPECT_EQ(p.condition, QString::fromUtf8(c.condition));
        EXPECT_EQ(p.value, QString::fromUtf8(c.bound));
    }
}

TEST(SearchCondition, OperatorOutsideTheListIsRefused)
{
    for (const char *op : {"", "LIKE", "= 1 OR 1 =", "; DROP TABLE x"})
        EXPECT_THROW(predicado(QString::fromUtf8(op), "a"), std::invalid_argument) << op;
}

TEST(SearchCondition, CaseOfTheTypedValueChangesAsciiLettersOnly)
{
    EXPECT_EQ(asciiUpper(QString::fromUtf8("acém çã 1x")), QString::fromUtf8("ACéM çã 1X"));
    EXPECT_EQ(asciiLower(QString::fromUtf8("ACÉM ÇÃ 1X")), QString::fromUtf8("acÉm ÇÃ 1x"));
}

TEST(SearchCondition, SearchLinePerCaseMode)
{
    struct Case {
        CaseMode mode;
        const char *line;
        const char *bound;
    } cases[] = {
        {CaseMode::Maiusculas, "WHERE Upper(\"Descrição\") LIKE :VALOR", "%ACéM%"},
        {CaseMode::Minusculas, "WHERE Lower(\"Descrição\") LIKE :VALOR", "%acém%"},
        {CaseMode::Identico, "WHERE \"Descrição\" LIKE :VALOR", "%Acém%"},
    };
    for (const auto &c : cases) {
        const SearchLine l
            = buildSearchLine(c.mode, QString::fromUtf8("Descrição"), "Contendo", QString::fromUtf8("Acém"));
        EXPECT_EQ(l.line, QString::fromUtf8(c.line));
        EXPECT_EQ(l.value, QString::fromUtf8(c.bound));
    }
    EXPECT_EQ(buildSearchLine(CaseMode::Identico, "a\"b", "=", "1").line, "WHERE \"a\"\"b\" = :VALOR");
}

TEST(QueryText, WrapsTheStatementBetweenFixedLines)
{
    EXPECT_EQ(QueryText::wrap("select 1 x from dual"),
        (QStringList{"SELECT * FROM (", "select 1 x from dual", ")", "/* Clausula WHERE */",
            "/* Clausula ORDER BY */"}));
    EXPECT_EQ(QueryText::wrapAliased("select 1 x from dual"),
        (QStringList{"SELECT T.*  FROM (", "select 1 x from dual", ") T ", "/* Clausula WHERE */",
            "/* Clausula ORDER BY */"}));
}

TEST(QueryText, SearchAndOrderKeepEachOthersLine)
{
    QStringList lines = QueryText::wrap("S");
    QueryText::setSearchLine(lines, "WHERE a");
    QueryText::setOrderBy(lines, "X");
    EXPECT_EQ(lines,
        (QStringList{"SELECT * FROM (", "S", ")", "/* Clausula WHERE */", "WHERE a",
            "/* Clausula ORDER BY */", "ORDER BY \"X\""}));
    QueryText::setSearchLine(lines, "WHERE b");
    QueryText::setOrderBy(lines, "Y\"Z");
    EXPECT_EQ(lines,
        (QStringList{"SELECT * FROM (", "S", ")", "/* Clausula WHERE */", "WHERE b",
            "/* Clausula ORDER BY */", "ORDER BY \"Y\"\"Z\""}));
    // An ordering given at open (a sixth line) stays under a new search.
    QStringList opened = QueryText::wrap("S");
    opened << QueryText::orderByLine("Código");
    QueryText::setSearchLine(opened, "WHERE c");
    EXPECT_EQ(opened.mid(3),
        (QStringList{"/* Clausula WHERE */", "WHERE c", "/* Clausula ORDER BY */",
            QString::fromUtf8("ORDER BY \"Código\"")}));
}

TEST(QueryText, ActiveFilterLine)
{
    EXPECT_EQ(QueryText::activeFilterLine("ATIVO", true, false), " AND ATIVO = 1 ");
    EXPECT_EQ(QueryText::activeFilterLine("ATIVO", false, true), " AND ATIVO = 0 ");
    EXPECT_EQ(QueryText::activeFilterLine("ATIVO", true, true), "");
}

TEST(ReportGridLayout, BindsFieldsToTheFixedGrid)
{
    struct Case {
        const char *name;
        QStringList fields;
        bool multi;
        const char *active;
        QList<int> binding;  // field per grid column 0..10
        QList<int> shown;    // grid columns shown
        QStringList searchable;
        bool sized;
    } cases[] = {
        {"orders", {"SEL", "Ordem", "Descrição"}, true, "", {0, 1, 2, -1, -1, -1, -1, -1, -1, -1, -1},
            {0, 1, 2}, {"Ordem", "Descrição"}, false},
        {"destinations", {"SEL", "Destino", "Descrição", "ATIVO"}, true, "ATIVO",
            {0, 1, 2, 3, -1, -1, -1, -1, -1, -1, 3}, {0, 1, 2}, {"Destino", "Descrição"}, false},
        {"products", {"Código", "Descrição"}, false, "", {-1, 0, 1, -1, -1, -1, -1, -1, -1, -1, -1}, {1, 2},
            {"Código", "Descrição"}, false},
        {"four listed", {"SEL", "A", "B", "C", "ATIVO"}, true, "ATIVO",
            {0, 1, 2, 3, 4, -1, -1, -1, -1, -1, 4}, {0, 1, 2, 3}, {"A", "B", "C"}, true},
        {"nine data columns", {"A", "B", "C", "D", "E", "F", "G", "H", "I", "ATIVO"}, false, "ATIVO",
            {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9},
            {"A", "B", "C", "D", "E", "F", "G", "H", "I"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportGridLayout g = ReportGridLayout::compute(c.fields, c.multi, QString::fromUtf8(c.active));
        EXPECT_EQ(g.fieldOfColumn, c.binding);
        QList<int> shown;
        for (int i = 0; i < g.columnShown.size(); ++i)
            if (g.columnShown.at(i))
                shown << i;
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(g.searchable, c.searchable);
        EXPECT_EQ(g.sizeToContents, c.sized);
    }
}

TEST(ReportGridLayout, MoreDataColumnsThanTheGridHoldsIsAnError)
{
    const QStringList ten{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    EXPECT_THROW(ReportGridLayout::compute(ten, false, ""), std::invalid_argument);
    EXPECT_THROW(ReportGridLayout::compute(QStringList{"SEL"} + ten, true, ""), std::invalid_argument);
}

TEST(RowColors, SelectionInactiveAndOrdinaryRows)
{
    EXPECT_EQ(RowColors::forCell(true, true, "0").background, QColor(10, 36, 106));
    EXPECT_EQ(RowColors::forCell(true, true, "0").text, QColor(Qt::white));
    EXPECT_EQ(RowColors::forCell(false, true, "0").text, QColor(Qt::red));
    EXPECT_EQ(RowColors::forCell(false, true, "").text, QColor(Qt::red));
    EXPECT_EQ(RowColors::forCell(false, true, "1").text, QColor(Qt::black));
    EXPECT_EQ(RowColors::forCell(false, false, "0").text, QColor(Qt::black));
}

TEST(ValueText, TextFormsOfValues)
{
    EXPECT_EQ(valueText(QVariant()), "");
    EXPECT_EQ(valueText(QVariant(qint64(42))), "42");
    EXPECT_EQ(valueText(QVariant(2.5)), "2,5");
    EXPECT_EQ(valueText(QVariant(QDateTime(QDate(2026, 3, 9), QTime(0, 0)))), "09/03/2026");
    EXPECT_EQ(valueText(QVariant(QDateTime(QDate(2026, 3, 9), QTime(7, 5, 1)))), "09/03/2026 07:05:01");
}

class TickSelectionTest : public ::testing::Test {
protected:
    TickSelectionTest()
        : fixture("CREATE TABLE t(sel INTEGER, v TEXT);"
                  "INSERT INTO t VALUES (0,'a'),(0,'b'),(0,'c'),(0,'d');"),
          query(fixture.connection()),
          dataset(query)
    {
        query.setSql("SELECT sel SEL, v V FROM t ORDER BY v");
        dataset.open();
    }
    QStringList ticked()
    {
        QStringList out;
        for (int r = 0; r < dataset.recordCount(); ++r)
            if (TickSelection::isTicked(dataset, 0, r))
                out << dataset.valueAt(r, 1).toString();
        return out;
    }
    searchtest::SqliteFixture fixture;
    db::Query query;
    db::ClientDataset dataset;
};

TEST_F(TickSelectionTest, CommandsTouchOnlyTheGivenRowsAndKeepTheRecord)
{
    dataset.setRecNo(3);
    TickSelection::apply(dataset, 0, {3, 1}, TickSelection::Mode::TickAll);
    EXPECT_EQ(ticked(), (QStringList{"b", "d"}));
    EXPECT_EQ(dataset.recNo(), 3);
    TickSelection::apply(dataset, 0, {0, 1, 2, 3}, TickSelection::Mode::Invert);
    EXPECT_EQ(ticked(), (QStringList{"a", "c"}));
    TickSelection::apply(dataset, 0, {0, 1}, TickSelection::Mode::UntickAll);
    EXPECT_EQ(ticked(), (QStringList{"c"}));
}

TEST_F(TickSelectionTest, CollectFollowsResultOrder)
{
    TickSelection::apply(dataset, 0, {3, 0}, TickSelection::Mode::TickAll);
    QStringList picked;
    TickSelection::collect(dataset, true, 0, 2, 1, picked);
    EXPECT_EQ(picked, (QStringList{"a", "d"}));
    picked.clear();
    TickSelection::collect(dataset, false, -1, 2, 1, picked);
    EXPECT_EQ(picked, (QStringList{"c"}));
    // A failing read keeps what was collected before it.
    picked.clear();
    EXPECT_THROW(TickSelection::collect(dataset, true, 0, 0, 7, picked), std::exception);
    EXPECT_TRUE(picked.isEmpty());
}
