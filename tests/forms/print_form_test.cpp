// TCF_Print_Form7: tool bar, context menu and the guard around the
// descendant's preview and print handlers.
#include "forms/C_Print_Form7.h"
#include "forms/NumEdit.h"

#include "error_box_spy.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPrintDialog>
#include <QTest>

#include <stdexcept>
#include <vector>

namespace {

// Like the report parameters form: one published handler serves both
// buttons and tells print from preview by its sender.
class ReportForm : public TCF_Print_Form7 {
public:
    std::vector<QObject *> senders;
    std::function<void(QObject *)> work;

    ReportForm()
    {
        show();
        QApplication::setActiveWindow(this);
        EXPECT_TRUE(QTest::qWaitForWindowActive(this));
    }

    void B_VisualizaClick(QObject *sender) override
    {
        senders.push_back(sender);
        if (work)
            work(sender);
    }
    void B_ImprimeClick(QObject *sender) override { B_VisualizaClick(sender); }
};

// Binds nothing of its own to the print button.
class PreviewOnlyForm : public TCF_Print_Form7 {
public:
    int runs = 0;
    void B_VisualizaClick(QObject *) override { ++runs; }
};

TEST(TCF_Print_Form7, ToolBar)
{
    TCF_Print_Form7 form;
    EXPECT_EQ(form.windowTitle(), "Relatorio");
    EXPECT_EQ(form.size(), QSize(481, 199));
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    struct Expect {
        forms::SpeedButton *button;
        const char *caption;
        const char *hint;
        int left;
    };
    for (const Expect &e : {Expect{form.B_Visualiza, "&Visualiza", "Exibir o relatório em vídeo", 5},
             Expect{form.B_Imprime, "&Imprime", "Imprimir o relatório", 70},
             Expect{form.B_Sair, "&Sair", "Fechar a janela", 143}}) {
        EXPECT_EQ(e.button->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(e.button->toolTip(), QString::fromUtf8(e.hint));
        EXPECT_EQ(e.button->geometry(), QRect(e.left, 2, 65, 26));
        EXPECT_EQ(e.button->parentWidget(), form.ToolBar1);
        EXPECT_TRUE(e.button->autoRaise());
        EXPECT_FALSE(e.button->icon().isNull());
        EXPECT_TRUE(e.button->font().bold());
    }
    EXPECT_EQ(form.Template_Separator2->geometry().left(), 135);
    EXPECT_EQ(form.Template_Separator2->width(), 8);
    EXPECT_TRUE(form.PrintDialog1()->testOption(QAbstractPrintDialog::PrintPageRange));
}

TEST(TCF_Print_Form7, ContextMenuItemsAndShortcuts)
{
    TCF_Print_Form7 form;
    const QList<QAction *> items = form.Print_PopupMenu->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], form.Visualiza1);
    EXPECT_EQ(items[1], form.Imprime1);
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3], form.Sair1);
    EXPECT_EQ(form.Visualiza1->text(), "&Visualiza");
    EXPECT_EQ(form.Visualiza1->shortcut(), QKeySequence("Ctrl+I"));
    EXPECT_EQ(form.Imprime1->text(), "&Imprime");
    EXPECT_EQ(form.Imprime1->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_EQ(form.Sair1->text(), "&Sair");
    EXPECT_EQ(form.Sair1->shortcut(), QKeySequence("Ctrl+F4"));
}

TEST(TCF_Print_Form7, MenuShortcutsAreInertUntilADescendantAttachesTheMenu)
{
    ReportForm form;
    QTest::keyClick(&form, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(form.senders.empty());
    form.addActions(form.Print_PopupMenu->actions());
    QTest::keyClick(&form, Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(form.senders.size(), 1u);
    EXPECT_EQ(form.senders[0], form.B_Visualiza);
}

TEST(TCF_Print_Form7, SecondPressWhileRunningDoesNothing)
{
    ErrorBoxSpy errors;
    ReportForm form;
    bool refusedInside = false;
    form.work = [&](QObject *) {
        if (form.senders.size() > 1)
            return;
        QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
        form.Visualiza1->trigger();
        QTest::mouseClick(form.B_Imprime, Qt::LeftButton);
        refusedInside = form.senders.size() == 1 && form.IsBotaoClicado();
    };
    QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
    EXPECT_TRUE(refusedInside);
    EXPECT_EQ(form.senders.size(), 1u);
    EXPECT_FALSE(form.IsBotaoClicado());
    EXPECT_TRUE(errors.messages.isEmpty());  // the refusal is silent

    QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(form.senders.size(), 2u);
}

TEST(TCF_Print_Form7, ReentryIsASilentAbortForTheCaller)
{
    ReportForm form;
    bool aborted = false;
    form.work = [&](QObject *sender) {
        try {
            form.ExecutaImprime(sender);
        } catch (const forms::Abort &) {
            aborted = true;
        }
    };
    form.ExecutaVisualiza(form.B_Visualiza);
    EXPECT_TRUE(aborted);
    EXPECT_EQ(form.senders.size(), 1u);
}

TEST(TCF_Print_Form7, AfterAFailureTheNextPressRuns)
{
    ErrorBoxSpy errors;
    ReportForm form;
    form.work = [&](QObject *) {
        if (form.senders.size() == 1)
            throw std::runtime_error("ORA-00942: tabela ou visão não existe");
    };
    QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(errors.messages, QStringList{"ORA-00942: tabela ou visão não existe"});
    EXPECT_FALSE(form.IsBotaoClicado());
    QTest::mouseClick(form.B_Imprime, Qt::LeftButton);
    EXPECT_EQ(form.senders.size(), 2u);
    EXPECT_EQ(errors.messages.size(), 1);
}

TEST(TCF_Print_Form7, FailureReachesTheCallerWithTheFlagCleared)
{
    ReportForm form;
    form.work = [&](QObject *) {
        EXPECT_TRUE(form.IsBotaoClicado());
        throw std::runtime_error("falhou");
    };
    EXPECT_THROW(form.ExecutaImprime(form.B_Imprime), std::runtime_error);
    EXPECT_FALSE(form.IsBotaoClicado());
}

TEST(TCF_Print_Form7, PrintButtonWithNothingBoundDoesNothing)
{
    ErrorBoxSpy errors;
    PreviewOnlyForm form;
    form.B_Imprime->click();
    EXPECT_EQ(form.runs, 0);
    form.Imprime1->trigger();
    EXPECT_EQ(form.runs, 0);
    form.B_Visualiza->click();
    EXPECT_EQ(form.runs, 1);
    EXPECT_TRUE(errors.messages.isEmpty());
}

struct SenderCase {
    const char *name;
    void (*press)(TCF_Print_Form7 &);
    forms::SpeedButton *TCF_Print_Form7::*expected;
};

std::ostream &operator<<(std::ostream &os, const SenderCase &c)
{
    return os << c.name;
}

class GuardSender : public ::testing::TestWithParam<SenderCase> {};

TEST_P(GuardSender, HandlerSeesTheButton)
{
    ReportForm form;
    GetParam().press(form);
    ASSERT_EQ(form.senders.size(), 1u);
    EXPECT_EQ(form.senders[0], form.*GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(TCF_Print_Form7, GuardSender,
    ::testing::Values(SenderCase{"PreviewButton",
                          [](TCF_Print_Form7 &f) { QTest::mouseClick(f.B_Visualiza, Qt::LeftButton); },
                          &TCF_Print_Form7::B_Visualiza},
        SenderCase{"PrintButton", [](TCF_Print_Form7 &f) { QTest::mouseClick(f.B_Imprime, Qt::LeftButton); },
            &TCF_Print_Form7::B_Imprime},
        SenderCase{"PreviewMenu", [](TCF_Print_Form7 &f) { f.Visualiza1->trigger(); },
            &TCF_Print_Form7::B_Visualiza},
        SenderCase{
            "PrintMenu", [](TCF_Print_Form7 &f) { f.Imprime1->trigger(); }, &TCF_Print_Form7::B_Imprime}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TCF_Print_Form7, LeaveHandlingOfTheFieldRunsBeforeTheReport)
{
    ReportForm form;
    auto *box = new TNumEdit(&form);
    box->setGeometry(10, 60, 80, 22);
    box->show();
    QStringList log;
    box->OnExit = [&](QObject *) { log << "exit"; };
    form.work = [&](QObject *) { log << "run"; };
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(log, (QStringList{"exit", "run"}));
    EXPECT_FALSE(box->hasFocus());
}

TEST(TCF_Print_Form7, FailedLeaveHandlingDoesNotStopTheStep)
{
    ErrorBoxSpy errors;
    ReportForm form;
    auto *box = new TNumEdit(&form);
    box->setGeometry(10, 60, 80, 22);
    box->show();
    box->OnExit = [&](QObject *) {
        errors.messages << "ATENÇÃO! Produto não localizado. Por favor verifique.";
        throw forms::Abort();
    };
    box->setFocus();
    QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(errors.messages.size(), 1);
    EXPECT_EQ(form.senders.size(), 1u);
}

TEST(TCF_Print_Form7, RebindingAfterCreationReplacesTheGuard)
{
    ReportForm form;
    bool guarded = true;
    form.B_Visualiza->OnClick = [&](QObject *) { guarded = form.IsBotaoClicado(); };
    QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
    EXPECT_FALSE(guarded);
    EXPECT_TRUE(form.senders.empty());
}

TEST(TCF_Print_Form7, ExitButtonAndMenuClose)
{
    ReportForm form;
    QTest::mouseClick(form.B_Sair, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    form.show();
    form.Sair1->trigger();
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
