#pragma once

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSize>
#include <QString>
#include <QToolButton>

class QComboBox;
class QDialog;
class QFrame;
class QIcon;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace search {

// Pieces the two pick-list dialogs share: the white tool-bar strip with its flat
// buttons, and the search controls with the case-mode radio buttons.
struct ToolBarStrip {
    QFrame *panel = nullptr;
    QToolButton *ok = nullptr;
    QToolButton *cancel = nullptr;
    QToolButton *find = nullptr;
    QFrame *divider = nullptr;
};

ToolBarStrip buildToolBarStrip(QWidget *parent);

struct SearchControls {
    QComboBox *fields = nullptr;
    QComboBox *operators = nullptr;
    QLineEdit *text = nullptr;
    QRadioButton *upper = nullptr;
    QRadioButton *lower = nullptr;
    QRadioButton *identical = nullptr;
};

// Creates the controls with their names, sizes and the operator list; the caller
// lays them out.
SearchControls buildSearchControls(QWidget *parent);

// The window icon of the pick lists.
QIcon searchWindowIcon();

// What both pick lists set up alike: the window (title, icon, modality, size),
// its column of parts with the tool-bar strip and the search panel on top, the
// search controls (each dialog lays them out in the panel) and the two context
// menus with their commands.
struct PickListFrame {
    QVBoxLayout *layout = nullptr;  // the dialog adds its own parts below the panel
    ToolBarStrip strip;
    QFrame *panel = nullptr;  // Panel1
    SearchControls controls;
    QMenu *menu = nullptr;  // PopupMenu1, on the window
    QAction *findCommand = nullptr;
    QAction *okCommand = nullptr;
    QAction *cancelCommand = nullptr;
    QMenu *textMenu = nullptr;  // PopupMenu2, on the search text
    QAction *locateCommand = nullptr;
};

PickListFrame buildPickListFrame(QDialog *dialog, QSize size, int panelHeight);

// Gives the frame's parts the names both dialogs know them by.
template <class Dialog> void adoptPickListFrame(Dialog &d, const PickListFrame &f)
{
    d.B_OK = f.strip.ok;
    d.B_Cancela = f.strip.cancel;
    d.B_Localiza = f.strip.find;
    d.Panel1 = f.panel;
    d.ComboBox1 = f.controls.fields;
    d.ComboBox2 = f.controls.operators;
    d.Word_Search = f.controls.text;
    d.RadioMaiuscula = f.controls.upper;
    d.RadioMinuscula = f.controls.lower;
    d.RadioIdentico = f.controls.identical;
    d.PopupMenu1 = f.menu;
    d.Pesquisar1 = f.findCommand;
    d.OK1 = f.okCommand;
    d.Cancela1 = f.cancelCommand;
    d.PopupMenu2 = f.textMenu;
    d.Localizar1 = f.locateCommand;
}

// Binds the frame's buttons, search text and menus to the dialog's handlers
// of the same names, and shows the menus on a right click.
template <class Dialog> void bindPickListFrame(Dialog *d, const PickListFrame &f)
{
    QObject::connect(f.strip.ok, &QToolButton::clicked, d, [d] { d->B_OKClick(); });
    QObject::connect(f.strip.cancel, &QToolButton::clicked, d, [d] { d->B_CancelaClick(); });
    QObject::connect(f.strip.find, &QToolButton::clicked, d, [d] { d->B_LocalizaClick(); });
    QObject::connect(
        f.controls.text, &QLineEdit::textChanged, d, [d](const QString &t) { d->Word_SearchChange(t); });
    QObject::connect(f.findCommand, &QAction::triggered, d, [d] { d->Pesquisar1Click(); });
    QObject::connect(f.okCommand, &QAction::triggered, d, [d] { d->OK1Click(); });
    QObject::connect(f.cancelCommand, &QAction::triggered, d, [d] { d->Cancela1Click(); });
    QObject::connect(f.locateCommand, &QAction::triggered, d, [d] { d->Localizar1Click(); });
    QObject::connect(d, &QWidget::customContextMenuRequested, d,
        [d, menu = f.menu](const QPoint &pos) { menu->popup(d->mapToGlobal(pos)); });
    QObject::connect(f.controls.text, &QWidget::customContextMenuRequested, d,
        [text = f.controls.text, menu = f.textMenu](
            const QPoint &pos) { menu->popup(text->mapToGlobal(pos)); });
}

}  // namespace search
