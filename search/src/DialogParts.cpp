#include "DialogParts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "search/SearchCondition.h"

namespace search {

namespace {

QToolButton *flatButton(
    QWidget *parent, const char *name, const QString &caption, QStyle::StandardPixmap glyph)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setIcon(QApplication::style()->standardIcon(glyph));
    b->setIconSize(QSize(14, 14));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFixedSize(65, 30);
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    b->setPalette(p);
    return b;
}

}  // namespace

ToolBarStrip buildToolBarStrip(QWidget *parent)
{
    ToolBarStrip s;
    s.panel = new QFrame(parent);
    s.panel->setObjectName(QStringLiteral("Panel_ToolBar"));
    s.panel->setAutoFillBackground(true);
    QPalette pal = s.panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    s.panel->setPalette(pal);
    s.panel->setFixedHeight(37);

    auto *outer = new QVBoxLayout(s.panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *top = new QWidget(s.panel);
    top->setObjectName(QStringLiteral("Panel_TopToolBar"));
    top->setFixedHeight(5);
    outer->addWidget(top);

    auto *bar = new QWidget(s.panel);
    bar->setObjectName(QStringLiteral("ToolBar2"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(0);
    s.ok = flatButton(bar, "B_OK", QStringLiteral("&OK"), QStyle::SP_DialogApplyButton);
    s.cancel = flatButton(bar, "B_Cancela", QStringLiteral("&Cancela"), QStyle::SP_DialogCancelButton);
    s.divider = new QFrame(bar);
    s.divider->setFrameShape(QFrame::VLine);
    s.divider->setFrameShadow(QFrame::Sunken);
    s.find = flatButton(bar, "B_Localiza", QStringLiteral("&Localizar"), QStyle::SP_FileDialogContentsView);
    s.find->setToolTip(QStringLiteral("Localiza um registro"));
    s.find->setEnabled(false);
    row->addWidget(s.ok);
    row->addWidget(s.cancel);
    row->addWidget(s.divider);
    row->addWidget(s.find);
    row->addStretch(1);
    outer->addWidget(bar, 1);

    auto *bevel = new QFrame(s.panel);
    bevel->setObjectName(QStringLiteral("Bevel_Panel"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    outer->addWidget(bevel);
    return s;
}

SearchControls buildSearchControls(QWidget *parent)
{
    SearchControls c;
    c.fields = new QComboBox(parent);
    c.fields->setObjectName(QStringLiteral("ComboBox1"));
    c.fields->setFixedWidth(145);
    c.operators = new QComboBox(parent);
    c.operators->setObjectName(QStringLiteral("ComboBox2"));
    c.operators->addItems(searchOperators());
    c.operators->setMinimumWidth(qMax(81, c.operators->sizeHint().width()));
    c.text = new QLineEdit(parent);
    c.text->setObjectName(QStringLiteral("Word_Search"));
    c.text->setMinimumWidth(196);
    c.text->setContextMenuPolicy(Qt::CustomContextMenu);

    QFont radioFont = parent->font();
    radioFont.setFamily(QStringLiteral("Tahoma"));
    radioFont.setPointSize(7);
    radioFont.setBold(true);
    auto radio = [&](const char *name, const QString &caption) {
        auto *r = new QRadioButton(caption, parent);
        r->setObjectName(QLatin1String(name));
        r->setFont(radioFont);
        return r;
    };
    c.upper = radio("RadioMaiuscula", QStringLiteral("&Maiúsculas"));
    c.lower = radio("RadioMinuscula", QStringLiteral("Mi&núsculas"));
    c.identical = radio("RadioIdentico", QStringLiteral("&Idêntico"));
    c.upper->setChecked(true);
    return c;
}

QIcon searchWindowIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView);
}

namespace {

QAction *command(QMenu *menu, const char *name, const QString &caption, const QKeySequence &key)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(key);
    // The shortcuts are shown in the menus; the keys themselves reach keyPressEvent.
    a->setShortcutContext(Qt::WidgetShortcut);
    return a;
}

}  // namespace

PickListFrame buildPickListFrame(QDialog *dialog, QSize size, int panelHeight)
{
    dialog->setWindowTitle(QStringLiteral("Pesquisa "));
    dialog->setWindowIcon(searchWindowIcon());
    dialog->setModal(true);
    dialog->resize(size);
    dialog->setContextMenuPolicy(Qt::CustomContextMenu);

    PickListFrame f;
    f.layout = new QVBoxLayout(dialog);
    f.layout->setContentsMargins(0, 0, 0, 0);
    f.layout->setSpacing(0);
    f.strip = buildToolBarStrip(dialog);
    f.layout->addWidget(f.strip.panel);
    f.panel = new QFrame(dialog);
    f.panel->setObjectName(QStringLiteral("Panel1"));
    f.panel->setFixedHeight(panelHeight);
    f.controls = buildSearchControls(f.panel);
    f.layout->addWidget(f.panel);

    f.menu = new QMenu(dialog);
    f.menu->setObjectName(QStringLiteral("PopupMenu1"));
    f.findCommand = command(f.menu, "Pesquisar1", QStringLiteral("&Localizar"), QKeySequence(Qt::Key_F3));
    f.menu->addSeparator()->setObjectName(QStringLiteral("N1"));
    f.okCommand = command(f.menu, "OK1", QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    f.cancelCommand = command(f.menu, "Cancela1", QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));
    f.textMenu = new QMenu(dialog);
    f.textMenu->setObjectName(QStringLiteral("PopupMenu2"));
    f.locateCommand
        = command(f.textMenu, "Localizar1", QStringLiteral("Localizar"), QKeySequence(Qt::Key_Return));
    return f;
}

}  // namespace search
