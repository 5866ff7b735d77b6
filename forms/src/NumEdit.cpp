#include "forms/NumEdit.h"

#include "forms/ErrorBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// QLineEdit keeps this many pixels between its contents rectangle and the text.
constexpr int kHorizontalMargin = 2;

bool isClipboardKey(int key)
{
    return key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X;
}

// The character a key press types, as the system would hand it to the box:
// Ctrl+letter gives a control character, Backspace code 8; none for keys that
// type nothing (arrows, Home, Delete, function keys).
QChar typedCharacter(const QKeyEvent *e)
{
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Backspace)
        return QChar(forms::NumEditRules::kBackspace);
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(static_cast<char16_t>(key - Qt::Key_A + 1));
        return {};
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return QChar(u'\r');
    const QString text = e->text();
    if (text.size() == 1)
        return text.front();
    return {};
}

}  // namespace

TNumEdit::TNumEdit(QWidget *parent)
    : QLineEdit(parent), m_rules(locale()), m_beep([] { QApplication::beep(); })
{
    QLineEdit::setAlignment(m_alignment | Qt::AlignVCenter);
}

double TNumEdit::Value() const
{
    return m_rules.parse(text());
}

void TNumEdit::SetValue(double value)
{
    setText(m_rules.formatFixed(value));
    selectAllIfFocused();
    update();
}

void TNumEdit::SetDecimals(quint8 decimals)
{
    const double value = Value();
    m_rules.setDecimals(decimals);
    setText(m_rules.formatFixed(value));
    selectAllIfFocused();
    update();
}

void TNumEdit::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    QLineEdit::setAlignment(m_alignment | Qt::AlignVCenter);
    selectAllIfFocused();
    update();
}

void TNumEdit::SetShowSeparator(bool show)
{
    m_showSeparator = show;
    update();
}

QString TNumEdit::DisplayText() const
{
    const double value = Value();
    return m_showSeparator ? m_rules.formatNumber(value) : m_rules.formatFixed(value);
}

void TNumEdit::selectAllIfFocused()
{
    if (hasFocus())
        selectAll();
}

void TNumEdit::beep()
{
    if (m_beep)
        m_beep();
}

forms::EditState TNumEdit::editState() const
{
    forms::EditState s;
    s.text = text();
    if (hasSelectedText()) {
        s.selStart = selectionStart();
        s.selLength = selectionLength();
    } else {
        s.selStart = cursorPosition();
    }
    return s;
}

void TNumEdit::applyEditState(const forms::EditState &s)
{
    if (s.text != text())
        setText(s.text);
    if (s.selLength > 0)
        setSelection(s.selStart, s.selLength);
    else
        setCursorPosition(s.selStart);
}

bool TNumEdit::fitsWidth(const QString &candidate) const
{
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QRect r
        = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).marginsRemoved(textMargins());
    return fontMetrics().horizontalAdvance(candidate) <= r.width() - 2 * kHorizontalMargin;
}

void TNumEdit::deliver(QChar key)
{
    switch (key.unicode()) {
    case forms::NumEditRules::kCopy:
        copy();
        return;
    case forms::NumEditRules::kPaste:
        paste();
        return;
    case forms::NumEditRules::kCut:
        cut();
        return;
    case forms::NumEditRules::kBackspace:
        backspace();
        return;
    default:
        break;
    }
    // The box does not scroll sideways: it takes no character that would not fit.
    forms::EditState next = editState();
    forms::NumEditRules::typeInto(next, key);
    if (!fitsWidth(next.text))
        return;
    insert(QString(key));
}

bool TNumEdit::event(QEvent *e)
{
    // Window shortcuts (menu commands) win over the box's own Ctrl keys, except
    // the clipboard keys the box lets through.
    if (e->type() == QEvent::ShortcutOverride) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if ((k->modifiers() & Qt::ControlModifier) && !isClipboardKey(k->key())) {
            e->ignore();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void TNumEdit::keyPressEvent(QKeyEvent *e)
{
    if (OnKeyDown) {
        int key = e->key();
        forms::runHandler(this, [&] { OnKeyDown(this, key, e->modifiers()); });
        if (key == 0) {
            e->accept();
            return;
        }
    }

    QChar key = typedCharacter(e);
    if (key.isNull()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    e->accept();
    if (OnKeyPress && !forms::runHandler(this, [&] { OnKeyPress(this, key); }))
        return;

    forms::EditState state = editState();
    const forms::EditState before = state;
    const forms::TypedKey out = m_rules.filterKey(state, key);
    if (state != before)
        applyEditState(state);
    if (out.beep)
        beep();
    if (!out.key.isNull())
        deliver(out.key);
}

void TNumEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    if (m_inside)
        return;
    m_inside = true;
    m_selectOnClick = e->reason() == Qt::MouseFocusReason;
    setText(m_rules.formatFixed(Value()));
    if (OnEnter)
        forms::runHandler(this, [&] { OnEnter(this); });
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // Another window or a menu taking the focus is not leaving the field.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason || !m_inside) {
        update();
        return;
    }
    m_selectOnClick = false;
    if (forms::NumEditRules::inRange(Value(), m_minValue, m_maxValue)) {
        m_inside = false;
        update();
        if (OnExit)
            forms::runHandler(this, [&] { OnExit(this); });
        return;
    }
    if (OnOutOfRange)
        forms::runHandler(this, [&] { OnOutOfRange(this); });
    else
        beep();
    selectAll();
    setFocus(Qt::OtherFocusReason);
}

void TNumEdit::mousePressEvent(QMouseEvent *e)
{
    QLineEdit::mousePressEvent(e);
    // A click that brought the focus in selects everything; later clicks place the caret.
    if (m_selectOnClick) {
        m_selectOnClick = false;
        selectAll();
    }
}

void TNumEdit::paintEvent(QPaintEvent *e)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(e);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);

    const QRect r
        = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).marginsRemoved(textMargins());
    const QString shown = DisplayText();
    const QFontMetrics fm = fontMetrics();
    const int textWidth = fm.horizontalAdvance(shown);
    int x = r.left() + kHorizontalMargin;
    if (m_alignment & Qt::AlignRight)
        x = r.left() + r.width() - textWidth - kHorizontalMargin - 1;
    else if (m_alignment & Qt::AlignHCenter)
        x = (width() - textWidth) / 2;
    const int baseline = r.top() + (r.height() - fm.height() + 1) / 2 + fm.ascent();

    p.setClipRect(r);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(QPoint(x, baseline), shown);
}

void TNumEdit::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::LocaleChange)
        m_rules.setLocale(locale());
    QLineEdit::changeEvent(e);
}

void TNumEdit::hideEvent(QHideEvent *e)
{
    // A window closing is not leaving the field (no range check, no leave
    // event), but the next showing enters it afresh.
    m_inside = false;
    m_selectOnClick = false;
    QLineEdit::hideEvent(e);
}
