#include "forms/U_Preview7.h"

#include "forms/ErrorBox.h"
#include "forms/Glyphs.h"
#include "forms/ScopedRestore.h"

#include "report/pageviewer.h"
#include "report/report.h"

#include <QAction>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QTimer>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QAbstractItemView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

QPointer<TCF_Preview7> CF_Preview7;

namespace {

constexpr int kToolBarHeight = 55;
constexpr int kToolButtonWidth = 65;
constexpr int kToolButtonHeight = 50;
constexpr int kPageSpace = 30;
const QColor kNavy(0x00, 0x00, 0x80);

// The zoom list, in its order.
const QStringList &zoomEntries()
{
    static const QStringList entries{QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
        QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"),
        QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%")};
    return entries;
}

QLabel *navyLabel(const QString &text, QWidget *parent, const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, kNavy);
    label->setPalette(p);
    return label;
}

QFrame *loweredPanel(QWidget *parent, const char *name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    return panel;
}

forms::SpeedButton *glyphButton(QWidget *parent, const char *name, const QIcon &glyph, const QString &hint)
{
    auto *b = new forms::SpeedButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(glyph);
    b->setIconSize(QSize(16, 16));
    b->setToolTip(hint);
    return b;
}

// The page box's value goes through its text with no decimals to an integer;
// a number beyond the integer range is a conversion error and the viewer
// stays on its page.
int pageNumberOf(double value)
{
    const QString text = QLocale::c().toString(value, 'f', 0);
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("'%1' não é um número inteiro válido.").arg(text).toStdString());
    return page;
}

}  // namespace

TCF_Preview7::TCF_Preview7(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CF_Preview7"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    setFont(f);
    resize(941, 658);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(kToolBarHeight);
    layout->addWidget(ToolBar1);
    buildToolBar();

    ppViewer1 = new report::PageViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setBackgroundColor(palette().color(QPalette::Dark));
    ppViewer1->setPageColor(palette().color(QPalette::Base));
    ppViewer1->setPageMargin(kPageSpace);
    ppViewer1->setZoomPageWidth();
    layout->addWidget(ppViewer1, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    auto *statusLayout = new QHBoxLayout(Panel1);
    statusLayout->setContentsMargins(4, 0, 4, 0);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont bold = L_Status->font();
    bold.setBold(true);
    L_Status->setFont(bold);
    QPalette statusPalette = L_Status->palette();
    statusPalette.setColor(QPalette::WindowText, Qt::black);
    L_Status->setPalette(statusPalette);
    statusLayout->addWidget(L_Status);
    layout->addWidget(Panel1);

    buildMenu();

    connect(ppViewer1, &report::PageViewer::pageChanged, this,
        [this] { forms::runHandler(this, [this] { ppViewer1PageChange(ppViewer1); }); });
    connect(ppViewer1, &report::PageViewer::statusChanged, this,
        [this] { forms::runHandler(this, [this] { ppViewer1StatusChange(ppViewer1); }); });
    connect(ppViewer1, &report::PageViewer::generatingChanged, this, &TCF_Preview7::enableOutputs);
    connect(AdrockComboBox1, &QComboBox::activated, this,
        [this] { forms::runHandler(this, [this] { AdrockComboBox1Change(AdrockComboBox1); }); });

    // The page box is where the window starts, so showing it generates the report.
    NumEdit1->setFocus();
}

TCF_Preview7::~TCF_Preview7() = default;

void TCF_Preview7::buildToolBar()
{
    auto *edge = new QFrame(ToolBar1);
    edge->setFrameShape(QFrame::HLine);
    edge->setFrameShadow(QFrame::Sunken);
    edge->setGeometry(0, kToolBarHeight - 2, 4000, 2);

    int x = 2;
    auto place = [&](forms::SpeedButton *b, const char *name, const QString &caption, const QIcon &glyph,
                     const QString &hint) {
        b->setObjectName(QLatin1String(name));
        b->setCaptionUnderGlyph(caption, glyph, hint);
        b->setIconSize(QSize(24, 24));
        b->setGeometry(x, 2, kToolButtonWidth, kToolButtonHeight);
        x += kToolButtonWidth;
    };
    B_Sair = new forms::SpeedButton(ToolBar1);
    place(
        B_Sair, "B_Sair", QStringLiteral("&Sair"), forms::glyphs::exit(), QStringLiteral("Fechar a janela"));
    B_Imprime = new forms::SpeedButton(ToolBar1);
    place(B_Imprime, "B_Imprime", QStringLiteral("&Imprime"), forms::glyphs::print(),
        QStringLiteral("Imprimir o relatório"));
    B_SalvaPdf = new forms::SpeedButton(ToolBar1);
    place(B_SalvaPdf, "B_SalvaPdf", QStringLiteral("&PDF"), forms::glyphs::savePdf(),
        QStringLiteral("Salvar o relatório em PDF"));
    m_outputs = {B_Imprime, B_SalvaPdf};
    B_Miniaturas = new forms::SpeedButton(ToolBar1);
    place(B_Miniaturas, "B_Miniaturas", QStringLiteral("&Miniaturas"), forms::glyphs::thumbnails(),
        QStringLiteral("Mostrar ou ocultar as miniaturas das páginas"));
    B_Miniaturas->setCheckable(true);
    B_Miniaturas->setChecked(true);

    ToolButton7 = new QFrame(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFrameShape(QFrame::VLine);
    ToolButton7->setFrameShadow(QFrame::Sunken);
    ToolButton7->setGeometry(x, 2, 8, kToolButtonHeight);
    x += 8;

    Panel4 = new QFrame(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setGeometry(x, 2, 543, kToolButtonHeight);

    Panel2 = loweredPanel(Panel4, "Panel2");
    Panel2->setGeometry(0, 0, 155, kToolButtonHeight);
    Label2 = navyLabel(QStringLiteral("Paginação"), Panel2, "Label2");
    Label2->setGeometry(6, 3, 140, 14);
    SpeedButton3
        = glyphButton(Panel2, "SpeedButton3", forms::glyphs::firstPage(), QStringLiteral("Primeira página"));
    SpeedButton3->setGeometry(4, 20, 25, 25);
    SpeedButton4
        = glyphButton(Panel2, "SpeedButton4", forms::glyphs::priorPage(), QStringLiteral("Página anterior"));
    SpeedButton4->setGeometry(29, 20, 25, 25);
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->SetAlignment(Qt::AlignHCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    QFont pageFont = NumEdit1->font();
    pageFont.setBold(true);
    pageFont.setPointSize(10);
    NumEdit1->setFont(pageFont);
    NumEdit1->setGeometry(56, 21, 34, 24);
    NumEdit1->SetValue(1);
    SpeedButton5
        = glyphButton(Panel2, "SpeedButton5", forms::glyphs::nextPage(), QStringLiteral("Próxima página"));
    SpeedButton5->setGeometry(92, 20, 25, 25);
    SpeedButton6
        = glyphButton(Panel2, "SpeedButton6", forms::glyphs::lastPage(), QStringLiteral("Última página"));
    SpeedButton6->setGeometry(117, 20, 25, 25);

    Panel3 = loweredPanel(Panel4, "Panel3");
    Panel3->setGeometry(157, 0, 138, kToolButtonHeight);
    Label3 = navyLabel(QStringLiteral("Zoom"), Panel3, "Label3");
    Label3->setGeometry(6, 3, 120, 14);
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->addItems(zoomEntries());
    AdrockComboBox1->setGeometry(6, 21, 126, 24);

    B_Sair->OnClick = [this](QObject *s) { B_SairClick(s); };
    B_Imprime->OnClick = [this](QObject *s) { B_ImprimeClick(s); };
    B_SalvaPdf->OnClick = [this](QObject *s) { B_SalvaPdfClick(s); };
    B_Miniaturas->OnClick = [this](QObject *s) { B_MiniaturasClick(s); };
    SpeedButton3->OnClick = [this](QObject *s) { SpeedButton3Click(s); };
    SpeedButton4->OnClick = [this](QObject *s) { SpeedButton4Click(s); };
    SpeedButton5->OnClick = [this](QObject *s) { SpeedButton5Click(s); };
    SpeedButton6->OnClick = [this](QObject *s) { SpeedButton6Click(s); };
    NumEdit1->OnEnter = [this](QObject *s) { NumEdit1Enter(s); };
    NumEdit1->OnExit = [this](QObject *s) { NumEdit1Exit(s); };
    NumEdit1->OnKeyDown
        = [this](QObject *s, int &key, Qt::KeyboardModifiers shift) { NumEdit1KeyDown(s, key, shift); };
}

forms::SpeedButton *TCF_Preview7::AddToolButton(const QString &name, const QString &caption,
    const QIcon &glyph, const QString &hint, std::function<void()> handler)
{
    // What stands right of the PDF button (buttons added before included) moves over by one button.
    const int at = B_SalvaPdf->geometry().right() + 1;
    for (QWidget *w : ToolBar1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->x() >= at)
            w->move(w->x() + kToolButtonWidth, w->y());
    auto *button = new forms::SpeedButton(ToolBar1);
    button->setObjectName(name);
    button->setCaptionUnderGlyph(caption, glyph, hint);
    button->setIconSize(QSize(24, 24));
    button->setGeometry(at, 2, kToolButtonWidth, kToolButtonHeight);
    button->OnClick = [this, handler = std::move(handler)](QObject *) { forms::runHandler(this, handler); };
    button->setEnabled(!ppViewer1->isGenerating());
    m_outputs.push_back(button);
    button->show();
    return button;
}

void TCF_Preview7::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](QAction *&action, const char *name, const QString &caption,
                    const QKeySequence &shortcut, void (TCF_Preview7::*handler)(QObject *)) {
        action = PopupMenu1->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);  // the shortcuts work anywhere in the window
        connect(action, &QAction::triggered, this,
            [this, action, handler] { forms::runHandler(this, [&] { (this->*handler)(action); }); });
    };
    item(Imprime1, "Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P),
        &TCF_Preview7::Imprime1Click);
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    item(Irparapgina1, "Irparapgina1", QStringLiteral("Ir para página ..."),
        QKeySequence(Qt::CTRL | Qt::Key_G), &TCF_Preview7::Irparapgina1Click);
    item(Zoom1, "Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z),
        &TCF_Preview7::Zoom1Click);
    // The viewer's own "Localizar", reaching the whole window: Ctrl+F finds
    // from the page box, where the window puts the focus, too.
    Localizar1 = ppViewer1->findAction();
    Localizar1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu1->addAction(Localizar1);
    // Esc on the open zoom list closes the list, not the window.
    AdrockComboBox1->view()->installEventFilter(this);
    N3 = PopupMenu1->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    item(Sair1, "Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape), &TCF_Preview7::Sair1Click);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { PopupMenu1->popup(mapToGlobal(pos)); });
}

bool TCF_Preview7::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == AdrockComboBox1->view() && event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TCF_Preview7::Execute(report::Report *Report)
{
    ppViewer1->setReport(Report);
    setWindowState(windowState() | Qt::WindowMaximized);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    const forms::ScopedRestore<QEventLoop *> forget(m_modalLoop, nullptr);
    m_modalLoop = &loop;
    show();
    // The report generates while the window shows (the page box takes the
    // focus); a window already closed by then leaves nothing to wait for.
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
}

void TCF_Preview7::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())  // back from minimised: not a new showing
        return;
    forms::runHandler(this, [this] { FormShow(this); });
}

void TCF_Preview7::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    // Pages nobody will look at are not worth making.
    ppViewer1->cancelGeneration();
    if (m_modalLoop)
        m_modalLoop->quit();
}

void TCF_Preview7::enableOutputs(bool generating)
{
    // The pages go out once they are all made; paging and zoom work meanwhile.
    for (QWidget *output : m_outputs)
        output->setEnabled(!generating);
    Imprime1->setEnabled(!generating);
}

void TCF_Preview7::FormShow(QObject * /*sender*/)
{
    m_executed = false;
    // The viewer already starts in page-width zoom: only the list follows.
    AdrockComboBox1->setCurrentIndex(0);
}

void TCF_Preview7::B_SairClick(QObject * /*sender*/)
{
    close();
}

void TCF_Preview7::B_ImprimeClick(QObject * /*sender*/)
{
    ppViewer1->print();
}

void TCF_Preview7::B_SalvaPdfClick(QObject * /*sender*/)
{
    const report::Report *rep = ppViewer1->report();
    const QString proposed = rep ? rep->pdfFileName() : report::Report::defaultPdfFileName();
    const QString name = PdfFileChooser
        ? PdfFileChooser(this, proposed)
        : QFileDialog::getSaveFileName(
            this, QStringLiteral("Salvar como PDF"), proposed, QStringLiteral("PDF (*.pdf)"));
    if (!name.isEmpty())
        ppViewer1->savePdf(name);
}

void TCF_Preview7::B_MiniaturasClick(QObject * /*sender*/)
{
    ppViewer1->setThumbnailsVisible(B_Miniaturas->isChecked());
}

void TCF_Preview7::SpeedButton3Click(QObject * /*sender*/)
{
    ppViewer1->firstPage();
}
void TCF_Preview7::SpeedButton4Click(QObject * /*sender*/)
{
    ppViewer1->priorPage();
}
void TCF_Preview7::SpeedButton5Click(QObject * /*sender*/)
{
    ppViewer1->nextPage();
}
void TCF_Preview7::SpeedButton6Click(QObject * /*sender*/)
{
    ppViewer1->lastPage();
}

void TCF_Preview7::NumEdit1Enter(QObject * /*sender*/)
{
    // Paging while the pages are made brings the focus back here.
    if (m_executed || m_generationQueued || ppViewer1->isGenerating())
        return;
    // The pages are made from the event loop, not inside the focus change that
    // asks for them: the window ends its activation first, and the events the
    // generation lets through (paging, Cancel) find it settled.
    m_generationQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_generationQueued = false;
        if (isVisible())
            forms::runHandler(this, [this] { generate(); });
    });
}

void TCF_Preview7::generate()
{
    // A cancelled generation is the user's own choice, not an error: the status
    // line says so, and the next entry into the page box generates again.
    if (!ppViewer1->printToDevices()) {
        L_Status->setText(QString::fromUtf8(report::GenerationCancelled().what()));
        return;
    }
    m_executed = true;
}

void TCF_Preview7::NumEdit1Exit(QObject * /*sender*/)
{
    ppViewer1->goToPage(pageNumberOf(NumEdit1->Value()));
    // A number past the last page shows the last one: the box says which.
    NumEdit1->SetValue(ppViewer1->currentPage());
}

int TCF_Preview7::bottomPosition() const
{
    return ppViewer1->verticalRange() - ppViewer1->visibleHeight();
}

void TCF_Preview7::NumEdit1KeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    report::PageViewer *v = ppViewer1;
    const int step = v->verticalStep();
    const bool ctrlOnly = (shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    // Keys handled here are consumed: the box neither moves its caret nor beeps on them.
    const int pressed = std::exchange(key, 0);
    switch (pressed) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit(sender);
        break;
    case Qt::Key_PageUp:
        if (v->verticalPosition() != 0) {
            v->setVerticalPosition(v->verticalPosition() - 10 * step);
        } else {
            v->priorPage();
            v->setVerticalPosition(bottomPosition());
        }
        break;
    case Qt::Key_PageDown:
        if (v->verticalPosition() >= bottomPosition()) {
            v->nextPage();
            v->setVerticalPosition(0);
        } else {
            v->setVerticalPosition(v->verticalPosition() + 10 * step);
        }
        break;
    case Qt::Key_Home:
        if (ctrlOnly)
            v->firstPage();
        else
            v->setVerticalPosition(0);
        break;
    case Qt::Key_End:
        if (ctrlOnly)
            v->lastPage();
        else
            v->setVerticalPosition(bottomPosition());
        break;
    case Qt::Key_Up:
        v->setVerticalPosition(v->verticalPosition() - step);
        break;
    case Qt::Key_Down:
        v->setVerticalPosition(v->verticalPosition() + step);
        break;
    case Qt::Key_Left:
        v->setHorizontalPosition(v->horizontalPosition() - v->horizontalStep());
        break;
    case Qt::Key_Right:
        v->setHorizontalPosition(v->horizontalPosition() + v->horizontalStep());
        break;
    default:
        key = pressed;  // the box types it
        break;
    }
}

void TCF_Preview7::ppViewer1PageChange(QObject * /*sender*/)
{
    NumEdit1->SetValue(ppViewer1->currentPage());
}

void TCF_Preview7::ppViewer1StatusChange(QObject * /*sender*/)
{
    L_Status->setText(ppViewer1->statusText());
}

void TCF_Preview7::AdrockComboBox1Change(QObject * /*sender*/)
{
    const QString choice = AdrockComboBox1->currentText();
    if (choice == QStringLiteral("Largura da Página")) {
        ppViewer1->setZoomPageWidth();
    } else if (choice == QStringLiteral("Página Inteira")) {
        ppViewer1->setZoomWholePage();
    } else if (choice == QStringLiteral("Tamanho Normal")) {
        ppViewer1->setZoomPercentage(100);
    } else {
        QString percent = choice;
        percent.remove(u'%');
        ppViewer1->setZoomPercentage(percent.toInt());
    }
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TCF_Preview7::Imprime1Click(QObject * /*sender*/)
{
    B_Imprime->Click();
}

void TCF_Preview7::Irparapgina1Click(QObject * /*sender*/)
{
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
}

void TCF_Preview7::Zoom1Click(QObject * /*sender*/)
{
    AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
}

void TCF_Preview7::Sair1Click(QObject * /*sender*/)
{
    B_Sair->Click();
}
