#pragma once

#include <QDialog>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "search/pgStyle.h"
#include "search/SearchCondition.h"

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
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

// Modal pick list over a caller's SELECT: the rows can be narrowed by a typed search
// on one column and reordered by a title click; the value of one column of the
// accepted row is returned. One instance lives as long as the library; the search
// text, the case mode and the window's geometry carry over between uses.
class TF_PesquisaGlobal7 : public QDialog {
    Q_OBJECT
    template <class Dialog> friend void search::adoptPickListFrame(Dialog &, const search::PickListFrame &);

public:
    // Shows an error of a search or ordering command to the user. Replaceable so
    // that a test can see the message without a blocking box.
    using ErrorBox = std::function<void(QWidget *parent, const QString &message)>;

    // All queries of the dialog run on this connection (the session's main connection).
    explicit TF_PesquisaGlobal7(db::Connection &connection, QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7() override;

    // Runs SQL wrapped in the dialog's query text and shows it modally.
    // ResultField and DefaultField are 1-based over all result columns, ROWID
    // included; DefaultOperator is 1-based in the operator list. Returns the value
    // of column ResultField of the accepted row, or a null QVariant on cancel.
    // A statement the database rejects throws db::DbError before the dialog shows.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
        const QString &OrderField);

    void setErrorBox(ErrorBox box);

    // The query text as it stands (for diagnostics and tests).
    QStringList queryLines() const;

    // Handlers, bound to the controls of the same name.
    virtual void B_OKClick();
    virtual void B_CancelaClick();
    virtual void B_LocalizaClick();
    virtual void DBGrid1DblClick();
    virtual void DBGrid1TitleClick(int column);
    virtual void OK1Click();
    virtual void Cancela1Click();
    virtual void Pesquisar1Click();
    virtual void Localizar1Click();
    virtual void Word_SearchChange(const QString &text);
    virtual void FormShow();
    virtual void cdsMainAfterOpen();

    // 1 while a use shows the search panel, 0 otherwise; the show handler reads it.
    int Tag = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class SearchEnd { Continue, Ended };
    void buildControls();
    void buildGrid();
    void reopen();
    SearchEnd runSearch();
    void guarded(const std::function<void()> &command);
    search::CaseMode caseMode() const;

    db::Connection &connection_;
    std::unique_ptr<db::Query> query_;
    std::unique_ptr<db::ClientDataset> cdsMain_;
    ErrorBox errorBox_;

    search::ResultTableModel *model_ = nullptr;
    QWidget *Panel1 = nullptr;
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;
    QToolButton *B_Localiza = nullptr;
    QFrame *localizaDivider_ = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;
    QTableView *DBGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QAction *Localizar1 = nullptr;
};
