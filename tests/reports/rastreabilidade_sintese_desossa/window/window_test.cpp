// The window on real widgets, on a tiny demo plant whose last production day is today.
#include "window_fixture.h"

#include "dialog_helpers.h"

#include "forms/NumEdit.h"
#include "r20/PickListStatements.h"
#include "search/C_PesquisaGlobal7Report.h"
#include "session/ObjetosBiblioteca.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace r20test {
namespace {

using searchtest::child;
using searchtest::WhenShown;

// Formats a date as day/month/year with zero padding, for example 5 December 2026 becomes
// "05/12/2026". This is the form the pick-list statements embed, the form the TO_DATE masks below
// expect, and the text the date boxes show.
QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Ticks every row the dialog lists and accepts; returns the listed values (the column after SEL).
QStringList pickAll(TF_PesquisaGlobal7Report &dialog)
{
    auto *grid = child<QTableView>(dialog, "cxGrid1");
    // The list is read before the clicks, so it reflects what the dialog offered. Column 0 is the
    // tick column, so the values are taken from column 1.
    const QStringList listed = searchtest::columnTexts(grid, 1);
    child<QToolButton>(dialog, "b_SelecionarTodos")->click();
    child<QToolButton>(dialog, "B_OK")->click();
    return listed;
}

// Double-clicks the row whose first data column holds value: a multiple pick
// ticks it and accepts, a single pick accepts it.
void pickRow(TF_PesquisaGlobal7Report &dialog, const QString &value)
{
    auto *grid = child<QTableView>(dialog, "cxGrid1");
    // indexOf gives -1 when the value is not listed. The assertion then ends this helper before a
    // cell is built from a negative row.
    const int row = searchtest::columnTexts(grid, 1).indexOf(value);
    ASSERT_GE(row, 0) << value.toStdString();
    // The row is made current and clicked once at the centre of its cell. The double click then
    // lands on the same point, as a user's would.
    const QModelIndex cell = grid->model()->index(row, 1);
    grid->setCurrentIndex(cell);
    const QPoint at = grid->visualRect(cell).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// The fixture for these tests. Expected values come straight from the demo plant's database
// through scalar and column. The window's own answers come from its widgets and reportParameters.
class R20Window : public WindowTest {
protected:
    // The one pick-list dialog the window opens, reached through the global pointer. Each pick in
    // these tests drives this instance.
    TF_PesquisaGlobal7Report &dialog() { return *F_PesquisaGlobal7Report; }
    // Taken from the database clock, truncated to midnight, so the expected defaults use the
    // server's day rather than the test machine's.
    QDate today() { return scalar(QStringLiteral("SELECT TRUNC(SYSDATE) FROM DUAL")).toDate(); }
    // The production orders of the pick list's own statement, found directly.
    QStringList ordersProgrammed(const QDate &from, const QDate &to, int line = 0)
    {
        // Both ends go through dateText, matching the DD/MM/YYYY mask. BETWEEN includes both ends,
        // so a range from today to today yields today's orders.
        QString sql = QStringLiteral(
            "SELECT ID_TABELA_PCP FROM QUELM_PCP.TABELA_PCP WHERE ORIGEM = 'P' AND DATA_PROGRAMACAO "
            "BETWEEN TO_DATE('%1', 'DD/MM/YYYY') AND TO_DATE('%2', 'DD/MM/YYYY')")
                          .arg(dateText(from), dateText(to));
        if (line != 0)
            sql += QStringLiteral(" AND ID_LINHA_PRODUCAO = %1").arg(line);
        // Ordered by id. The callers that compare with the dialog sort both lists as text anyway.
        return column(sql + QStringLiteral(" ORDER BY 1"));
    }
    void selectLine(int key)
    {
        // The combo is searched by item data, the line key, not by caption. A key that is not
        // offered fails here.
        const int index = window->dblLinhaProducao->findData(key);
        ASSERT_GE(index, 0);
        window->dblLinhaProducao->setCurrentIndex(index);
    }
    // Opens a pick list with the button, runs steps inside it; returns the statement it ran.
    QString openPick(QAbstractButton *button, std::function<void()> steps)
    {
        // Filled inside the dialog's own event loop and read after the modal dialog has closed.
        QString sql;
        WhenShown when(dialog(), [&] {
            // The statement is the dialog's second query line. value() yields an empty string when
            // there are fewer lines, so an absent statement surfaces as a failed comparison rather
            // than a crash.
            sql = dialog().queryLines().value(1);
            steps();
        });
        // Returns only after the dialog closes: either the steps closed it, or WhenShown cancelled
        // it.
        button->click();
        // ran() stays false when the dialog never became visible, for example when the window
        // refused the pick before opening it.
        EXPECT_TRUE(when.ran());
        reactivate();
        return sql;
    }
};

TEST_F(R20Window, FormShowSetsTheDefaults)
{
    // Order 4711 is staged under key 1 before the window shows, so the check at the end proves the
    // show cleared that key.
    stage(1, 4711);
    showWindow();
    const QDate day = today();
    // Entry 0 is the all-lines entry with data 0. Real lines follow as "key - name".
    EXPECT_EQ(window->dblLinhaProducao->currentText(), QStringLiteral("<Todas>"));
    EXPECT_EQ(window->dblLinhaProducao->currentData().toInt(), 0);
    EXPECT_EQ(window->dblLinhaProducao->itemText(1), QStringLiteral("1 - DESOSSA 1"));
    EXPECT_EQ(window->dtDataInicio->date(), day);
    EXPECT_EQ(window->dtDataFim->date(), day);
    // Slaughter dates default to the day before the production day.
    EXPECT_EQ(window->dtDataAbateInicio->date(), day.addDays(-1));
    EXPECT_EQ(window->dtDataAbateFim->date(), day.addDays(-1));
    EXPECT_EQ(window->dtDataInicio->text(), dateText(day));
    EXPECT_TRUE(window->dtDataInicio->isEnabled() && window->dtDataFim->isEnabled());
    // The slaughter switch starts off, so its boxes start disabled while the production boxes are
    // enabled.
    EXPECT_FALSE(window->dtDataAbateInicio->isEnabled() || window->dtDataAbateFim->isEnabled());
    EXPECT_TRUE(window->reportParameters().productionDatesTicked);
    EXPECT_FALSE(window->reportParameters().slaughterDatesTicked);
    struct Tick {
        QCheckBox *box;
        bool ticked;
    };
    // Each box is paired with its expected default. The object name in the failure message tells
    // which box disagreed.
    for (const Tick &t : {Tick{window->cbFiltrarDataProducao, true}, Tick{window->cbFiltrarDataAbate, false},
             Tick{window->cbTraseiro, true}, Tick{window->cbPontaAgulha, true},
             Tick{window->cbDianteiro, true}, Tick{window->chkTotalizarPorHabilitacao, false},
             Tick{window->chkAssinaturas, true}, Tick{window->cbQuebraLoteEUA, false},
             Tick{window->ChkOpsSemSaida, true}})
        EXPECT_EQ(t.box->isChecked(), t.ticked) << t.box->objectName().toStdString();
    // Ticked by default yet hidden. The run still receives it, as ParametersMirrorTheControls
    // shows.
    EXPECT_FALSE(window->ChkOpsSemSaida->isVisible());
    // Key 1 is cleared so that the first orders pick excludes nothing.
    EXPECT_TRUE(staged(1).isEmpty());
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
}

TEST_F(R20Window, ShowingAgainKeepsTheMemosProductAndSwitches)
{
    // The memo, a switch and a date are changed; then the window is hidden and shown again.
    showWindow();
    window->edtOrdemProducao->setPlainText(QStringLiteral("1001"));
    window->cbTraseiro->setChecked(false);
    window->dtDataInicio->setDate(QDate(2020, 1, 1));
    window->hide();
    showWindow();
    EXPECT_EQ(window->edtOrdemProducao->toPlainText(), QStringLiteral("1001"));
    EXPECT_FALSE(window->cbTraseiro->isChecked());
    // Unlike the memo and the switch, the production date is set back to today on each show,
    // replacing the 2020 date.
    EXPECT_EQ(window->dtDataInicio->date(), today());
}

TEST_F(R20Window, DateSwitchesEnablePaintAndReachTheRun)
{
    showWindow();
    struct Case {
        const char *name;
        QCheckBox *box;
        QDateEdit *first, *last;
        // A pointer to the parameter member lets one loop check either switch through
        // reportParameters.
        bool r20::ReportParameters::*ticked;
    };
    const Case cases[] = {
        {"production", window->cbFiltrarDataProducao, window->dtDataInicio, window->dtDataFim,
            &r20::ReportParameters::productionDatesTicked},
        {"slaughter", window->cbFiltrarDataAbate, window->dtDataAbateInicio, window->dtDataAbateFim,
            &r20::ReportParameters::slaughterDatesTicked},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Two clicks take each switch through both states. Production goes off then on; slaughter
        // goes on then off. So both the enabled and the disabled look are checked for each pair.
        for (int click = 0; click < 2; ++click) {
            // A real mouse click rather than setChecked, so the box's own click handling runs.
            QTest::mouseClick(c.box, Qt::LeftButton, {}, QPoint(7, 8));
            const bool on = c.box->isChecked();
            for (QDateEdit *d : {c.first, c.last}) {
                EXPECT_EQ(d->isEnabled(), on);
                // The disabled look is a different base colour, not only the disabled state.
                EXPECT_EQ(d->palette().color(QPalette::Base),
                    on ? TF_RRastreabilidadeSinteseDesossaV6::enabledDateColor()
                       : TF_RRastreabilidadeSinteseDesossaV6::disabledDateColor());
            }
            EXPECT_EQ(window->reportParameters().*c.ticked, on);
        }
    }
    // Both switches may be off together; a disabled box keeps its date.
    window->cbFiltrarDataProducao->click();
    EXPECT_FALSE(window->reportParameters().productionDatesTicked);
    EXPECT_FALSE(window->reportParameters().slaughterDatesTicked);
    // After the loop production is back on, so this click leaves both switches off.
    EXPECT_EQ(window->dtDataInicio->date(), today());
    // Were the two colours equal, the colour checks above would pass whatever the state.
    EXPECT_NE(TF_RRastreabilidadeSinteseDesossaV6::enabledDateColor(),
        TF_RRastreabilidadeSinteseDesossaV6::disabledDateColor());
}

TEST_F(R20Window, OrdersPickFollowsTheDateSwitchAndTheLine)
{
    showWindow();
    const QDate day = today();
    // Production covers yesterday to today. Slaughter is a single day two days back, so each
    // case's range shows which pair of boxes fed the statement.
    window->dtDataInicio->setDate(day.addDays(-1));
    window->dtDataAbateInicio->setDate(day.addDays(-2));
    window->dtDataAbateFim->setDate(day.addDays(-2));
    struct Case {
        const char *name;
        bool production;
        int line;
        QDate from, to;
    };
    const Case cases[] = {
        {"production dates, all lines", true, 0, day.addDays(-1), day},
        {"slaughter dates while both switches are off", false, 0, day.addDays(-2), day.addDays(-2)},
        {"production dates, line 2", true, 2, day.addDays(-1), day},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clicks only when the state differs, so case order matters: the second case turns
        // production off and the third turns it back on.
        if (window->cbFiltrarDataProducao->isChecked() != c.production)
            window->cbFiltrarDataProducao->click();
        selectLine(c.line);
        QStringList listed;
        const QString sql = openPick(window->btnOrdemProducao,
            [&] { listed = searchtest::columnTexts(child<QTableView>(dialog(), "cxGrid1"), 1); });
        // The statement carries the dates as literal dd/MM/yyyy text.
        EXPECT_TRUE(sql.contains(QStringLiteral("   and t.Data_Programacao between '%1' and '%2'")
                                     .arg(dateText(c.from), dateText(c.to))))
            << sql.toStdString();
        // The line appears as a quoted key only for a chosen line. The next check proves that with
        // all lines the column is never mentioned.
        EXPECT_EQ(sql.contains(QStringLiteral("t.id_linha_producao = '%1' ").arg(c.line)), c.line != 0);
        EXPECT_EQ(sql.contains(QStringLiteral("id_linha_producao")), c.line != 0);
        const QStringList expected = ordersProgrammed(c.from, c.to, c.line);
        // At least two orders keep the comparison from passing on an empty or single-row list.
        ASSERT_GE(expected.size(), 2);
        // Both lists are sorted as text, so only the set of orders is compared, not the dialog's
        // row order.
        listed.sort();
        QStringList sortedExpected = expected;
        sortedExpected.sort();
        EXPECT_EQ(listed, sortedExpected);
    }
}

TEST_F(R20Window, OrdersInTheBoxAreLeftOutAndPickedOnesAppendedBelow)
{
    showWindow();
    // Three or more orders today leave at least two to pick once the first is typed into the box.
    const QStringList todays = ordersProgrammed(today(), today());
    ASSERT_GE(todays.size(), 3);
    window->edtOrdemProducao->setPlainText(todays[0]);
    QStringList listed;
    openPick(window->btnOrdemProducao, [&] { listed = pickAll(dialog()); });
    EXPECT_FALSE(listed.contains(todays[0]));
    // Only the typed order is missing from the list. Every other order of the day is offered.
    EXPECT_EQ(listed.size(), todays.size() - 1);
    // The box keeps what it held, and the picked orders follow one per line in listed order.
    EXPECT_EQ(
        window->edtOrdemProducao->toPlainText(), (QStringList{todays[0]} + listed).join(QLatin1Char('\n')));
    EXPECT_EQ(window->lblOrdemProducao->text(), QString());
    // The pick staged what the box held before it.
    EXPECT_EQ(staged(1), QStringList{todays[0]});
    // Focus returns to the memo after the pick. It arrives through the event loop, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->edtOrdemProducao->hasFocus(); }));
}

TEST_F(R20Window, ACancelledPickChangesNothing)
{
    showWindow();
    // The box holds a destination before the pick, so the cancel must leave it exactly as typed.
    window->edtDestinos->setPlainText(QStringLiteral("MI"));
    openPick(window->b_pesquisaDestino, [&] { child<QToolButton>(dialog(), "B_Cancela")->click(); });
    EXPECT_EQ(window->edtDestinos->toPlainText(), QStringLiteral("MI"));
    // The list left out what the box holds; nothing else was staged.
    EXPECT_EQ(staged(3, "CARACTER"), QStringList{QStringLiteral("MI")});
}

TEST_F(R20Window, ADestinationPickedOnceIsLeftOutWhileStaged)
{
    showWindow();
    // "XX" is typed and not picked from the list, yet it is still staged together with the picked
    // code below.
    window->edtDestinos->setPlainText(QStringLiteral("XX"));
    QStringList first;
    const QString sql = openPick(window->b_pesquisaDestino, [&] {
        first = searchtest::columnTexts(child<QTableView>(dialog(), "cxGrid1"), 1);
        pickRow(dialog(), QStringLiteral("UE"));
    });
    // The destinations statement is compared whole, not by prefix.
    EXPECT_EQ(sql, r20::destinationsPickSql());
    EXPECT_TRUE(first.contains(QStringLiteral("UE")));
    // Active destinations only, by the dialog's default situation filter.
    EXPECT_FALSE(first.contains(QStringLiteral("RUS")));
    // The picked code goes on a new line under the typed one.
    EXPECT_EQ(window->edtDestinos->toPlainText(), QStringLiteral("XX\nUE"));
    EXPECT_EQ(staged(3, "CARACTER"), (QStringList{QStringLiteral("UE"), QStringLiteral("XX")}));
    EXPECT_EQ(window->lblDestinos->text(), QString());

    QStringList second;
    openPick(window->b_pesquisaDestino, [&] {
        second = searchtest::columnTexts(child<QTableView>(dialog(), "cxGrid1"), 1);
        child<QToolButton>(dialog(), "B_Cancela")->click();
    });
    EXPECT_FALSE(second.contains(QStringLiteral("UE")));
    // Exactly one row fewer: "XX" was never listed, so only "UE" drops out.
    EXPECT_EQ(second.size(), first.size() - 1);
}

TEST_F(R20Window, ADestinationDeletedFromTheBoxIsOfferedAgainAndTypedOnesAreLeftOut)
{
    showWindow();
    // The box starts empty, so the box ends up holding just the picked code.
    openPick(window->b_pesquisaDestino, [&] { pickRow(dialog(), QStringLiteral("UE")); });
    ASSERT_EQ(window->edtDestinos->toPlainText(), QStringLiteral("UE"));
    // The user deletes it by hand and types another code, in lower case.
    window->edtDestinos->setPlainText(QStringLiteral(" eua "));
    QStringList listed;
    openPick(window->b_pesquisaDestino, [&] {
        listed = searchtest::columnTexts(child<QTableView>(dialog(), "cxGrid1"), 1);
        child<QToolButton>(dialog(), "B_Cancela")->click();
    });
    // "UE" is offered again because the exclusions follow what the box holds now, not what was
    // picked earlier.
    EXPECT_TRUE(listed.contains(QStringLiteral("UE")));
    EXPECT_FALSE(listed.contains(QStringLiteral("EUA")));
}

// The first production date typed as a person types it, however the focus
// came into the box: the date lands in that box and the second stays.
TEST_F(R20Window, ADateIsTypedAsAPersonTypesItWhereverTheCursorIs)
{
    showWindow();
    enum class Arrival { Tab, ClickAtStart, ClickInMiddle, DoubleClick };
    const std::pair<Arrival, const char *> arrivals[]
        = {{Arrival::Tab, "Tab"}, {Arrival::ClickAtStart, "click at the start"},
            {Arrival::ClickInMiddle, "click in the middle"}, {Arrival::DoubleClick, "double click"}};
    // Slashes, dashes and bare digits must all end as 18 November 2026.
    const char *typings[] = {"18/11/2026", "18-11-2026", "18112026"};
    QDateEdit *first = window->dtDataInicio;
    QDateEdit *second = window->dtDataFim;
    auto *edit = first->findChild<QLineEdit *>();
    ASSERT_TRUE(edit);
    // Both boxes are reset on every pass, so each arrival and typing starts from the same dates.
    const QDate start(2026, 12, 5), end(2026, 12, 11);
    for (const auto &[arrival, how] : arrivals) {
        for (const char *typed : typings) {
            SCOPED_TRACE(std::string(how) + ", " + typed);
            first->setDate(start);
            second->setDate(end);
            switch (arrival) {
            case Arrival::Tab:
                // Tab from the line combo must land in the first production date box.
                window->dblLinhaProducao->setFocus();
                ASSERT_TRUE(QTest::qWaitFor([&] { return window->dblLinhaProducao->hasFocus(); }));
                QTest::keyClick(window->dblLinhaProducao, Qt::Key_Tab);
                break;
            case Arrival::ClickAtStart:
                // Three pixels in from the left, at the start of the text.
                QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(3, edit->height() / 2));
                break;
            case Arrival::ClickInMiddle:
                QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() / 2, edit->height() / 2));
                break;
            case Arrival::DoubleClick:
                QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(edit->width() / 2, edit->height() / 2));
                break;
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }));
            // Keys go to whatever holds focus, which may be the line edit inside the date box
            // rather than the box itself.
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
            // Typing a separator such as '-' must not move focus on to the next box.
            EXPECT_TRUE(first->hasFocus()) << "the separator left the box";
            EXPECT_EQ(first->date(), QDate(2026, 11, 18));
            EXPECT_EQ(first->text(), QStringLiteral("18/11/2026"));
            EXPECT_EQ(second->date(), end);
        }
    }
    // Tab and Enter leave the box; an impossible date is refused and the box
    // keeps the date it had; the calendar pop-up stays.
    for (const Qt::Key leaving : {Qt::Key_Tab, Qt::Key_Return}) {
        first->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }));
        QWidget *typing = QApplication::focusWidget();
        // 31 February cannot exist, so the box keeps the 18 November left by the last pass of the
        // loop above.
        QTest::keyClicks(typing, QStringLiteral("31/02/2026"));
        EXPECT_EQ(first->date(), QDate(2026, 11, 18));
        EXPECT_EQ(first->text(), QStringLiteral("18/11/2026"));
        QTest::keyClick(typing, leaving);
        // Tab and Return both move on to the second production box, and the second date stays
        // untouched.
        EXPECT_TRUE(QTest::qWaitFor([&] { return second->hasFocus(); }));
        EXPECT_EQ(first->text(), QStringLiteral("18/11/2026"));
        EXPECT_EQ(second->date(), end);
    }
    EXPECT_TRUE(first->calendarPopup());
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
}

TEST_F(R20Window, SummaryLabelsFollowTheMemosOnLeaving)
{
    showWindow();
    struct Case {
        const char *name;
        QPlainTextEdit *memo;
        QLabel *label;
        QString text, expected;
    };
    const Case cases[] = {
        {"orders empty", window->edtOrdemProducao, window->lblOrdemProducao, "", "<Todos>"},
        {"orders typed", window->edtOrdemProducao, window->lblOrdemProducao, "1001", ""},
        {"orders blank lines", window->edtOrdemProducao, window->lblOrdemProducao, " \n  ", "<Todos>"},
        {"destinations empty", window->edtDestinos, window->lblDestinos, "", "<Todos>"},
        {"destinations typed", window->edtDestinos, window->lblDestinos, "MI", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.memo->setPlainText(c.text);
        leave(c.memo);
        EXPECT_EQ(c.label->text(), c.expected);
    }
    // Before the first leave the orders label shows its design caption.
    TF_RRastreabilidadeSinteseDesossaV6 fresh;
    EXPECT_EQ(fresh.lblOrdemProducao->text(), QStringLiteral("<Todas>"));
}

TEST_F(R20Window, ProductRuleOnLeavingTheBox)
{
    showWindow();
    const QString existing
        = scalar(QStringLiteral("SELECT MIN(CODIGO_PRODUTO) FROM QUELM_VEN.PRODUTO")).toString();
    const QString description = scalar(
        QStringLiteral("SELECT DESCRICAO FROM QUELM_VEN.PRODUTO WHERE CODIGO_PRODUTO = %1").arg(existing))
                                    .toString();
    ASSERT_FALSE(description.isEmpty());
    // One after the other, as a user types them: after each, the box and the
    // label name the same product, the one the run filters on.
    struct Case {
        const char *name;
        QString typed;
        double value;
        QString label;
        bool message;
    };
    // The cases run in sequence and share the box. A missing code returns to whatever the previous
    // case left, either that product or 0 for all. A refused minus leaves the digits of the
    // existing code.
    const Case cases[] = {
        {"zero", "0", 0, "<Todos>", false},
        {"existing", existing, existing.toDouble(), description, false},
        {"missing goes back to the product shown", "987654", existing.toDouble(), description, true},
        {"minus refused", "-" + existing, existing.toDouble(), description, false},
        {"zero again", "0", 0, "<Todos>", false},
        {"missing goes back to all", "987654", 0, "<Todos>", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        errors.messages.clear();
        window->edtProduto->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->edtProduto->hasFocus(); }));
        // Selecting all first lets the typed text replace the previous case's value.
        window->edtProduto->selectAll();
        QTest::keyClicks(window->edtProduto, c.typed);
        // Leaving with Tab is what applies the product rule.
        QTest::keyClick(window->edtProduto, Qt::Key_Tab);
        EXPECT_EQ(window->edtProduto->Value(), c.value);
        EXPECT_EQ(window->txtProduto->text(), c.label);
        // The run reads the same value the box shows after the rule has run.
        EXPECT_EQ(window->reportParameters().product, c.value);
        EXPECT_EQ(errors.messages,
            c.message ? QStringList{QStringLiteral("ATENÇÃO! Produto não localizado. Por favor verifique.")}
                      : QStringList{});
    }
}

TEST_F(R20Window, PickingAProductFillsTheBoxAndTheLabel)
{
    showWindow();
    // The largest code with a description. pickRow looks it up as text in the grid's first data
    // column.
    const QString code = scalar(
        QStringLiteral("SELECT MAX(CODIGO_PRODUTO) FROM QUELM_VEN.PRODUTO WHERE DESCRICAO IS NOT NULL"))
                             .toString();
    const QString description = scalar(
        QStringLiteral("SELECT DESCRICAO FROM QUELM_VEN.PRODUTO WHERE CODIGO_PRODUTO = %1").arg(code))
                                    .toString();
    const QString sql = openPick(window->btnProduto, [&] { pickRow(dialog(), code); });
    EXPECT_EQ(sql, r20::productsPickSql());
    // Value() is a double, so the code is compared as a number.
    EXPECT_EQ(window->edtProduto->Value(), code.toDouble());
    EXPECT_EQ(window->txtProduto->text(), description);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
}

TEST_F(R20Window, F3InABoxOpensItsPickList)
{
    showWindow();
    struct Case {
        const char *name;
        QWidget *box;
        QString sqlStart;
    };
    // For orders only the start of the statement is fixed. Destinations and products must start
    // with the whole statement their helpers build.
    const Case cases[] = {
        {"orders", window->edtOrdemProducao, "select /*PRG #7867*/ 0 SEL"},
        {"destinations", window->edtDestinos, r20::destinationsPickSql()},
        {"product", window->edtProduto, r20::productsPickSql()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString sql;
        WhenShown when(dialog(), [&] {
            sql = dialog().queryLines().value(1);
            child<QToolButton>(dialog(), "B_Cancela")->click();
        });
        // F3 goes to the focused box, so focus is settled before the key is sent.
        c.box->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.box->hasFocus(); }));
        QTest::keyClick(c.box, Qt::Key_F3);
        EXPECT_TRUE(when.ran());
        reactivate();
        EXPECT_TRUE(sql.startsWith(c.sqlStart)) << sql.toStdString();
    }
    // F3 typed nothing into the boxes.
    EXPECT_EQ(window->edtOrdemProducao->toPlainText(), QString());
}

TEST_F(R20Window, OrdersBoxLinesMustBeWholeNumbers)
{
    showWindow();
    struct Case {
        const char *name;
        QString text;
        QString error;
        QStringList staged;
    };
    // A leading blank is tolerated and a trailing one refused. Lines before a refused one are
    // still staged. A repeated order is staged once.
    const Case cases[] = {
        {"leading blank accepted", " 123", "", {"123"}},
        {"blank lines skipped", "5\n\n  \n7", "", {"5", "7"}},
        {"trailing blank refused", "5\n123 \n7", "'123 ' is not a valid integer value", {"5"}},
        {"letter refused", "5\n6\n12a", "'12a' is not a valid integer value", {"5", "6"}},
        {"same order twice staged once", "8\n9\n8", "", {"8", "9"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        errors.messages.clear();
        window->edtOrdemProducao->setPlainText(c.text);
        bool shown = false;
        WhenShown when(dialog(), [&] {
            shown = true;
            child<QToolButton>(dialog(), "B_Cancela")->click();
        });
        // The button is clicked directly; WhenShown cancels the list if it opens.
        window->btnOrdemProducao->click();
        reactivate();
        EXPECT_EQ(errors.messages, c.error.isEmpty() ? QStringList{} : QStringList{c.error});
        // A refused line stops the pick before the list opens.
        EXPECT_EQ(shown, c.error.isEmpty());
        // Staging is checked even when the list never opened.
        EXPECT_EQ(staged(1), c.staged);
        // The box keeps the text as typed.
        EXPECT_EQ(window->edtOrdemProducao->toPlainText(), c.text);
    }
}

TEST_F(R20Window, ParametersMirrorTheControls)
{
    showWindow();
    selectLine(2);
    // The production switch stays on, so this makes both switches ticked together.
    window->cbFiltrarDataAbate->click();
    window->cbPontaAgulha->setChecked(false);
    window->edtOrdemProducao->setPlainText(QStringLiteral("1001\n1002"));
    window->edtDestinos->setPlainText(QStringLiteral("MI"));
    // SetValue without leaving the box still reaches the parameters.
    window->edtProduto->SetValue(42);
    window->chkTotalizarPorHabilitacao->setChecked(true);
    window->chkAssinaturas->setChecked(false);
    window->cbQuebraLoteEUA->setChecked(true);
    const r20::ReportParameters p = window->reportParameters();
    EXPECT_EQ(p.lineKey, 2);
    EXPECT_EQ(p.lineText, window->dblLinhaProducao->currentText());
    EXPECT_EQ(p.productionStart, today());
    // Never changed here, so it keeps the default: the day before today.
    EXPECT_EQ(p.slaughterEnd, today().addDays(-1));
    EXPECT_TRUE(p.productionDatesTicked);
    EXPECT_TRUE(p.slaughterDatesTicked);
    EXPECT_TRUE(p.hindquarter);
    EXPECT_FALSE(p.shortPlate);
    EXPECT_TRUE(p.forequarter);
    EXPECT_EQ(p.ordersText, QStringLiteral("1001\n1002"));
    EXPECT_EQ(p.destinationsText, QStringLiteral("MI"));
    EXPECT_EQ(p.product, 42.0);
    EXPECT_TRUE(p.totalByCertification);
    EXPECT_FALSE(p.signatures);
    EXPECT_TRUE(p.lotBreak);
    // Comes from the hidden box's default, which is ticked.
    EXPECT_TRUE(p.ordersWithoutOutput);
}

}  // namespace
}  // namespace r20test
