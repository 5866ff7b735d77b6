#pragma once

#include <QString>

class QAction;
class QComboBox;
class QFrame;
class QIcon;
class QLineEdit;
class QRadioButton;
class QToolButton;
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

}  // namespace search
