#pragma once
// TCF_Print_Form7: base of every report parameters form. Adds the report tool
// bar ("&Visualiza", "&Imprime", "&Sair"), a print dialog, a context menu with
// the same commands, and a guard that keeps a second preview or print from
// starting while one is running. The report work itself is the descendant's:
// it overrides B_VisualizaClick / B_ImprimeClick, which the guard wraps.

#include "forms/C_Global_Form7.h"
#include "forms/SpeedButton.h"

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPrintDialog;
class QPrinter;

class TCF_Print_Form7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    using TNotifyEvent = forms::SpeedButton::TNotifyEvent;

    explicit TCF_Print_Form7(QWidget *parent = nullptr);
    ~TCF_Print_Form7() override;

    // Components, in declaration order. The print dialog is made on first use.
    QPrintDialog *PrintDialog1();
    forms::SpeedButton *B_Imprime = nullptr;
    forms::SpeedButton *B_Visualiza = nullptr;
    forms::SpeedButton *B_Sair = nullptr;
    QFrame *Template_Separator2 = nullptr;
    QMenu *Print_PopupMenu = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *N2 = nullptr;
    QAction *Sair1 = nullptr;
    QAction *Visualiza1 = nullptr;

    // Handlers bound by name; a descendant overrides the ones it publishes.
    // The buttons call them through the virtual, so the guard wraps the
    // descendant's handler. A descendant that binds the print button to its
    // preview handler overrides B_ImprimeClick to call B_VisualizaClick; the
    // sender tells the two apart. Rebinding a button's OnClick after creation
    // replaces the guard for that button.
    virtual void B_VisualizaClick(QObject *sender);
    virtual void B_ImprimeClick(QObject *sender);
    virtual void B_SairClick(QObject *sender);
    virtual void Visualiza1Click(QObject *sender);
    virtual void Imprime1Click(QObject *sender);
    virtual void Sair1Click(QObject *sender);

    // The guarded steps the buttons are bound to after creation. Each takes the
    // focus off the current field first (its leave handling runs), refuses with
    // a silent forms::Abort while another guarded step runs, and passes the
    // sender on to the handler kept at creation. Errors reach the caller.
    void ExecutaVisualiza(QObject *sender);
    void ExecutaImprime(QObject *sender);

    // True while a guarded handler runs.
    bool IsBotaoClicado() const { return BotaoClicado; }

protected:
    // Keeps the handlers bound to the two buttons and puts the guard in front.
    // Runs once, at the end of this class's construction.
    virtual void FormCreate(QObject *sender);

private:
    void Executa(const TNotifyEvent &handler, QObject *sender);

    bool BotaoClicado = false;
    TNotifyEvent EventoVisualizaFilho;
    TNotifyEvent EventoImprimeFilho;
    std::unique_ptr<QPrinter> m_printer;
    QPrintDialog *m_printDialog = nullptr;
};
