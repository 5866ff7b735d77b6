#include "search/C_PesquisaGlobal7.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "DialogParts.h"
#include "WaitCursor.h"
#include "db/client_dataset.h"
#include "forms/ErrorBox.h"
#include "db/db_error.h"
#include "db/query.h"
#include "search/QueryText.h"
#include "search/ResultTableModel.h"

using search::QueryText;

namespace {

bool isRowid(const QString &name)
{
    return name.toUpper() == QLatin1String("ROWID");
}

// Closes the dataset when a use ends, whichever way it ends.
struct CloseOnExit {
    db::ClientDataset &dataset;
    ~CloseOnExit() { dataset.close(); }
};

}  // namespace

TF_PesquisaGlobal7::TF_PesquisaGlobal7(db::Connection &connection, QWidget *parent)
    : QDialog(parent),
      connection_(connection),
      query_(std::make_unique<db::Query>(connection)),
      cdsMain_(std::make_unique<db::ClientDataset>(*query_)),
      errorBox_(&forms::showErrorBox)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    buildControls();
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7()
{
    // The model reads the dataset: detach it before the dataset goes.
    DBGrid1->setModel(nullptr);
}

void TF_PesquisaGlobal7::buildControls()
{
    const search::PickListFrame f = search::buildPickListFrame(this, QSize(506, 360), 54);
    search::adoptPickListFrame(*this, f);
    localizaDivider_ = f.strip.divider;

    auto *grid = new QGridLayout(Panel1);
    grid->setContentsMargins(4, 3, 4, 3);
    grid->setVerticalSpacing(2);
    grid->addWidget(ComboBox1, 0, 0);
    grid->addWidget(ComboBox2, 0, 1);
    grid->addWidget(Word_Search, 0, 2);
    auto *radios = new QHBoxLayout;
    radios->addWidget(RadioMaiuscula);
    radios->addWidget(RadioMinuscula);
    radios->addWidget(RadioIdentico);
    radios->addStretch(1);
    grid->addLayout(radios, 1, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    buildGrid();
    f.layout->addWidget(DBGrid1, 1);

    search::bindPickListFrame(this, f);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { DBGrid1TitleClick(column); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { PopupMenu1->popup(DBGrid1->mapToGlobal(pos)); });

    setFocusProxy(Word_Search);
}

void TF_PesquisaGlobal7::buildGrid()
{
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setTabKeyNavigation(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setHighlightSections(true);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    QFont titleFont = DBGrid1->horizontalHeader()->font();
    titleFont.setBold(true);
    DBGrid1->horizontalHeader()->setFont(titleFont);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->verticalHeader()->setFixedWidth(12);
    model_ = new search::ResultTableModel(*cdsMain_, this);
    model_->bindAllFields();
    DBGrid1->setModel(model_);
}

void TF_PesquisaGlobal7::setErrorBox(ErrorBox box)
{
    errorBox_ = std::move(box);
}

QStringList TF_PesquisaGlobal7::queryLines() const
{
    return query_->sql();
}

search::CaseMode TF_PesquisaGlobal7::caseMode() const
{
    return search::caseModeOf(RadioMinuscula->isChecked(), RadioIdentico->isChecked());
}

QVariant TF_PesquisaGlobal7::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
    pgStyle Style, const QString &OrderField)
{
    CloseOnExit closeOnExit{*cdsMain_};
    model_->reload([&] {
        cdsMain_->close();
        query_->params().clear();
        query_->setSql(QueryText::wrap(SQL));
        if (!OrderField.isEmpty())
            query_->addLine(QueryText::orderByLine(OrderField.trimmed()));
    });
    reopen();

    if (Style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        int rowid = -1;
        for (int i = 0; i < cdsMain_->fieldCount(); ++i) {
            const QString name = cdsMain_->fieldDefs().at(i).name;
            ComboBox1->addItem(name);
            if (isRowid(name))
                rowid = i;
        }
        int selected = DefaultField - 1;
        if (selected < 0 || selected >= ComboBox1->count())
            selected = -1;
        if (rowid >= 0) {
            ComboBox1->removeItem(rowid);
            if (selected == rowid)
                selected = -1;
            else if (selected > rowid)
                --selected;
        }
        ComboBox1->setCurrentIndex(selected);
        const int op = DefaultOperator - 1;
        ComboBox2->setCurrentIndex(op >= 0 && op < ComboBox2->count() ? op : -1);
        Tag = 1;
    } else {
        B_Localiza->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }
    localizaDivider_->setVisible(Style == pgWordSearch);

    if (exec() != QDialog::Accepted)
        return QVariant();
    const int field = ResultField - 1;
    if (field < 0 || field >= cdsMain_->fieldCount())
        throw db::DbError(QStringLiteral("Campo de resultado %1 não existe na pesquisa.").arg(ResultField));
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    if (cdsMain_->isEmpty() || row >= cdsMain_->recordCount())
        return QVariant();
    return cdsMain_->valueAt(row, field);
}

void TF_PesquisaGlobal7::reopen()
{
    model_->reload([&] {
        cdsMain_->close();
        cdsMain_->open();
    });
    cdsMainAfterOpen();
    DBGrid1->resizeColumnsToContents();
    if (model_->rowCount() > 0) {
        int column = 0;
        while (column < model_->columnCount() && DBGrid1->isColumnHidden(column))
            ++column;
        DBGrid1->setCurrentIndex(model_->index(0, qMin(column, model_->columnCount() - 1)));
    }
}

void TF_PesquisaGlobal7::cdsMainAfterOpen()
{
    for (int i = 0; i < model_->columnCount(); ++i) {
        const int field = model_->fieldOfColumn(i);
        const bool hide
            = field >= 0 && field < cdsMain_->fieldCount() && isRowid(cdsMain_->fieldDefs().at(field).name);
        DBGrid1->setColumnHidden(i, hide);
    }
}

void TF_PesquisaGlobal7::guarded(const std::function<void()> &command)
{
    try {
        command();
    } catch (const db::DbError &e) {
        errorBox_(this, e.message());
    } catch (const std::exception &e) {
        errorBox_(this, QString::fromStdString(e.what()));
    }
}

TF_PesquisaGlobal7::SearchEnd TF_PesquisaGlobal7::runSearch()
{
    {
        search::WaitCursor wait;
        const search::SearchLine line = search::buildSearchLine(
            caseMode(), ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text());
        model_->reload([&] {
            cdsMain_->close();
            QueryText::setSearchLine(query_->sql(), line.line);
            query_->params().setText(QLatin1String(search::kSearchParameter), line.value);
        });
        reopen();
    }
    const int rows = cdsMain_->recordCount();
    if (rows >= 2)
        return SearchEnd::Ended;  // cursor already on the first row
    if (rows == 1) {
        B_OKClick();
        return SearchEnd::Ended;
    }
    return SearchEnd::Continue;
}

void TF_PesquisaGlobal7::B_OKClick()
{
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal7::B_CancelaClick()
{
    done(QDialog::Rejected);
}

void TF_PesquisaGlobal7::B_LocalizaClick()
{
    guarded([this] { runSearch(); });
}

void TF_PesquisaGlobal7::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(int column)
{
    guarded([&] {
        const int field = model_->fieldOfColumn(column);
        if (field < 0 || field >= cdsMain_->fieldCount())
            return;
        const QString name = cdsMain_->fieldDefs().at(field).name;
        search::WaitCursor wait;
        model_->reload([&] {
            cdsMain_->close();
            QueryText::setOrderBy(query_->sql(), name);
        });
        reopen();
    });
}

void TF_PesquisaGlobal7::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal7::Cancela1Click()
{
    B_CancelaClick();
}

void TF_PesquisaGlobal7::Pesquisar1Click()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal7::Localizar1Click()
{
    guarded([this] {
        if (runSearch() == SearchEnd::Continue)
            DBGrid1->setFocus();
    });
}

void TF_PesquisaGlobal7::Word_SearchChange(const QString &text)
{
    B_Localiza->setEnabled(!text.isEmpty());
}

void TF_PesquisaGlobal7::FormShow()
{
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
        // Taking the focus when the window activates may drop the selection: select again then.
        QTimer::singleShot(0, Word_Search, [edit = Word_Search] { edit->selectAll(); });
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal7::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TF_PesquisaGlobal7::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (focusWidget() == Word_Search)
            Localizar1Click();
        else
            OK1Click();
        return;
    case Qt::Key_Escape:
        Cancela1Click();
        return;
    case Qt::Key_F3:
        if (Pesquisar1->isEnabled())
            Pesquisar1Click();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
