#include "forms/C_Print_Form7.h"

#include "forms/Abort.h"
#include "forms/ErrorBox.h"
#include "forms/Glyphs.h"
#include "forms/ScopedRestore.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

namespace {

constexpr int kButtonWidth = 65;
constexpr int kButtonHeight = 26;
constexpr int kButtonTop = 2;

}  // namespace

TCF_Print_Form7::TCF_Print_Form7(QWidget *parent) : TCF_Global_Form7(parent)
{
    setWindowTitle(QStringLiteral("Relatorio"));
    setClientSize(481, 199);
    Template_Separator1->setToolTip(QString());

    B_Imprime = new forms::SpeedButton(ToolBar1);
    B_Imprime->setObjectName(QStringLiteral("B_Imprime"));
    B_Imprime->setCaptionUnderGlyph(
        QStringLiteral("&Imprime"), forms::glyphs::print(), QStringLiteral("Imprimir o relatório"));
    B_Imprime->setGeometry(70, kButtonTop, kButtonWidth, kButtonHeight);

    B_Visualiza = new forms::SpeedButton(ToolBar1);
    B_Visualiza->setObjectName(QStringLiteral("B_Visualiza"));
    B_Visualiza->setCaptionUnderGlyph(QStringLiteral("&Visualiza"), forms::glyphs::preview(),
        QStringLiteral("Exibir o relatório em vídeo"));
    B_Visualiza->setGeometry(5, kButtonTop, kButtonWidth, kButtonHeight);

    B_Sair = new forms::SpeedButton(ToolBar1);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    B_Sair->setCaptionUnderGlyph(
        QStringLiteral("&Sair"), forms::glyphs::exit(), QStringLiteral("Fechar a janela"));
    B_Sair->setGeometry(143, kButtonTop, kButtonWidth, kButtonHeight);

    Template_Separator2 = new QFrame(ToolBar1);
    Template_Separator2->setObjectName(QStringLiteral("Template_Separator2"));
    Template_Separator2->setFrameShape(QFrame::VLine);
    Template_Separator2->setFrameShadow(QFrame::Sunken);
    Template_Separator2->setGeometry(135, kButtonTop, 8, kButtonHeight);

    // Not attached to any control: its items and shortcuts are inert until a
    // descendant attaches the menu.
    Print_PopupMenu = new QMenu(this);
    Print_PopupMenu->setObjectName(QStringLiteral("Print_PopupMenu"));
    Visualiza1 = Print_PopupMenu->addAction(QStringLiteral("&Visualiza"));
    Visualiza1->setObjectName(QStringLiteral("Visualiza1"));
    Visualiza1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    Imprime1 = Print_PopupMenu->addAction(QStringLiteral("&Imprime"));
    Imprime1->setObjectName(QStringLiteral("Imprime1"));
    Imprime1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    N2 = Print_PopupMenu->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Sair1 = Print_PopupMenu->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    connect(Visualiza1, &QAction::triggered, this,
        [this] { forms::runHandler(this, [this] { Visualiza1Click(Visualiza1); }); });
    connect(Imprime1, &QAction::triggered, this,
        [this] { forms::runHandler(this, [this] { Imprime1Click(Imprime1); }); });
    connect(
        Sair1, &QAction::triggered, this, [this] { forms::runHandler(this, [this] { Sair1Click(Sair1); }); });

    // Bound by name: the call goes through the virtual, so a descendant's
    // handler of the same name is the one that runs.
    B_Visualiza->OnClick = [this](QObject *sender) { B_VisualizaClick(sender); };
    B_Imprime->OnClick = [this](QObject *sender) { B_ImprimeClick(sender); };
    B_Sair->OnClick = [this](QObject *sender) { B_SairClick(sender); };

    TCF_Print_Form7::FormCreate(this);
}

TCF_Print_Form7::~TCF_Print_Form7() = default;

QPrintDialog *TCF_Print_Form7::PrintDialog1()
{
    if (!m_printDialog) {
        m_printer = std::make_unique<QPrinter>();
        m_printDialog = new QPrintDialog(m_printer.get(), this);
        m_printDialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    return m_printDialog;
}

void TCF_Print_Form7::FormCreate(QObject * /*sender*/)
{
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](QObject *sender) { ExecutaVisualiza(sender); };
    B_Imprime->OnClick = [this](QObject *sender) { ExecutaImprime(sender); };
    BotaoClicado = false;
}

void TCF_Print_Form7::ExecutaVisualiza(QObject *sender)
{
    Executa(EventoVisualizaFilho, sender);
}

void TCF_Print_Form7::ExecutaImprime(QObject *sender)
{
    Executa(EventoImprimeFilho, sender);
}

void TCF_Print_Form7::Executa(const TNotifyEvent &handler, QObject *sender)
{
    // The field being left gets its leave handling (a product check, say)
    // before the report work starts; its outcome does not stop the step.
    if (QWidget *field = focusWidget())
        field->clearFocus();
    if (BotaoClicado)
        throw forms::Abort();
    BotaoClicado = true;
    const forms::ScopedRestore<bool> clearOnExit(BotaoClicado, false);
    if (handler)
        handler(sender);
}

void TCF_Print_Form7::B_VisualizaClick(QObject * /*sender*/)
{}

void TCF_Print_Form7::B_ImprimeClick(QObject * /*sender*/)
{}

void TCF_Print_Form7::B_SairClick(QObject * /*sender*/)
{
    close();
}

void TCF_Print_Form7::Visualiza1Click(QObject * /*sender*/)
{
    B_Visualiza->Click();
}

void TCF_Print_Form7::Imprime1Click(QObject * /*sender*/)
{
    B_Imprime->Click();
}

void TCF_Print_Form7::Sair1Click(QObject * /*sender*/)
{
    B_Sair->Click();
}
