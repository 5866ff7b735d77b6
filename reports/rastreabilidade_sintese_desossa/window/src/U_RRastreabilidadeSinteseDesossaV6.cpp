/*
 * Builds the filter window of the traceability synthesis report and turns its controls into an
 * r20::ReportParameters for an r20::ReportRun. The run and its ReportPages are created in the
 * constructor, before any control, and the observer set there reports progress to whichever report
 * m_reportOut points at. Each programmatic show runs FormShow, which reloads the production lines,
 * clears the staged orders and resets the dates. The order, destination and product boxes are
 * filled through the shared pick-list dialog, and some of their values are staged on the
 * connection for later queries. Preview or print then goes through output, and the preview offers
 * an Excel export and drill-down windows over the report rows.
 */
#include "r20/U_RRastreabilidadeSinteseDesossaV6.h"

#include "r20/DrillWindow.h"
#include "r20/RowDrill.h"

#include "r20/PickListStatements.h"
#include "r20/ReportData.h"
#include "r20/ReportPages.h"
#include "r20/ReportRun.h"
#include "r20/ReportWorkbook.h"
#include "r20/Staging.h"

#include "forms/Abort.h"
#include "forms/DateBox.h"
#include "forms/ErrorBox.h"
#include "forms/Glyphs.h"
#include "forms/NumEdit.h"
#include "forms/U_Preview7.h"

#include "search/C_PesquisaGlobal7Report.h"
#include "session/InputError.h"
#include "session/ObjetosBiblioteca.h"
#include "session/RotinasBanco.h"
#include "session/ShortDateFormat.h"
#include "session/U_Global_Library.h"

#include "db/client_dataset.h"
#include "db/tagged_value.h"
#include "report/pageviewer.h"
#include "report/printing.h"
#include "report/report.h"

#include <QApplication>
#include <QDebug>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QShowEvent>

#include <stdexcept>

namespace {

// Client area in pixels, applied once in the constructor; every control geometry below is absolute
// within it.
constexpr int kClientWidth = 507;
constexpr int kClientHeight = 402;
const QColor kNavy(0x00, 0x00, 0x80);
// Summary texts shown when a memo or the product box names nothing; the orders label starts with
// kTodas, while every exit handler writes kTodos.
const QString kTodas = QStringLiteral("<Todas>");
const QString kTodos = QStringLiteral("<Todos>");
const QString kNenhumDado = QStringLiteral("Nenhum dado encontrado para os filtros escolhidos");

// Sets the object name and the geometry and returns the same pointer typed as W, so a caller can
// go on configuring the concrete widget.
template <class W> W *place(W *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel *caption(QWidget *parent, const char *name, const QString &text, QRect r, bool rightAligned)
{
    auto *label = place(new QLabel(text, parent), name, r.x(), r.y(), r.width(), r.height());
    label->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // The captions keep their places; where this system's font runs wider
    // than the one they were laid out for, the text is drawn a little
    // smaller rather than cut.
    QFont f = label->font();
    // Shrinks by 0.25 pt until the text fits or the size reaches 6.5 pt, so a very long text can
    // still overflow at the floor. For example, a 75 px rect with text 80 px wide at 8.25 pt steps
    // down to 8.0, then 7.75, and stops at the first size that fits. A pixel-sized font reports -1
    // from pointSizeF, so the loop never runs for it.
    while (QFontMetrics(f).horizontalAdvance(text) > r.width() && f.pointSizeF() > 6.5)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    label->setFont(f);
    return label;
}

// A left-aligned caption drawn bold in navy, used for the value summaries beside the search
// buttons.
QLabel *summary(QWidget *parent, const char *name, const QString &text, QRect r)
{
    QLabel *label = caption(parent, name, text, r, false);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, kNavy);
    label->setPalette(p);
    return label;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text, QRect r, bool ticked)
{
    auto *box = place(new QCheckBox(text, parent), name, r.x(), r.y(), r.width(), r.height());
    box->setChecked(ticked);
    return box;
}

QDateEdit *dateBox(QWidget *parent, const char *name, QRect r)
{
    // The display format comes from the session's short date format, and autoFillBackground makes
    // the Base colour set by paintDateBox actually show.
    auto *box = place(new TDateBox(parent), name, r.x(), r.y(), r.width(), r.height());
    box->setCalendarPopup(true);
    box->setDisplayFormat(session::shortDateFormat());
    box->setAutoFillBackground(true);
    return box;
}

// One code per line: wrapping is off, and Tab moves the focus instead of inserting a tab
// character.
QPlainTextEdit *memo(QWidget *parent, const char *name, QRect r)
{
    auto *box = place(new QPlainTextEdit(parent), name, r.x(), r.y(), r.width(), r.height());
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setTabChangesFocus(true);
    return box;
}

forms::SpeedButton *searchButton(QWidget *parent, const char *name, QRect r)
{
    auto *button = place(new forms::SpeedButton(parent), name, r.x(), r.y(), r.width(), r.height());
    button->setIcon(forms::glyphs::preview());
    button->setIconSize(QSize(14, 14));
    return button;
}

// Sets the Base colour in all three colour groups, so a disabled box is painted the button colour
// rather than whatever the style uses for disabled fields.
void paintDateBox(QDateEdit *box, bool enabled)
{
    box->setEnabled(enabled);
    QPalette p = box->palette();
    const QColor colour = enabled ? TF_RRastreabilidadeSinteseDesossaV6::enabledDateColor()
                                  : TF_RRastreabilidadeSinteseDesossaV6::disabledDateColor();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, colour);
    box->setPalette(p);
}

// A focus change to another window or a menu is not leaving the field.
bool leavesField(const QFocusEvent *e)
{
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

}  // namespace

// The run and the pages are created before any control exists; buildControls, setTabOrder and
// bindHandlers must then run in that order, because the last two use the widget pointers the first
// one sets.
TF_RRastreabilidadeSinteseDesossaV6::TF_RRastreabilidadeSinteseDesossaV6(QWidget *parent)
    : TCF_Print_Form7(parent)
{
    setObjectName(QStringLiteral("F_RRastreabilidadeSinteseDesossaV6"));
    setWindowTitle(Caption);
    setClientSize(kClientWidth, kClientHeight);
    // connection() throws when the library session has ended, so creating the window after that
    // point fails here.
    db::Connection &session = connection();
    m_run = std::make_unique<r20::ReportRun>(session);
    // A logo that cannot be read is left out of the pages; the host's log says why.
    m_pages = std::make_unique<r20::ReportPages>(
        *m_run, [&session](QString *failure) { return LogotipoEmpresa(session, failure); },
        [](const QString &warning) { qWarning().noquote() << warning; });
    // The hourglass while a run stages its lists and queries the plant.
    r20::RunObserver observer;
    // Each busy(true) pushes an override cursor and each busy(false) pops one, so the run must
    // pair them.
    observer.busy = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    // A long run shows orders done of orders to do; its Cancel stops the run
    // before the next order is queried.
    observer.orderStarted = [this](int done, int total) {
        // m_reportOut is set only inside B_VisualizaClick, so steps reported at any other time are
        // dropped.
        if (m_reportOut)
            m_reportOut->reportStep(
                done, total, QStringLiteral("Ordens de produção consultadas: %1 de %2").arg(done).arg(total));
    };
    // Waiting for an order read ahead, the preview still answers its Cancel.
    observer.waiting = [this] {
        if (m_reportOut)
            m_reportOut->reportStep(0, 0, QString());
    };
    m_run->data().setObserver(std::move(observer));
    // The preview's Excel button writes the entries the pages already read.
    m_run->data().keepEntries(true);
    buildControls();
    setTabOrder();
    bindHandlers();
}

TF_RRastreabilidadeSinteseDesossaV6::~TF_RRastreabilidadeSinteseDesossaV6() = default;

// Colours applied by paintDateBox; the disabled colour is read from the application palette at
// each call.
QColor TF_RRastreabilidadeSinteseDesossaV6::enabledDateColor()
{
    return Qt::white;
}

QColor TF_RRastreabilidadeSinteseDesossaV6::disabledDateColor()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

void TF_RRastreabilidadeSinteseDesossaV6::buildControls()
{
    Label1 = caption(this, "Label1", QStringLiteral("Linha Produção"), {49, 64, 75, 13}, true);
    dblLinhaProducao = place(new QComboBox(this), "dblLinhaProducao", 128, 61, 353, 21);
    buildDateControls();
    buildListControls();
    buildSwitches();
}

void TF_RRastreabilidadeSinteseDesossaV6::buildDateControls()
{
    Label2 = caption(this, "Label2", QStringLiteral("Data Produção"), {52, 90, 72, 13}, true);
    dtDataInicio = dateBox(this, "dtDataInicio", {128, 86, 109, 21});
    dtDataFim = dateBox(this, "dtDataFim", {247, 86, 112, 21});
    // The production dates start as a filter and the slaughter dates do not; FormShow applies the
    // matching enabled states.
    cbFiltrarDataProducao = checkBox(this, "cbFiltrarDataProducao", {}, {361, 89, 15, 17}, true);
    lblDataAbate = caption(this, "lblDataAbate", QStringLiteral("Data Abate"), {70, 114, 54, 13}, true);
    dtDataAbateInicio = dateBox(this, "dtDataAbateInicio", {128, 110, 109, 21});
    dtDataAbateFim = dateBox(this, "dtDataAbateFim", {247, 110, 112, 21});
    cbFiltrarDataAbate = checkBox(this, "cbFiltrarDataAbate", {}, {361, 112, 15, 17}, false);
}

void TF_RRastreabilidadeSinteseDesossaV6::buildListControls()
{
    Label4 = caption(this, "Label4", QStringLiteral("Tipo Peça"), {75, 138, 49, 13}, true);
    cbTraseiro = checkBox(this, "cbTraseiro", QStringLiteral("Traseiro"), {128, 138, 80, 17}, true);
    cbPontaAgulha
        = checkBox(this, "cbPontaAgulha", QStringLiteral("Ponta de Agulha"), {200, 138, 112, 17}, true);
    cbDianteiro = checkBox(this, "cbDianteiro", QStringLiteral("Dianteiro"), {308, 139, 112, 17}, true);

    Label3 = caption(this, "Label3", QStringLiteral("Ordem de Produção"), {29, 168, 95, 13}, false);
    edtOrdemProducao = memo(this, "edtOrdemProducao", {128, 164, 81, 55});
    btnOrdemProducao = searchButton(this, "btnOrdemProducao", {212, 164, 21, 21});
    lblOrdemProducao = summary(this, "lblOrdemProducao", kTodas, {235, 168, 50, 13});

    lblDestino = caption(this, "lblDestino", QStringLiteral("Destino"), {88, 223, 36, 13}, false);
    edtDestinos = memo(this, "edtDestinos", {128, 222, 81, 55});
    b_pesquisaDestino = searchButton(this, "b_pesquisaDestino", {212, 222, 21, 22});
    lblDestinos = summary(this, "lblDestinos", kTodos, {235, 226, 50, 13});

    Label7 = caption(this, "Label7", QStringLiteral("Produto"), {87, 284, 37, 13}, false);
    // No decimals and no thousands separator; the box starts cleared, and edtProdutoExit reads an
    // empty box as code 0, meaning all products.
    edtProduto = place(new TNumEdit(this), "edtProduto", 128, 280, 81, 21);
    edtProduto->SetAlignment(Qt::AlignRight);
    edtProduto->SetDecimals(0);
    edtProduto->SetShowSeparator(false);
    edtProduto->clear();
    btnProduto = searchButton(this, "btnProduto", {212, 280, 21, 20});
    txtProduto = summary(this, "txtProduto", kTodos, {235, 284, 254, 13});
}

void TF_RRastreabilidadeSinteseDesossaV6::buildSwitches()
{
    chkTotalizarPorHabilitacao = checkBox(this, "chkTotalizarPorHabilitacao",
        QStringLiteral("Agrupar Entradas por Tipo Peça e Habilitação"), {128, 312, 248, 17}, false);
    chkAssinaturas
        = checkBox(this, "chkAssinaturas", QStringLiteral("Exibir Assinaturas"), {128, 331, 217, 17}, true);
    cbQuebraLoteEUA = checkBox(
        this, "cbQuebraLoteEUA", QStringLiteral("Quebra por Lote EUA"), {128, 350, 217, 17}, false);
    // Never shown and always ticked: orders without output lots are always reported.
    ChkOpsSemSaida = checkBox(this, "ChkOpsSemSaida", QStringLiteral("Exibir OPs que não possuem Saídas"),
        {128, 370, 217, 17}, true);
    ChkOpsSemSaida->setVisible(false);
}

void TF_RRastreabilidadeSinteseDesossaV6::setTabOrder()
{
    // Labels and search buttons are not in the chain, so Tab goes from field to field; the hidden
    // ChkOpsSemSaida takes no focus.
    const QList<QWidget *> order{dblLinhaProducao, dtDataInicio, dtDataFim, cbFiltrarDataProducao,
        dtDataAbateInicio, dtDataAbateFim, cbFiltrarDataAbate, cbTraseiro, cbPontaAgulha, cbDianteiro,
        edtOrdemProducao, edtDestinos, edtProduto, chkTotalizarPorHabilitacao, chkAssinaturas,
        cbQuebraLoteEUA, ChkOpsSemSaida};
    // Chains consecutive pairs: the 17 widgets give 16 setTabOrder calls.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TF_RRastreabilidadeSinteseDesossaV6::bindHandlers()
{
    // Wraps a handler so that clicked signals go through forms::runHandler, the same path the memo
    // events take in eventFilter.
    auto guarded = [this](auto handler) { return [this, handler] { forms::runHandler(this, handler); }; };
    // clicked is emitted only by user action, not by setChecked, so FormShow calls both click
    // handlers itself.
    connect(cbFiltrarDataProducao, &QCheckBox::clicked, this,
        guarded([this] { cbFiltrarDataProducaoClick(cbFiltrarDataProducao); }));
    connect(cbFiltrarDataAbate, &QCheckBox::clicked, this,
        guarded([this] { cbFiltrarDataAbateClick(cbFiltrarDataAbate); }));
    btnOrdemProducao->OnClick = [this](QObject *sender) { btnOrdemProducaoClick(sender); };
    b_pesquisaDestino->OnClick = [this](QObject *sender) { b_pesquisaDestinoClick(sender); };
    btnProduto->OnClick = [this](QObject *sender) { btnProdutoClick(sender); };
    edtProduto->OnExit = [this](QObject *sender) { edtProdutoExit(sender); };
    // Product codes are never negative: the minus key is refused.
    edtProduto->OnKeyPress = [](QObject *, QChar &key) {
        if (key == QLatin1Char('-')) {
            QApplication::beep();
            throw forms::Abort();
        }
    };
    edtProduto->OnKeyDown = [this](QObject *sender, int &key, Qt::KeyboardModifiers shift) {
        edtProdutoKeyDown(sender, key, shift);
    };
}

// The key code is passed to the handler by reference; a handler that sets it to 0 swallows the key
// press, and any other value lets the memo receive it as well.
bool TF_RRastreabilidadeSinteseDesossaV6::eventFilter(QObject *watched, QEvent *event)
{
    // The memos' leave and key-down events (the base form sees every event of the application).
    if (watched == edtOrdemProducao || watched == edtDestinos) {
        const bool orders = watched == edtOrdemProducao;
        // Only a focus loss within the window counts as leaving, so opening a pick list or a menu
        // does not refresh the summary label.
        if (event->type() == QEvent::FocusOut && leavesField(static_cast<QFocusEvent *>(event))) {
            forms::runHandler(
                this, [&] { orders ? edtOrdemProducaoExit(watched) : edtDestinosExit(watched); });
        } else if (event->type() == QEvent::KeyPress) {
            auto *ke = static_cast<QKeyEvent *>(event);
            int key = ke->key();
            forms::runHandler(this, [&] {
                orders ? edtOrdemProducaoKeyDown(watched, key, ke->modifiers())
                       : edtDestinosKeyDown(watched, key, ke->modifiers());
            });
            if (key == 0)
                return true;
        }
    }
    return TCF_Print_Form7::eventFilter(watched, event);
}

// Spontaneous shows are skipped; every programmatic show runs FormShow again and resets the lines
// and dates.
void TF_RRastreabilidadeSinteseDesossaV6::showEvent(QShowEvent *event)
{
    TCF_Print_Form7::showEvent(event);
    if (event->spontaneous())
        return;  // back from minimised: not a new showing
    forms::runHandler(this, [this] { FormShow(this); });
}

// Several methods call this only for its check, so they fail with this message before touching a
// dataset or a dialog.
db::Connection &TF_RRastreabilidadeSinteseDesossaV6::connection() const
{
    if (!Global_Library)
        throw std::runtime_error("A sessão da biblioteca já foi encerrada (LibExit); feche esta janela.");
    return Global_Library->DBXConnection;
}

// The line box is reloaded before a line is selected; findData(0) returns -1 when no line has key
// 0, and that leaves the box with no selection, which lineKey reads as 0.
void TF_RRastreabilidadeSinteseDesossaV6::FormShow(QObject * /*sender*/)
{
    reloadLineBox();
    r20::LimpaChave(connection(), r20::StagingKey::Ordens);
    dblLinhaProducao->setCurrentIndex(dblLinhaProducao->findData(0));
    // Production dates start at the date DataHoraServidor reads over the connection, and the
    // slaughter dates start one day earlier.
    const QDate today = DeDiaData(DataHoraServidor(connection())).date();
    dtDataInicio->setDate(today);
    dtDataFim->setDate(today);
    dtDataAbateInicio->setDate(today.addDays(-1));
    dtDataAbateFim->setDate(today.addDays(-1));
    // Applies the checkboxes' enabled states to the date boxes, since setting the dates does not
    // run the click handlers.
    cbFiltrarDataAbateClick(cbFiltrarDataAbate);
    cbFiltrarDataProducaoClick(cbFiltrarDataProducao);
}

// Each row of cds_LinhaProducao becomes one item: DESCRICAO as its text and ID_LINHA_PRODUCAO as
// its integer data.
void TF_RRastreabilidadeSinteseDesossaV6::reloadLineBox()
{
    connection();
    m_run->data().reloadLines();
    db::ClientDataset &lines = m_run->data().cds_LinhaProducao();
    const int key = lines.fieldIndex(QStringLiteral("ID_LINHA_PRODUCAO"));
    const int text = lines.fieldIndex(QStringLiteral("DESCRICAO"));
    dblLinhaProducao->clear();
    for (int row = 0; row < lines.recordCount(); ++row)
        dblLinhaProducao->addItem(lines.valueAt(row, text).toString(), lines.valueAt(row, key).toInt());
}

// Returns 0 when nothing is selected, the same key FormShow tries to select.
int TF_RRastreabilidadeSinteseDesossaV6::lineKey() const
{
    return dblLinhaProducao->currentIndex() < 0 ? 0 : dblLinhaProducao->currentData().toInt();
}

void TF_RRastreabilidadeSinteseDesossaV6::HabilitaDataProducao(bool enabled)
{
    paintDateBox(dtDataInicio, enabled);
    paintDateBox(dtDataFim, enabled);
}

void TF_RRastreabilidadeSinteseDesossaV6::HabilitaDataAbate(bool enabled)
{
    paintDateBox(dtDataAbateInicio, enabled);
    paintDateBox(dtDataAbateFim, enabled);
}

void TF_RRastreabilidadeSinteseDesossaV6::cbFiltrarDataProducaoClick(QObject * /*sender*/)
{
    HabilitaDataProducao(cbFiltrarDataProducao->isChecked());
}

void TF_RRastreabilidadeSinteseDesossaV6::cbFiltrarDataAbateClick(QObject * /*sender*/)
{
    HabilitaDataAbate(cbFiltrarDataAbate->isChecked());
}

// Returns 1 when ticked and 0 otherwise; reportParameters compares the result with 1.
int TF_RRastreabilidadeSinteseDesossaV6::AgrupaPorHabilitacao() const
{
    return chkTotalizarPorHabilitacao->isChecked() ? 1 : 0;
}

// Stages the memo's current text on the connection before the orders pick list is built.
void TF_RRastreabilidadeSinteseDesossaV6::InsereOrdemProducao()
{
    r20::InsereOrdemProducao(connection(), edtOrdemProducao->toPlainText());
}

// multiple is only ever set to true here; a single pick relies on Open resetting
// parametrosPesquisa after each use. Returns nothing on cancel or failure.
std::optional<QStringList> TF_RRastreabilidadeSinteseDesossaV6::pick(const QString &sql, bool multiple)
{
    connection();
    if (!F_PesquisaGlobal7Report)
        throw std::runtime_error("A sessão da biblioteca já foi encerrada (LibExit); feche esta janela.");
    F_PesquisaGlobal7Report->parametrosPesquisa.Sql = sql;
    if (multiple)
        F_PesquisaGlobal7Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
    return F_PesquisaGlobal7Report->Open();
}

// Adds a newline only where the text does not already end in one. For example, "10\n20" with
// {"30"} gives "10\n20\n30", "10\n" with {"30"} gives "10\n30", and an empty memo with {"5"} gives
// "5".
void TF_RRastreabilidadeSinteseDesossaV6::appendLines(QPlainTextEdit *memo, const QStringList &values)
{
    QString text = memo->toPlainText();
    for (const QString &value : values) {
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char('\n');
        text += value;
    }
    memo->setPlainText(text);
    memo->moveCursor(QTextCursor::End);
}

// Stages the memo first, then builds the filter from the dates as displayed (text(), not date()),
// together with the current line key.
void TF_RRastreabilidadeSinteseDesossaV6::btnOrdemProducaoClick(QObject * /*sender*/)
{
    InsereOrdemProducao();
    edtOrdemProducao->setFocus();
    r20::OrdersPickFilter filter;
    filter.productionDatesTicked = cbFiltrarDataProducao->isChecked();
    filter.productionStartText = dtDataInicio->text();
    filter.productionEndText = dtDataFim->text();
    filter.slaughterStartText = dtDataAbateInicio->text();
    filter.slaughterEndText = dtDataAbateFim->text();
    filter.lineKey = lineKey();
    const std::optional<QStringList> picked = pick(r20::ordersPickSql(filter), true);
    if (!picked)
        return;
    appendLines(edtOrdemProducao, *picked);
    edtOrdemProducao->setFocus();
    // Focus stays in the memo, so no FocusOut refreshes the label; the exit handler is called
    // directly.
    edtOrdemProducaoExit(edtOrdemProducao);
}

// F3 opens the pick list; the key is left unchanged, so the memo still receives it.
void TF_RRastreabilidadeSinteseDesossaV6::edtOrdemProducaoKeyDown(QObject *, int &key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_F3)
        btnOrdemProducao->Click();
}

void TF_RRastreabilidadeSinteseDesossaV6::edtOrdemProducaoExit(QObject * /*sender*/)
{
    // memoSummary turns the memo text into the label, with kTodos as the text it is given for the
    // empty case.
    lblOrdemProducao->setText(r20::memoSummary(edtOrdemProducao->toPlainText(), kTodos));
}

void TF_RRastreabilidadeSinteseDesossaV6::b_pesquisaDestinoClick(QObject * /*sender*/)
{
    // The list leaves out what the box holds now, codes deleted by hand included.
    r20::InsereDestinos(connection(), edtDestinos->toPlainText());
    const std::optional<QStringList> picked = pick(r20::destinationsPickSql(), true);
    if (!picked)
        return;
    // Staged as picked, so that the next pick leaves them out.
    QList<db::TaggedValue> codes;
    // Each picked code is staged as a text value.
    for (const QString &code : *picked)
        codes.append(db::TaggedValue::fromText(code));
    appendLines(edtDestinos, *picked);
    r20::InsereValores(connection(), r20::StagingKey::Destinos, codes);
    edtDestinos->setFocus();
    edtDestinosExit(edtDestinos);
}

void TF_RRastreabilidadeSinteseDesossaV6::edtDestinosKeyDown(QObject *, int &key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_F3)
        b_pesquisaDestino->Click();
}

void TF_RRastreabilidadeSinteseDesossaV6::edtDestinosExit(QObject * /*sender*/)
{
    lblDestinos->setText(r20::memoSummary(edtDestinos->toPlainText(), kTodos));
}

void TF_RRastreabilidadeSinteseDesossaV6::btnProdutoClick(QObject * /*sender*/)
{
    edtProduto->setFocus();
    const std::optional<QStringList> picked = pick(r20::productsPickSql(), false);
    if (!picked)
        return;
    const QString first = picked->value(0);
    bool ok = false;
    const double code = first.toDouble(&ok);
    if (!ok)
        throw session::InputError(QStringLiteral("'%1' is not a valid floating point value").arg(first));
    // SetValue does not go through the exit handler, so it is called directly to look up the
    // description and fill the label.
    edtProduto->SetValue(code);
    edtProdutoExit(edtProduto);
}

void TF_RRastreabilidadeSinteseDesossaV6::edtProdutoKeyDown(QObject *, int &key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_F3)
        btnProduto->Click();
}

// A code of 0 or an empty box means all products. A positive code is looked up as CODIGO_PRODUTO
// in QUELM_VEN.PRODUTO, and its DESCRICAO becomes the label text.
void TF_RRastreabilidadeSinteseDesossaV6::edtProdutoExit(QObject * /*sender*/)
{
    const double code = edtProduto->Value();
    if (code <= 0) {
        // A negative code (pasted, say) names no product: the box shows all, as the label does.
        if (code < 0)
            edtProduto->clear();
        m_validProduct = 0;
        txtProduto->setText(kTodos);
        return;
    }
    const db::TaggedValue description
        = BuscaCampo(connection(), QStringLiteral("QUELM_VEN.PRODUTO"), QStringLiteral("DESCRICAO"),
            QStringLiteral("CODIGO_PRODUTO"), QString(), db::TaggedValue::fromFloat64(code));
    // Example: product 120 is found and remembered, then 999 is typed and not found; the box goes
    // back to 120 and the label keeps 120's description.
    if (description.isNull()) {
        // The box goes back to the product the label names, so a run never
        // filters on a code the label does not show.
        if (m_validProduct > 0)
            edtProduto->SetValue(m_validProduct);
        else
            edtProduto->clear();
        forms::showErrorBox(this, QStringLiteral("ATENÇÃO! Produto não localizado. Por favor verifique."));
        // Abort ends the handler before m_validProduct and the label change.
        throw forms::Abort();
    }
    m_validProduct = code;
    txtProduto->setText(description.toString());
}

// Takes a snapshot of every control. Both date ranges are always passed, and the ticked flags say
// whether each one applies; the product is passed both as a number and as its displayed text.
r20::ReportParameters TF_RRastreabilidadeSinteseDesossaV6::reportParameters() const
{
    r20::ReportParameters p;
    p.lineKey = lineKey();
    p.lineText = dblLinhaProducao->currentText();
    p.productionStart = dtDataInicio->date();
    p.productionEnd = dtDataFim->date();
    p.productionDatesTicked = cbFiltrarDataProducao->isChecked();
    p.slaughterStart = dtDataAbateInicio->date();
    p.slaughterEnd = dtDataAbateFim->date();
    p.slaughterDatesTicked = cbFiltrarDataAbate->isChecked();
    p.hindquarter = cbTraseiro->isChecked();
    p.shortPlate = cbPontaAgulha->isChecked();
    p.forequarter = cbDianteiro->isChecked();
    p.ordersText = edtOrdemProducao->toPlainText();
    p.ordersLabel = lblOrdemProducao->text();
    p.destinationsText = edtDestinos->toPlainText();
    p.destinationsLabel = lblDestinos->text();
    p.product = edtProduto->Value();
    p.productText = edtProduto->text();
    p.productDescription = txtProduto->text();
    p.totalByCertification = AgrupaPorHabilitacao() == 1;
    p.signatures = chkAssinaturas->isChecked();
    p.lotBreak = cbQuebraLoteEUA->isChecked();
    p.ordersWithoutOutput = ChkOpsSemSaida->isChecked();
    return p;
}

// Printing shares the preview path; output chooses the device by comparing the sender with
// B_Imprime.
void TF_RRastreabilidadeSinteseDesossaV6::B_ImprimeClick(QObject *sender)
{
    B_VisualizaClick(sender);
}

void TF_RRastreabilidadeSinteseDesossaV6::B_VisualizaClick(QObject *sender)
{
    // m_reportOut is set only after prepare has returned, and the scope guard clears it and calls
    // finish on every exit: an empty result, an exception, or the return of output.
    TCF_Print_Form7::B_VisualizaClick(sender);
    connection();
    m_run->prepare(reportParameters());
    report::Report &report = m_pages->ppRelatorio();
    m_reportOut = &report;
    const auto closeMain = qScopeGuard([this] {
        m_reportOut = nullptr;
        m_run->finish();
    });
    // A blank page says nothing: neither shown nor printed nor saved.
    if (m_run->data().cds_Relatorio().recordCount() == 0) {
        forms::showInformationBox(this, kNenhumDado);
        return;
    }
    output(report, sender);
}

void TF_RRastreabilidadeSinteseDesossaV6::output(report::Report &report, QObject *sender)
{
    // Sends the report to the printer when B_Imprime is the sender, and otherwise shows it on
    // screen in a modal preview.
    report::usePrinter(report, nullptr, this);
    if (sender == B_Imprime) {
        // The engine's print dialog offers printing to a file.
        report.setDevice(report::Device::Printer);
        report.printToDevices();
        return;
    }
    report.setDevice(report::Device::Screen);
    // No owner; released when Execute returns, however it ends.
    const std::unique_ptr<TCF_Preview7> preview = std::make_unique<TCF_Preview7>();
    CF_Preview7 = preview.get();
    TCF_Preview7 *window = preview.get();
    // The Excel button captures the preview and the report by reference; both outlive it, because
    // Execute returns only when the preview closes.
    preview->AddToolButton(QStringLiteral("B_Excel"), QStringLiteral("&Excel"),
        forms::glyphs::saveSpreadsheet(), QStringLiteral("Salvar os dados do relatório em planilha Excel"),
        [this, window, &report] { saveWorkbook(window, report); });
    wireDrillDown(*preview);
    preview->Execute(&report);
}

// Proposes the PDF name with an .xlsx extension in the same folder. For example,
// "/tmp/rel/sintese.v6.pdf" gives "/tmp/rel/sintese.v6.xlsx", since completeBaseName keeps
// everything before the last dot.
void TF_RRastreabilidadeSinteseDesossaV6::saveWorkbook(QWidget *preview, const report::Report &report)
{
    const QFileInfo pdf(report.pdfFileName());
    const QString proposed = pdf.dir().filePath(pdf.completeBaseName() + QStringLiteral(".xlsx"));
    const QString name
        = QFileDialog::getSaveFileName(preview, QStringLiteral("Salvar os dados em planilha Excel"), proposed,
            QStringLiteral("Planilha Excel (*.xlsx)"));
    // An empty name means the save dialog was cancelled, and nothing is written.
    if (name.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The workbook is built from the entries kept by keepEntries(true); warnings go to the log,
    // and the guard restores the cursor even if writing throws.
    for (const QString &warning : r20::writeReportWorkbook(*m_run, name))
        qWarning().noquote() << warning;
}

// Activating a row opens its drill-down, and a right-click builds a fresh menu that deletes itself
// once closed.
void TF_RRastreabilidadeSinteseDesossaV6::wireDrillDown(TCF_Preview7 &preview)
{
    report::PageViewer *viewer = preview.ppViewer1;
    connect(viewer, &report::PageViewer::rowActivated, &preview,
        [this, &preview](int, const report::RowLink &link) { openDrillDown(preview, link); });
    connect(viewer, &report::PageViewer::rowMenuRequested, &preview,
        [this, &preview](int, const report::RowLink &link, const QPoint &globalPos) {
            // The row's own command first, then the window's usual ones.
            auto *menu = new QMenu(&preview);
            menu->setObjectName(QStringLiteral("PopupMenuLinha"));
            menu->setAttribute(Qt::WA_DeleteOnClose);
            QAction *trace = menu->addAction(QStringLiteral("Rastrear lotes…"));
            trace->setObjectName(QStringLiteral("RastrearLotes1"));
            connect(trace, &QAction::triggered, &preview,
                [this, &preview, link] { openDrillDown(preview, link); });
            menu->addSeparator();
            // Adds the preview's own QAction objects without taking ownership, so deleting this
            // menu leaves them in place.
            menu->addActions(preview.PopupMenu1->actions());
            menu->popup(globalPos);
        });
}

void TF_RRastreabilidadeSinteseDesossaV6::openDrillDown(TCF_Preview7 &preview, const report::RowLink &link)
{
    // Does nothing when the viewer has no page model or when drillBehind finds nothing behind the
    // row. drillBehind receives the row's source, resolved through the page model, together with
    // its row and main row.
    forms::runHandler(&preview, [&] {
        const std::shared_ptr<const report::PageModel> pages = preview.ppViewer1->pageModel();
        if (!pages)
            return;
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        std::optional<r20::RowDrill> drill
            = r20::drillBehind(connection(), *m_run, pages->linkSource(link.source), link.row, link.mainRow);
        if (!drill)
            return;
        // Owned by the preview, so it goes with it; not modal, so several can stand side by side.
        auto *window = new r20::DrillWindow(std::move(*drill), &preview);
        window->show();
        window->activateWindow();
    });
}
