#pragma once
// TNumEdit: single-line edit box for numbers. While focused it shows the plain
// editable number; otherwise it draws the value formatted, optionally with
// thousands grouping. The typing rules live in forms::NumEditRules.

#include "forms/NumEditRules.h"

#include <QLineEdit>

#include <functional>

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;
    using TKeyPressEvent = std::function<void(QObject *sender, QChar &key)>;
    using TKeyEvent = std::function<void(QObject *sender, int &key, Qt::KeyboardModifiers shift)>;

    explicit TNumEdit(QWidget *parent = nullptr);

    double Value() const;
    void SetValue(double value);

    int Decimals() const { return m_rules.decimals(); }
    void SetDecimals(quint8 decimals);

    // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);

    bool ShowSeparator() const { return m_showSeparator; }
    void SetShowSeparator(bool show);

    double MaxValue() const { return m_maxValue; }
    void SetMaxValue(double value) { m_maxValue = value; }
    double MinValue() const { return m_minValue; }
    void SetMinValue(double value) { m_minValue = value; }

    // What the box draws while it does not have the focus.
    QString DisplayText() const;

    const forms::NumEditRules &rules() const { return m_rules; }

    // Events. OnKeyDown sees every key first (setting key to 0 consumes it);
    // OnKeyPress sees the typed character before the typing rules.
    TNotifyEvent OnOutOfRange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

    // The refusal sound; the system beep unless replaced.
    void setBeepHook(std::function<void()> beep) { m_beep = std::move(beep); }

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    forms::EditState editState() const;
    void applyEditState(const forms::EditState &state);
    void deliver(QChar key);
    bool fitsWidth(const QString &text) const;
    void selectAllIfFocused();
    void beep();

    forms::NumEditRules m_rules;
    Qt::Alignment m_alignment = Qt::AlignRight;
    bool m_showSeparator = true;
    double m_maxValue = 0;
    double m_minValue = 0;
    bool m_inside = false;         // between the enter and the leave handling
    bool m_selectOnClick = false;  // focus came with a mouse press
    std::function<void()> m_beep;
};
