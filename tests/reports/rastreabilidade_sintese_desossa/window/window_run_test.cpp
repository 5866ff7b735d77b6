// The run from the window: preview through the preview window, a database
// error shown in the error box with nothing previewed.
#include "ModalPoll.h"
#include "pdf_read_back.h"
#include "window_fixture.h"
#include "xlsx_read_back.h"

#include "r20/ReportWorkbook.h"

#include "forms/SpeedButton.h"
#include "forms/U_Preview7.h"
#include "report/render.h"
#include "report/pagemodel.h"
#include "report/pageviewer.h"
#include "session/U_Global_Library.h"

#include "db/connection.h"
#include "db/connection_params.h"

#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace r20test {
namespace {

// The texts of every page a preview showed, taken while it is up; then it is closed.
class PreviewWatch {
public:
    PreviewWatch()
        : poll_([this] {
              TCF_Preview7 *preview = CF_Preview7.data();
              if (!preview || !preview->isVisible() || !preview->Executed())
                  return;
              const auto pages = preview->ppViewer1->pageModel();
              if (!pages)
                  return;
              shown = true;
              pageCount = pages->pageCount();
              for (int p = 0; p < pageCount; ++p)
                  for (const auto &run : pages->texts(p))
                      texts << run.text;
              preview->close();
          })
    {}
    bool shown = false;
    int pageCount = 0;
    QStringList texts;

private:
    testutil::ModalPoll poll_;
};

using WindowRun = WindowTest;

TEST_F(WindowRun, PreviewShowsTheReportAndReleasesTheWindow)
{
    showWindow();
    PreviewWatch watch;
    window->B_Visualiza->click();
    EXPECT_TRUE(watch.shown);
    EXPECT_GE(watch.pageCount, 1);
    const QString all = watch.texts.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("<Todas>"))) << all.left(2000).toStdString();
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    // The preview window was released; the run staged today's orders.
    EXPECT_TRUE(CF_Preview7.isNull());
    EXPECT_FALSE(staged(1).isEmpty());
    EXPECT_FALSE(window->IsBotaoClicado());
}

// "Excel" stands right beside "PDF" and saves the run's data where the save
// dialog says; the preview stays up until the user closes it.
TEST_F(WindowRun, TheExcelButtonSavesTheDataWhereTheDialogSays)
{
    ASSERT_TRUE(testutil::haveOpenpyxl()) << testutil::kOpenpyxlMissing;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dados R20.xlsx"));
    showWindow();
    bool clicked = false;
    QString proposed;
    QRect pdf, excel, thumbnails;
    const testutil::ModalPoll poll([&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            proposed = dialog->selectedFiles().value(0);
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();  // as its Save button does
            return;
        }
        TCF_Preview7 *preview = CF_Preview7.data();
        if (!preview || !preview->isVisible() || !preview->Executed())
            return;
        auto *button = preview->findChild<forms::SpeedButton *>(QStringLiteral("B_Excel"));
        if (!clicked) {
            ASSERT_TRUE(button);
            pdf = preview->B_SalvaPdf->geometry();
            excel = button->geometry();
            thumbnails = preview->B_Miniaturas->geometry();
            clicked = true;
            // From the event loop, as a user's click comes: the dialog's own loop then runs this poll.
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        } else if (QFileInfo::exists(path)) {
            preview->close();
        }
    });
    window->B_Visualiza->click();
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".xlsx"))) << proposed.toStdString();
    EXPECT_EQ(excel.left(), pdf.right() + 1);
    EXPECT_EQ(thumbnails.left(), excel.right() + 1);
    const auto sheets = testutil::readWorkbook(path);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].name, r20::sheets::kExits);
    EXPECT_GT(sheets[0].rows.size(), 1u);
    EXPECT_TRUE(CF_Preview7.isNull());
}

// An empty result is told before any window opens; nothing is shown, printed or saved.
TEST_F(WindowRun, AnEmptyResultSaysSoAndOpensNothing)
{
    showWindow();
    struct Case {
        const char *name;
        QDate from, to;
        bool print;
    };
    const QDate today = window->dtDataInicio->date();
    const Case cases[] = {
        {"reversed dates, preview", today, today.addDays(-3), false},
        {"a period without data, preview", QDate(1990, 1, 1), QDate(1990, 1, 31), false},
        {"a period without data, print", QDate(1990, 1, 1), QDate(1990, 1, 31), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InformationBoxSpy information;
        window->dtDataInicio->setDate(c.from);
        window->dtDataFim->setDate(c.to);
        bool opened = false;
        const testutil::ModalPoll poll([&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
            if (CF_Preview7) {
                opened = true;
                CF_Preview7->close();
            }
        });
        (c.print ? window->B_Imprime : window->B_Visualiza)->click();
        EXPECT_FALSE(opened);
        EXPECT_EQ(information.messages,
            QStringList{QStringLiteral("Nenhum dado encontrado para os filtros escolhidos")});
        EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
        EXPECT_TRUE(CF_Preview7.isNull());
    }
}

TEST_F(WindowRun, ADatabaseErrorIsShownAndTheWindowStaysUsable)
{
    showWindow();
    db::Connection &session = connection();
    const QString plant = session.params().value(db::ConnectionParams::Database);
    session.close();
    session.params().set(db::ConnectionParams::Database, plant + QStringLiteral(".nao-existe"));
    {
        PreviewWatch watch;
        window->B_Visualiza->click();
        EXPECT_FALSE(watch.shown);
    }
    session.close();
    session.params().set(db::ConnectionParams::Database, plant);
    ASSERT_EQ(errors.messages.size(), 1);
    // The database layer's own message, naming the plant it could not open.
    EXPECT_TRUE(errors.messages.first().contains(QStringLiteral(".nao-existe")))
        << errors.messages.first().toStdString();
    EXPECT_TRUE(CF_Preview7.isNull());

    errors.messages.clear();
    PreviewWatch again;
    window->B_Visualiza->click();
    EXPECT_TRUE(again.shown);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
}

TEST_F(WindowRun, PrintingToAFileFromThePrintDialogGivesThePreviewsPages)
{
    showWindow();
    const std::shared_ptr<const report::PageModel> previewed = windowPages();
    ASSERT_TRUE(previewed);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("impresso.pdf"));
    bool toFileOffered = false;
    const testutil::ModalPoll accept([&] {
        if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
            toFileOffered = dialog->testOption(QAbstractPrintDialog::PrintToFile);
            // The dialog's own choice, as a user makes it: its last printer entry prints to a file.
            auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
            auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            ASSERT_TRUE(printers && fileName);
            printers->setCurrentIndex(printers->count() - 1);
            fileName->setText(pdf);
            static_cast<QDialog *>(dialog)->accept();  // as its Save button does
        }
    });
    window->B_Imprime->click();
    EXPECT_TRUE(toFileOffered);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    // Every text of every previewed page is on the printed page.
    EXPECT_EQ(testutil::pageCount(pdf), previewed->pageCount());
    for (int page = 0; page < previewed->pageCount(); ++page) {
        const QString printed = testutil::pageText(pdf, page + 1);
        for (const report::TextRun &run : previewed->texts(page))
            // A data text wider than its column prints what fits there: its first word at least.
            EXPECT_TRUE(printed.contains(
                run.clip ? run.text.section(u' ', 0, 0, QString::SectionSkipEmpty) : run.text.simplified()))
                << "page " << page + 1 << ": " << run.text.toStdString();
    }
}

TEST_F(WindowRun, AfterTheSessionIsGoneTheWindowRefusesWithAMessage)
{
    showWindow();
    // As after LibExit: the library's session reference is cleared while the window stays open.
    TGlobal_Library *session = Global_Library;
    Global_Library = nullptr;
    PreviewWatch watch;
    window->B_Visualiza->click();
    window->btnProduto->click();
    Global_Library = session;
    EXPECT_FALSE(watch.shown);
    const QString expected
        = QStringLiteral("A sessão da biblioteca já foi encerrada (LibExit); feche esta janela.");
    EXPECT_EQ(errors.messages, (QStringList{expected, expected}));
}

using WindowPrint = WindowTest;

// Run by scripts/ci.d/print-queue.sh, which starts a print queue and makes it
// the default printer; it compares what the queue printed with the PDF this
// test writes of the same pages.
TEST_F(WindowPrint, PrintsTheReportToTheDefaultQueue)
{
    const QString queue = qEnvironmentVariable("R20_TEST_PRINT_QUEUE");
    const QString folder = qEnvironmentVariable("R20_TEST_PRINT_DIR");
    if (queue.isEmpty() || folder.isEmpty())
        GTEST_SKIP() << "needs the print queue of scripts/ci.d/print-queue.sh";
    showWindow();
    QString chosen;
    const testutil::ModalPoll accept([&] {
        if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
            EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
            chosen = dialog->printer()->printerName();
            static_cast<QDialog *>(dialog)->accept();  // as its Save button does
        }
    });
    window->B_Imprime->click();
    EXPECT_EQ(chosen, queue);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    report::writePdf(*windowPages(), QDir(folder).filePath(QStringLiteral("window-direct.pdf")));
}

}  // namespace
}  // namespace r20test
