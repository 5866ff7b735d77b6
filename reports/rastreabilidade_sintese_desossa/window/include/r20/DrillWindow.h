// The drill-down window: the stock lots or deboning weighings behind a row of
// the report's preview, with a totals line. A click on a column's caption
// sorts; finding follows the search dialogs (a column, the text, "Localizar"
// or F3, Enter in the text); Ctrl+C copies the selected rows (or all of them)
// tab-separated; "Exportar…" writes what the table shows to a workbook or, by
// the name's ending, a CSV file. The table's context menu has the three. Esc
// closes the innermost thing open (a list), then the window. It is not
// modal: the preview stays usable beside it.
#pragma once

#include "r20/RowDrill.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolButton;

namespace r20 {

class DrillTableModel;

class DrillWindow : public QDialog {
    Q_OBJECT
public:
    DrillWindow(RowDrill drill, QWidget *parent);

    DrillTableModel &model() const { return *model_; }

    // Asks where to write the export, proposing a name; empty: cancelled. A
    // name ending in ".csv" is written as CSV, any other as a workbook. Tests
    // replace it; by default a file dialog.
    std::function<QString(QWidget *parent, const QString &proposed)> ExportFileChooser;

    QLabel *lblTitulo = nullptr;
    QComboBox *ComboBox1 = nullptr;  // the column to search, "<Todas>" first
    QLineEdit *Word_Search = nullptr;
    QToolButton *B_Localiza = nullptr;
    QToolButton *B_Copia = nullptr;
    QToolButton *B_Exporta = nullptr;
    QToolButton *B_Fecha = nullptr;
    QTableView *DBGrid1 = nullptr;
    QMenu *PopupMenuGrade = nullptr;  // Copiar, Exportar…, Localizar

    // The next row holding the text; tells whether one was found (and says
    // so when it was not).
    bool findNext();
    void copyRows();
    void exportRows();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildToolBar(QWidget *bar);
    void buildMenu();
    void find();

    DrillTableModel *model_ = nullptr;
    RowDrill::Kind kind_;
};

}  // namespace r20
