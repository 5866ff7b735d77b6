#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "search/TParametrosPesquisa.h"
#include "search/pgStyle.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSortFilterProxyModel;
class QTableView;
class QToolButton;
class QWidget;

namespace db {
class ClientDataset;
class Connection;
class Query;
}  // namespace db

namespace search {
class ResultTableModel;
struct PickListFrame;
template <class Dialog> void adoptPickListFrame(Dialog &d, const PickListFrame &f);
}  // namespace search

// Pick list for the report form: runs a caller's SELECT, offers the typed search,
// an active/inactive filter and, when asked, a tick column to pick several rows;
// returns the accepted values as texts. One instance lives as long as the library;
// callers fill parametrosPesquisa, then call Open, which resets it afterwards.
class TF_PesquisaGlobal7Report : public QDialog {
    Q_OBJECT
    template <class Dialog> friend void search::adoptPickListFrame(Dialog &, const search::PickListFrame &);

public:
    // Message boxes of the dialog, replaceable so that a test can see them without
    // a blocking box: errors of a search, and the information of an empty situation filter.
    using MessageBox = std::function<void(QWidget *parent, const QString &message)>;

    // All queries of the dialog run on this connection (the session's main connection).
    explicit TF_PesquisaGlobal7Report(db::Connection &connection, QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7Report() override;

    TParametrosPesquisa parametrosPesquisa;
    // 0-based among the data columns (SEL not counted): the column whose values are returned.
    int ResultField = 0;

    // Shows the dialog modally over parametrosPesquisa. The accepted values as texts,
    // or nothing when the user cancelled or the dialog failed (no message then).
    std::optional<QStringList> Open();

    void setErrorBox(MessageBox box);
    void setInformationBox(MessageBox box);

    // The query text as it stands (for diagnostics and tests).
    QStringList queryLines() const;
    // The grid's own filter (rows whose text in a grid column contains text); an
    // empty text clears it. Independent of the database search. The user sets it
    // from a column title's context menu, which lists the column's values.
    void setGridFilter(int gridColumn, const QString &text);

    // Handlers, bound to the controls of the same name.
    virtual void FormCreate();
    virtual void FormShow();
    virtual void B_OKClick();
    virtual void B_CancelaClick();
    virtual void B_LocalizaClick();
    virtual void OK1Click();
    virtual void Cancela1Click();
    virtual void Pesquisar1Click();
    virtual void Localizar1Click();
    virtual void Word_SearchChange(const QString &text);
    virtual void chkAtivosClick();
    virtual void chkInativosClick();
    virtual void cxGrid1DBTableView1DblClick();
    virtual void b_SelecionarTodosClick();
    virtual void b_DesmarcarTodosClick();
    virtual void b_InverterSelecaoClick();

    // Always 1 after Open: the show handler focuses the search box.
    int Tag = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Space in the grid ticks the current row, whichever of its cells is current.
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // The dialog's close hook: a use that ends without "OK" resets the record.
    void done(int result) override;

private:
    enum class SearchEnd { Continue, Ended };
    void buildControls();
    void layOutPanel();
    void buildGrid();
    void buildTickButtons();
    void LimpaParametros();
    void MontaConsulta();
    SearchEnd runSearch();
    void guarded(const std::function<void()> &command);
    void goToFirstRow();
    int currentSourceRow() const;
    QList<int> displayedRows() const;
    void applyLayout(const QStringList &fieldNames);
    void fillGridFilterMenu(int gridColumn);

    db::Connection &connection_;
    std::unique_ptr<db::Query> query_;
    std::unique_ptr<db::ClientDataset> cdsMain_;
    MessageBox errorBox_;
    MessageBox informationBox_;
    bool vAtualizandoCheck = false;
    bool activeFilterShown_ = false;
    int selField_ = -1;

    search::ResultTableModel *model_ = nullptr;
    QSortFilterProxyModel *proxy_ = nullptr;
    QWidget *Panel1 = nullptr;
    QWidget *pnlAtivo = nullptr;
    QWidget *pnlMultiplasSelecao = nullptr;
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;
    QToolButton *B_Localiza = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QCheckBox *chkAtivos = nullptr;
    QCheckBox *chkInativos = nullptr;
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;
    QTableView *cxGrid1 = nullptr;
    QToolButton *b_SelecionarTodos = nullptr;
    QToolButton *b_DesmarcarTodos = nullptr;
    QToolButton *b_InverterSelecao = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QMenu *mnuFiltroGrade = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QAction *Localizar1 = nullptr;
};
