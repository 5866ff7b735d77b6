// Drives a modal dialog from inside its own event loop: the steps run once the
// dialog shows, and a dialog the steps left open is cancelled so a test never hangs.
#pragma once

#include "ModalPoll.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace searchtest {

class WhenShown {
public:
    WhenShown(QDialog &dialog, std::function<void()> steps)
        : dialog_(dialog), steps_(std::move(steps)), poll_([this] { fire(); })
    {}
    bool ran() const { return ran_; }
    bool leftOpen() const { return leftOpen_; }

private:
    void fire()
    {
        if (ran_ || !dialog_.isVisible())
            return;
        ran_ = true;
        poll_.stop();
        dialog_.activateWindow();
        (void)QTest::qWaitForWindowActive(&dialog_);
        steps_();
        if (dialog_.isVisible()) {
            leftOpen_ = true;
            dialog_.reject();
        }
    }
    QDialog &dialog_;
    std::function<void()> steps_;
    bool ran_ = false;
    bool leftOpen_ = false;
    testutil::ModalPoll poll_;
};

template <class T> T *child(QWidget &dialog, const char *name)
{
    T *w = dialog.findChild<T *>(QLatin1String(name));
    if (!w)
        ADD_FAILURE() << "no control " << name;
    return w;
}

// The texts of one grid column, top to bottom, as the grid shows them.
inline QStringList columnTexts(QTableView *grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, column).data().toString();
    return out;
}

inline QStringList headerTexts(QTableView *grid, bool visibleOnly = true)
{
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!visibleOnly || !grid->isColumnHidden(c))
            out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

inline QStringList comboTexts(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

inline void typeSearch(QWidget &dialog, const QString &text)
{
    auto *edit = child<QLineEdit>(dialog, "Word_Search");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(edit, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

}  // namespace searchtest
