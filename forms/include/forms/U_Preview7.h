#pragma once
// TCF_Preview7: the modal window in which a generated report is looked at
// before, or instead of, printing. It wraps the report engine's page viewer
// with a tool bar (close, print, save as PDF, thumbnails, paging with a page
// box, zoom), a status line and keyboard paging in the page box. The report
// is generated to its devices the first time the page box gets the focus in
// each showing of the window.

#include "forms/NumEdit.h"
#include "forms/SpeedButton.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QEventLoop;
class QFrame;
class QLabel;
class QMenu;

namespace report {
class PageViewer;
class Report;
}  // namespace report

class TCF_Preview7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Preview7(QWidget *parent = nullptr);
    ~TCF_Preview7() override;

    // Binds the viewer to the report, shows the window modally (maximised) and
    // returns when it closes. The caller owns the report and the window.
    void Execute(report::Report *Report);

    // True once the report was generated to its devices in this showing.
    bool Executed() const { return m_executed; }

    // Asks where to save the PDF, proposing the given name; empty: cancelled.
    // Tests replace it; by default a file dialog.
    std::function<QString(QWidget *parent, const QString &proposed)> PdfFileChooser;

    // A button a report puts in the tool bar right after "&PDF" (another
    // export of what it shows), calling `handler` as the window's own handlers
    // run: an error it throws reaches the user in the error box. The window
    // itself stays unaware of any report.
    forms::SpeedButton *AddToolButton(const QString &name, const QString &caption, const QIcon &glyph,
        const QString &hint, std::function<void()> handler);

    // Components.
    QFrame *ToolBar1 = nullptr;
    forms::SpeedButton *B_Sair = nullptr;
    forms::SpeedButton *B_Imprime = nullptr;
    forms::SpeedButton *B_SalvaPdf = nullptr;
    forms::SpeedButton *B_Miniaturas = nullptr;
    QFrame *ToolButton7 = nullptr;
    QFrame *Panel4 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label2 = nullptr;
    forms::SpeedButton *SpeedButton3 = nullptr;
    forms::SpeedButton *SpeedButton4 = nullptr;
    TNumEdit *NumEdit1 = nullptr;
    forms::SpeedButton *SpeedButton5 = nullptr;
    forms::SpeedButton *SpeedButton6 = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *AdrockComboBox1 = nullptr;
    report::PageViewer *ppViewer1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *L_Status = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *N1 = nullptr;
    QAction *Irparapgina1 = nullptr;
    QAction *Zoom1 = nullptr;
    QAction *Localizar1 = nullptr;  // the viewer's find (Ctrl+F)
    QAction *N3 = nullptr;
    QAction *Sair1 = nullptr;

    // Handlers bound by name.
    virtual void FormShow(QObject *sender);
    virtual void B_SairClick(QObject *sender);
    virtual void B_ImprimeClick(QObject *sender);
    virtual void B_SalvaPdfClick(QObject *sender);
    virtual void B_MiniaturasClick(QObject *sender);
    virtual void SpeedButton3Click(QObject *sender);
    virtual void SpeedButton4Click(QObject *sender);
    virtual void SpeedButton5Click(QObject *sender);
    virtual void SpeedButton6Click(QObject *sender);
    virtual void NumEdit1Enter(QObject *sender);
    virtual void NumEdit1Exit(QObject *sender);
    virtual void NumEdit1KeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift);
    virtual void ppViewer1PageChange(QObject *sender);
    virtual void ppViewer1StatusChange(QObject *sender);
    virtual void AdrockComboBox1Change(QObject *sender);
    virtual void Imprime1Click(QObject *sender);
    virtual void Irparapgina1Click(QObject *sender);
    virtual void Zoom1Click(QObject *sender);
    virtual void Sair1Click(QObject *sender);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar();
    void buildMenu();
    int bottomPosition() const;
    void enableOutputs(bool generating);
    void generate();

    bool m_executed = false;
    bool m_generationQueued = false;
    QEventLoop *m_modalLoop = nullptr;  // Execute's loop while the window is up
    std::vector<QWidget *> m_outputs;   // buttons that send the pages out
};

// The window of the preview under way, set by the report form for its time.
extern QPointer<TCF_Preview7> CF_Preview7;
