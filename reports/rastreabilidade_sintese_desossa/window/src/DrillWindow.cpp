#include "r20/DrillWindow.h"

#include "r20/DrillTableModel.h"

#include "forms/ErrorBox.h"
#include "report/outputfile.h"
#include "report/systemerror.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIODevice>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>

namespace r20 {

namespace {

QToolButton *toolButton(QWidget *bar, const char *name, const QString &caption, const QKeySequence &keys = {})
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (!keys.isEmpty())
        b->setShortcut(keys);
    return b;
}

}  // namespace

DrillWindow::DrillWindow(RowDrill drill, QWidget *parent) : QDialog(parent), kind_(drill.kind)
{
    setObjectName(QStringLiteral("DrillWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);
    setWindowTitle(drill.kind == RowDrill::Kind::Lots ? QStringLiteral("Rastrear lotes")
                                                      : QStringLiteral("Rastrear pesagens"));
    setModal(false);
    resize(900, 420);

    auto *layout = new QVBoxLayout(this);
    lblTitulo = new QLabel(drill.title, this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setWordWrap(true);
    layout->addWidget(lblTitulo);

    auto *bar = new QWidget(this);
    buildToolBar(bar);
    layout->addWidget(bar);

    model_ = new DrillTableModel(std::move(drill.rows), this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The statement's order until a caption is clicked: sorting turned on
    // sorts at once by the indicator, so it points at no column first.
    DBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    DBGrid1->horizontalHeader()->setSortIndicatorShown(true);
    DBGrid1->setSortingEnabled(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->resizeColumnsToContents();
    layout->addWidget(DBGrid1, 1);

    ComboBox1->addItem(QStringLiteral("<Todas>"));
    for (const DrillRows::Column &c : model_->rows().columns)
        ComboBox1->addItem(c.caption);

    auto *copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    DBGrid1->addAction(copy);
    connect(copy, &QAction::triggered, this, [this] { copyRows(); });
    buildMenu();
    DBGrid1->setFocus();
}

void DrillWindow::buildMenu()
{
    PopupMenuGrade = new QMenu(this);
    PopupMenuGrade->setObjectName(QStringLiteral("PopupMenuGrade"));
    auto item = [this](const char *name, const QString &caption, auto handler) {
        QAction *action = PopupMenuGrade->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
    };
    item("Copiar1", QStringLiteral("Copiar"), [this] { copyRows(); });
    item("Exportar1", QStringLiteral("Exportar…"), [this] { exportRows(); });
    item("Localizar1", QStringLiteral("Localizar"), [this] { find(); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { PopupMenuGrade->popup(DBGrid1->viewport()->mapToGlobal(pos)); });
}

// "Localizar" from the menu: the next hit of the text typed, or the text box
// to type one in.
void DrillWindow::find()
{
    if (Word_Search->text().isEmpty())
        Word_Search->setFocus(Qt::ShortcutFocusReason);
    else
        findNext();
}

void DrillWindow::buildToolBar(QWidget *bar)
{
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    ComboBox1 = new QComboBox(bar);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Word_Search = new QLineEdit(bar);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Localiza = toolButton(bar, "B_Localiza", QStringLiteral("&Localizar"), QKeySequence(Qt::Key_F3));
    B_Copia = toolButton(bar, "B_Copia", QStringLiteral("&Copiar"));
    B_Exporta = toolButton(bar, "B_Exporta", QStringLiteral("&Exportar…"));
    B_Fecha = toolButton(bar, "B_Fecha", QStringLiteral("&Fechar"));
    row->addWidget(ComboBox1);
    row->addWidget(Word_Search, 1);
    row->addWidget(B_Localiza);
    row->addSpacing(16);
    row->addWidget(B_Copia);
    row->addWidget(B_Exporta);
    row->addStretch();
    row->addWidget(B_Fecha);
    connect(B_Localiza, &QToolButton::clicked, this, [this] { findNext(); });
    connect(B_Copia, &QToolButton::clicked, this, [this] { copyRows(); });
    connect(B_Exporta, &QToolButton::clicked, this, [this] { exportRows(); });
    connect(B_Fecha, &QToolButton::clicked, this, &QDialog::close);
}

bool DrillWindow::findNext()
{
    const QModelIndex current = DBGrid1->currentIndex();
    const int from = current.isValid() && !model_->isTotals(current.row()) ? current.row() : -1;
    const int row = model_->findNext(Word_Search->text(), ComboBox1->currentIndex() - 1, from);
    if (row < 0) {
        if (!Word_Search->text().isEmpty())
            forms::showInformationBox(
                this, QStringLiteral("Texto não encontrado: %1").arg(Word_Search->text()));
        return false;
    }
    DBGrid1->selectRow(row);
    DBGrid1->setCurrentIndex(model_->index(row, 0));
    DBGrid1->scrollTo(model_->index(row, 0));
    return true;
}

void DrillWindow::copyRows()
{
    QList<int> rows;
    for (const QModelIndex &i : DBGrid1->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    QApplication::clipboard()->setText(model_->tabSeparated(rows));
}

void DrillWindow::exportRows()
{
    forms::runHandler(this, [this] {
        const QString proposed
            = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                  .filePath(kind_ == RowDrill::Kind::Lots ? QStringLiteral("lotes.xlsx")
                                                          : QStringLiteral("pesagens.xlsx"));
        const QString name = ExportFileChooser
            ? ExportFileChooser(this, proposed)
            : QFileDialog::getSaveFileName(this, QStringLiteral("Exportar"), proposed,
                QStringLiteral("Planilha Excel (*.xlsx);;CSV para planilha (*.csv)"));
        if (name.isEmpty())
            return;
        if (!QFileInfo(name).suffix().endsWith(QStringLiteral("csv"), Qt::CaseInsensitive)) {
            model_->writeWorkbook(name, windowTitle());
            return;
        }
        const QByteArray text = model_->csv().toUtf8();
        // Only an earlier export of the same list may be replaced: it begins
        // with the same mark and captions.
        const report::OutputFormat format{text.left(text.indexOf('\n')), QStringLiteral("CSV")};
        report::OutputFile file(name, format);
        errno = 0;
        if (file.device().write(text) != text.size())
            file.fail(errno ? report::systemErrorText(errno) : file.device().errorString());
        file.commit();
    });
}

void DrillWindow::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == Word_Search) {
        findNext();
        return;
    }
    QDialog::keyPressEvent(event);  // Esc closes
}

}  // namespace r20
