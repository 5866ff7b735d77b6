#include "forms/C_Global_Form7.h"

#include "forms/ErrorBox.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QTableView>

namespace {

constexpr int kToolBarHeight = 37;
constexpr int kTopMarginHeight = 5;
constexpr int kToolBarRowHeight = 30;
constexpr int kBevelHeight = 3;
constexpr char16_t kEnter = 13;

QFrame *whitePanel(QWidget *parent, const char *name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::white);
    panel->setPalette(p);
    return panel;
}

}  // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);

    Panel_ToolBar = whitePanel(this, "Panel_ToolBar");
    Panel_TopToolBar = whitePanel(Panel_ToolBar, "Panel_TopToolBar");
    ToolBar1 = whitePanel(Panel_ToolBar, "ToolBar1");
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Template_Separator1 = whitePanel(ToolBar1, "Template_Separator1");
    Template_Separator1->setGeometry(0, 0, 4, kToolBarRowHeight);
    Panel_Separator_1 = whitePanel(ToolBar1, "Panel_Separator_1");
    Panel_Separator_1->setGeometry(4, 0, 1, kToolBarRowHeight);

    setClientSize(615, 335);
    qApp->installEventFilter(this);
}

TCF_Global_Form7::~TCF_Global_Form7()
{
    qApp->removeEventFilter(this);
}

void TCF_Global_Form7::setClientSize(int width, int height)
{
    setFixedSize(width, height);
    layoutToolBar();
}

void TCF_Global_Form7::layoutToolBar()
{
    const int w = width();
    Panel_ToolBar->setGeometry(0, 0, w, kToolBarHeight);
    Panel_TopToolBar->setGeometry(0, 0, w, kTopMarginHeight);
    ToolBar1->setGeometry(0, kTopMarginHeight, w, kToolBarRowHeight);
    Bevel_Panel->setGeometry(0, kToolBarHeight - kBevelHeight, w, kBevelHeight);
}

void TCF_Global_Form7::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutToolBar();
}

void TCF_Global_Form7::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent *event)
{
    // Esc and Enter are no dialog buttons here: the form closes through its
    // own commands only.
    QWidget::keyPressEvent(event);
}

bool TCF_Global_Form7::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
        return QDialog::eventFilter(watched, event);
    auto *target = static_cast<QWidget *>(watched);
    if (target->window() != this)
        return QDialog::eventFilter(watched, event);

    auto *ke = static_cast<QKeyEvent *>(event);
    QChar key;
    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
        key = QChar(kEnter);
    else if (ke->text().size() == 1)
        key = ke->text().front();
    if (key.isNull())
        return false;

    const QChar typed = key;
    if (!forms::runHandler(this, [&] { FormKeyPress(this, key); }))
        return true;
    if (key == typed)
        return false;
    if (!key.isNull()) {
        // The handler replaced the character: the control gets the new one.
        QKeyEvent replaced(
            QEvent::KeyPress, key == QChar(kEnter) ? Qt::Key_Return : 0, ke->modifiers(), QString(key));
        QCoreApplication::sendEvent(target, &replaced);
    }
    return true;
}

void TCF_Global_Form7::FormKeyPress(QObject * /*sender*/, QChar &key)
{
    if (key != QChar(kEnter))
        return;
    QWidget *focused = QApplication::focusWidget();
    if (auto *grid = qobject_cast<QTableView *>(focused)) {
        // The grid moves to its next column and still sees the Enter itself.
        if (QAbstractItemModel *model = grid->model()) {
            const QModelIndex current = grid->currentIndex();
            const int column = current.isValid() ? current.column() : 0;
            const int row = current.isValid() ? current.row() : 0;
            const int next = column < model->columnCount() - 1 ? column + 1 : 0;
            grid->setCurrentIndex(model->index(row, next));
        }
        return;
    }
    key = QChar();
    focusNextChild();
}
