// The drill-down window: the stock lots or deboning weighings behind a row of
// the report's preview, with a totals line. A click on a column's caption
// sorts; finding follows the search dialogs (a column, the text, "Localizar"
// or F3, Enter in the text); Ctrl+C copies the selected rows (or all of them)
// tab-separated; "Exportar CSV…" writes what the table shows to a file. Esc
// closes it. It is not modal: the preview stays usable beside it.
#pragma once

#include "r20/RowDrill.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace r20 {

class DrillTableModel;

class DrillWindow : public QDialog {
    Q_OBJECT
public:
    DrillWindow(RowDrill drill, QWidget *parent);

    DrillTableModel &model() const { return *model_; }

    // Asks where to write the CSV, proposing a name; empty: cancelled. Tests
    // replace it; by default a file dialog.
    std::function<QString(QWidget *parent, const QString &proposed)> CsvFileChooser;

    QLabel *lblTitulo = nullptr;
    QComboBox *ComboBox1 = nullptr;  // the column to search, "<Todas>" first
    QLineEdit *Word_Search = nullptr;
    QToolButton *B_Localiza = nullptr;
    QToolButton *B_Copia = nullptr;
    QToolButton *B_ExportaCsv = nullptr;
    QToolButton *B_Fecha = nullptr;
    QTableView *DBGrid1 = nullptr;

    // The next row holding the text; tells whether one was found.
    bool findNext();
    void copyRows();
    void exportCsv();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildToolBar(QWidget *bar);

    DrillTableModel *model_ = nullptr;
    RowDrill::Kind kind_;
};

}  // namespace r20
