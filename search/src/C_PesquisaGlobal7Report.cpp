#include "search/C_PesquisaGlobal7Report.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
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
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "DialogParts.h"
#include "RowColorDelegate.h"
#include "WaitCursor.h"
#include "db/client_dataset.h"
#include "forms/ErrorBox.h"
#include "db/db_error.h"
#include "db/query.h"
#include "search/QueryText.h"
#include "search/ReportGridLayout.h"
#include "search/SearchCondition.h"
#include "search/ResultTableModel.h"
#include "search/TickSelection.h"

using search::QueryText;
using search::ReportGridLayout;
using search::TickSelection;

namespace {

struct CloseOnExit {
    db::ClientDataset &dataset;
    ~CloseOnExit() { dataset.close(); }
};

QToolButton *tickButton(QWidget *parent, const char *name, const QString &hint, QStyle::StandardPixmap glyph)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setIcon(QApplication::style()->standardIcon(glyph));
    b->setAutoRaise(true);
    b->setFixedSize(28, 27);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(db::Connection &connection, QWidget *parent)
    : QDialog(parent),
      connection_(connection),
      query_(std::make_unique<db::Query>(connection)),
      cdsMain_(std::make_unique<db::ClientDataset>(*query_)),
      errorBox_(&forms::showErrorBox),
      informationBox_([](QWidget *p, const QString &message) {
          QMessageBox::information(p, QStringLiteral("Informação"), message, QMessageBox::Ok);
      })
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    buildControls();
    FormCreate();
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report()
{
    // The models read the dataset: detach them before the dataset goes.
    cxGrid1->setModel(nullptr);
    proxy_->setSourceModel(nullptr);
}

void TF_PesquisaGlobal7Report::buildControls()
{
    const search::PickListFrame f = search::buildPickListFrame(this, QSize(526, 380), 57);
    search::adoptPickListFrame(*this, f);

    layOutPanel();
    buildGrid();
    f.layout->addWidget(cxGrid1, 1);
    buildTickButtons();
    f.layout->addWidget(pnlMultiplasSelecao);

    search::bindPickListFrame(this, f);
    connect(cxGrid1, &QTableView::doubleClicked, this, [this] { cxGrid1DBTableView1DblClick(); });
    connect(chkAtivos, &QCheckBox::clicked, this, [this] { chkAtivosClick(); });
    connect(chkInativos, &QCheckBox::clicked, this, [this] { chkInativosClick(); });
    connect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { b_SelecionarTodosClick(); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { b_DesmarcarTodosClick(); });
    connect(b_InverterSelecao, &QToolButton::clicked, this, [this] { b_InverterSelecaoClick(); });
}

// The search controls with the active/inactive boxes below them and the case
// modes in a column on the right.
void TF_PesquisaGlobal7Report::layOutPanel()
{
    pnlAtivo = new QWidget(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    auto *ativoRow = new QHBoxLayout(pnlAtivo);
    ativoRow->setContentsMargins(0, 0, 0, 0);
    ativoRow->addWidget(chkAtivos);
    ativoRow->addWidget(chkInativos);
    ativoRow->addStretch(1);

    auto *panelRow = new QHBoxLayout(Panel1);
    panelRow->setContentsMargins(4, 2, 4, 2);
    auto *left = new QGridLayout;
    left->setVerticalSpacing(2);
    left->addWidget(ComboBox1, 0, 0);
    left->addWidget(ComboBox2, 0, 1);
    left->addWidget(Word_Search, 0, 2);
    left->addWidget(pnlAtivo, 1, 0, 1, 3);
    left->setColumnStretch(2, 1);
    panelRow->addLayout(left, 1);
    auto *right = new QWidget(Panel1);
    right->setFixedWidth(87);
    auto *radios = new QVBoxLayout(right);
    radios->setContentsMargins(2, 0, 0, 0);
    radios->setSpacing(0);
    radios->addWidget(RadioMaiuscula);
    radios->addWidget(RadioMinuscula);
    radios->addWidget(RadioIdentico);
    panelRow->addWidget(right);
}

void TF_PesquisaGlobal7Report::buildGrid()
{
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    cxGrid1->verticalHeader()->setDefaultSectionSize(cxGrid1->fontMetrics().height() + 6);
    model_ = new search::ResultTableModel(*cdsMain_, this);
    model_->setColumnCount(ReportGridLayout::kColumnCount);
    proxy_ = new QSortFilterProxyModel(this);
    proxy_->setSourceModel(model_);
    proxy_->setSortRole(search::ResultTableModel::RawValueRole);
    proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy_->setDynamicSortFilter(true);
    cxGrid1->setModel(proxy_);
    cxGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    cxGrid1->setSortingEnabled(true);
    cxGrid1->setItemDelegate(new search::RowColorDelegate([this] { return activeFilterShown_; }, cxGrid1));
    cxGrid1->installEventFilter(this);
    mnuFiltroGrade = new QMenu(this);
    mnuFiltroGrade->setObjectName(QStringLiteral("mnuFiltroGrade"));
    cxGrid1->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(
        cxGrid1->horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
            QHeaderView *header = cxGrid1->horizontalHeader();
            fillGridFilterMenu(header->logicalIndexAt(pos));
            if (!mnuFiltroGrade->isEmpty())
                mnuFiltroGrade->popup(header->mapToGlobal(pos));
        });
}

void TF_PesquisaGlobal7Report::buildTickButtons()
{
    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFixedHeight(27);
    auto *ticks = new QHBoxLayout(pnlMultiplasSelecao);
    ticks->setContentsMargins(2, 0, 2, 0);
    ticks->setSpacing(0);
    b_SelecionarTodos = tickButton(pnlMultiplasSelecao, "b_SelecionarTodos",
        QStringLiteral("Selecionar Todos"), QStyle::SP_DialogYesButton);
    b_DesmarcarTodos = tickButton(pnlMultiplasSelecao, "b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"),
        QStyle::SP_DialogNoButton);
    b_InverterSelecao = tickButton(pnlMultiplasSelecao, "b_InverterSelecao",
        QStringLiteral("Inverter Seleção"), QStyle::SP_BrowserReload);
    ticks->addWidget(b_SelecionarTodos);
    ticks->addWidget(b_DesmarcarTodos);
    ticks->addWidget(b_InverterSelecao);
    ticks->addStretch(1);
}

void TF_PesquisaGlobal7Report::setErrorBox(MessageBox box)
{
    errorBox_ = std::move(box);
}

void TF_PesquisaGlobal7Report::setInformationBox(MessageBox box)
{
    informationBox_ = std::move(box);
}

QStringList TF_PesquisaGlobal7Report::queryLines() const
{
    return query_->sql();
}

void TF_PesquisaGlobal7Report::setGridFilter(int gridColumn, const QString &text)
{
    proxy_->setFilterKeyColumn(gridColumn);
    proxy_->setFilterFixedString(text);
}

void TF_PesquisaGlobal7Report::fillGridFilterMenu(int gridColumn)
{
    mnuFiltroGrade->clear();
    if (gridColumn < 0 || gridColumn == ReportGridLayout::kTickColumn)
        return;
    const bool filtered
        = proxy_->filterKeyColumn() == gridColumn && !proxy_->filterRegularExpression().pattern().isEmpty();
    QAction *all = mnuFiltroGrade->addAction(QStringLiteral("(Todos)"));
    connect(all, &QAction::triggered, this, [this] { setGridFilter(0, QString()); });
    QStringList values;
    for (int r = 0; r < model_->rowCount(); ++r)
        values << model_->index(r, gridColumn).data().toString();
    values.removeDuplicates();
    values.sort(Qt::CaseInsensitive);
    mnuFiltroGrade->addSeparator();
    for (const QString &value : values) {
        QAction *a = mnuFiltroGrade->addAction(value.isEmpty() ? QStringLiteral("(Vazios)") : value);
        a->setCheckable(true);
        const QString pattern = QLatin1Char('^') + QRegularExpression::escape(value) + QLatin1Char('$');
        a->setChecked(filtered && proxy_->filterRegularExpression().pattern() == pattern);
        connect(a, &QAction::triggered, this, [this, gridColumn, pattern] {
            proxy_->setFilterKeyColumn(gridColumn);
            proxy_->setFilterRegularExpression(QRegularExpression(pattern));
        });
    }
}

void TF_PesquisaGlobal7Report::LimpaParametros()
{
    parametrosPesquisa = TParametrosPesquisa{};
}

void TF_PesquisaGlobal7Report::FormCreate()
{
    LimpaParametros();
}

void TF_PesquisaGlobal7Report::MontaConsulta()
{
    model_->reload([&] {
        cdsMain_->close();
        query_->params().clear();
        query_->setSql(QueryText::wrapAliased(parametrosPesquisa.Sql));
        cdsMain_->open();
    });
    goToFirstRow();
}

std::optional<QStringList> TF_PesquisaGlobal7Report::Open()
{
    CloseOnExit closeOnExit{*cdsMain_};
    try {
        TParametrosPesquisa &p = parametrosPesquisa;
        const bool multi = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multi);
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        activeFilterShown_ = !p.nomeCampoAtivo.isEmpty();
        pnlAtivo->setVisible(activeFilterShown_);
        // A new use starts in the result's own order and without a grid filter.
        cxGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        proxy_->sort(-1);
        proxy_->setFilterFixedString(QString());
        MontaConsulta();
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);

        QStringList names;
        for (const auto &def : cdsMain_->fieldDefs())
            names << def.name;
        applyLayout(names);
        Tag = 1;

        // The first search runs before the window appears, so that a result of
        // one row is taken without the user seeing it.
        setResult(0);
        FormShow();
        const int outcome = result() == QDialog::Accepted ? int(QDialog::Accepted) : exec();
        if (outcome != QDialog::Accepted)
            return std::nullopt;

        QStringList picked;
        try {
            const int valueField = multi ? ResultField + 1 : ResultField;
            TickSelection::collect(*cdsMain_, multi, selField_, currentSourceRow(), valueField, picked);
        } catch (const std::exception &) {
            // What was collected before the failure is still the user's pick.
        }
        LimpaParametros();
        return picked;
    } catch (const std::exception &) {
        // The callers expect no list and no message when the pick list cannot open.
        LimpaParametros();
        return std::nullopt;
    }
}

void TF_PesquisaGlobal7Report::applyLayout(const QStringList &fieldNames)
{
    const TParametrosPesquisa &p = parametrosPesquisa;
    const ReportGridLayout g
        = ReportGridLayout::compute(fieldNames, p.utilizaMultiplasSelecao, p.nomeCampoAtivo);
    selField_ = g.selField;
    for (int c = 0; c < ReportGridLayout::kColumnCount; ++c)
        model_->bindColumn(c, g.fieldOfColumn.at(c));
    model_->setTickColumn(p.utilizaMultiplasSelecao ? ReportGridLayout::kTickColumn : -1);
    model_->setActiveField(activeFilterShown_ ? g.activeField : -1);
    for (int c = 0; c < ReportGridLayout::kColumnCount; ++c)
        cxGrid1->setColumnHidden(c, !g.columnShown.at(c));

    QHeaderView *header = cxGrid1->horizontalHeader();
    header->setStretchLastSection(false);
    if (g.sizeToContents) {
        header->setSectionResizeMode(QHeaderView::Interactive);
        cxGrid1->resizeColumnsToContents();
    } else {
        header->setSectionResizeMode(QHeaderView::Stretch);
    }
    header->setSectionResizeMode(ReportGridLayout::kTickColumn, QHeaderView::Fixed);
    header->resizeSection(ReportGridLayout::kTickColumn, 41);
    if (header->sectionSize(ReportGridLayout::kFirstDataColumn) < 50)
        header->resizeSection(ReportGridLayout::kFirstDataColumn, 50);

    ComboBox1->clear();
    ComboBox1->addItems(g.searchable);
    const int field = p.DefaultField.toInt() - 1;
    ComboBox1->setCurrentIndex(field >= 0 && field < ComboBox1->count() ? field : -1);
    const int op = p.DefaultOperator.toInt() - 1;
    ComboBox2->setCurrentIndex(op >= 0 && op < ComboBox2->count() ? op : -1);
}

void TF_PesquisaGlobal7Report::goToFirstRow()
{
    if (proxy_->rowCount() == 0)
        return;
    int column = 0;
    while (column < proxy_->columnCount() - 1 && cxGrid1->isColumnHidden(column))
        ++column;
    cxGrid1->setCurrentIndex(proxy_->index(0, column));
}

int TF_PesquisaGlobal7Report::currentSourceRow() const
{
    const QModelIndex current = cxGrid1->currentIndex();
    return current.isValid() ? proxy_->mapToSource(current).row() : -1;
}

QList<int> TF_PesquisaGlobal7Report::displayedRows() const
{
    QList<int> rows;
    for (int r = 0; r < proxy_->rowCount(); ++r)
        rows << proxy_->mapToSource(proxy_->index(r, 0)).row();
    return rows;
}

void TF_PesquisaGlobal7Report::guarded(const std::function<void()> &command)
{
    try {
        command();
    } catch (const db::DbError &e) {
        errorBox_(this, e.message());
    } catch (const std::exception &e) {
        errorBox_(this, QString::fromStdString(e.what()));
    }
}

TF_PesquisaGlobal7Report::SearchEnd TF_PesquisaGlobal7Report::runSearch()
{
    if (activeFilterShown_ && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        informationBox_(this, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return SearchEnd::Continue;
    }
    MontaConsulta();
    {
        search::WaitCursor wait;
        const search::SearchLine line = search::buildSearchLine(
            search::caseModeOf(RadioMinuscula->isChecked(), RadioIdentico->isChecked()),
            ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text());
        model_->reload([&] {
            cdsMain_->close();
            QueryText::setSearchLine(query_->sql(), line.line);
            query_->params().setText(QLatin1String(search::kSearchParameter), line.value);
            if (activeFilterShown_)
                query_->addLine(QueryText::activeFilterLine(
                    parametrosPesquisa.nomeCampoAtivo, chkAtivos->isChecked(), chkInativos->isChecked()));
            cdsMain_->open();
        });
    }
    goToFirstRow();
    if (vAtualizandoCheck)
        return SearchEnd::Continue;
    const int rows = cdsMain_->recordCount();
    if (rows >= 2)
        return SearchEnd::Ended;
    if (rows == 1) {
        B_OKClick();
        return SearchEnd::Ended;
    }
    return SearchEnd::Continue;
}

void TF_PesquisaGlobal7Report::FormShow()
{
    vAtualizandoCheck = false;
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    B_LocalizaClick();
}

void TF_PesquisaGlobal7Report::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Word_Search->setFocus();
    Word_Search->selectAll();
}

void TF_PesquisaGlobal7Report::done(int result)
{
    if (result != QDialog::Accepted)
        LimpaParametros();
    QDialog::done(result);
}

void TF_PesquisaGlobal7Report::B_OKClick()
{
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal7Report::B_CancelaClick()
{
    done(QDialog::Rejected);
}

void TF_PesquisaGlobal7Report::B_LocalizaClick()
{
    guarded([this] { runSearch(); });
}

void TF_PesquisaGlobal7Report::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal7Report::Cancela1Click()
{
    B_CancelaClick();
}

void TF_PesquisaGlobal7Report::Pesquisar1Click()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal7Report::Localizar1Click()
{
    guarded([this] {
        if (runSearch() == SearchEnd::Continue)
            cxGrid1->setFocus();
    });
}

void TF_PesquisaGlobal7Report::Word_SearchChange(const QString &text)
{
    B_Localiza->setEnabled(!text.isEmpty());
}

void TF_PesquisaGlobal7Report::chkAtivosClick()
{
    const QScopedValueRollback atualizando(vAtualizandoCheck, true);
    B_LocalizaClick();
}

void TF_PesquisaGlobal7Report::chkInativosClick()
{
    const QScopedValueRollback atualizando(vAtualizandoCheck, true);
    B_LocalizaClick();
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick()
{
    if (cdsMain_->isEmpty())
        return;
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        guarded([this] {
            const int row = currentSourceRow();
            if (row >= 0)
                TickSelection::apply(*cdsMain_, selField_, {row}, TickSelection::Mode::TickAll);
            model_->refreshRows();
        });
    }
    B_OKClick();
}

void TF_PesquisaGlobal7Report::b_SelecionarTodosClick()
{
    guarded([this] {
        TickSelection::apply(*cdsMain_, selField_, displayedRows(), TickSelection::Mode::TickAll);
        model_->refreshRows();
    });
}

void TF_PesquisaGlobal7Report::b_DesmarcarTodosClick()
{
    guarded([this] {
        TickSelection::apply(*cdsMain_, selField_, displayedRows(), TickSelection::Mode::UntickAll);
        model_->refreshRows();
    });
}

void TF_PesquisaGlobal7Report::b_InverterSelecaoClick()
{
    guarded([this] {
        TickSelection::apply(*cdsMain_, selField_, displayedRows(), TickSelection::Mode::Invert);
        model_->refreshRows();
    });
}

bool TF_PesquisaGlobal7Report::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxGrid1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier && model_->tickColumn() >= 0) {
        const QModelIndex current = cxGrid1->currentIndex();
        if (current.isValid()) {
            const QModelIndex tick = model_->index(proxy_->mapToSource(current).row(), model_->tickColumn());
            const bool ticked = model_->data(tick, Qt::CheckStateRole).toInt() == Qt::Checked;
            model_->setData(tick, int(ticked ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TF_PesquisaGlobal7Report::keyPressEvent(QKeyEvent *event)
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
