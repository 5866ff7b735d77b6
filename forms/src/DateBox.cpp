#include "forms/DateBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

constexpr int kWidths[3] = {2, 2, 4};

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

bool plainKey(const QKeyEvent *e)
{
    return !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

}  // namespace

TDateBox::TDateBox(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
}

bool TDateBox::event(QEvent *e)
{
    // Tab leaves the box (a date box of Qt's own steps through its sections).
    if (e->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(e);
        if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) && plainKey(ke)) {
            const bool next = ke->key() == Qt::Key_Tab && !(ke->modifiers() & Qt::ShiftModifier);
            QWidget::focusNextPrevChild(next);
            return true;
        }
    }
    return QDateEdit::event(e);
}

void TDateBox::keyPressEvent(QKeyEvent *e)
{
    const QString text = e->text();
    if (plainKey(e) && text.size() == 1 && type(text.front())) {
        e->accept();
        return;
    }
    if (m_typing && e->key() == Qt::Key_Backspace) {
        backspace();
        e->accept();
        return;
    }
    if (m_typing && e->key() == Qt::Key_Escape) {
        abandonEntry();
        e->accept();
        return;
    }
    // Any other key (arrows, the calendar's F4) works on the date the box holds.
    if (m_typing)
        finishEntry();
    QDateEdit::keyPressEvent(e);
}

bool TDateBox::type(QChar c)
{
    if (!c.isDigit() && !isSeparator(c))
        return false;
    if (!m_typing) {
        if (isSeparator(c))
            return true;  // nothing typed yet to close
        // The half-typed text is the entry's own: the date box's validator
        // would read it as a date and mend it (31 in a 30-day month).
        m_validator = lineEdit()->validator();
        lineEdit()->setValidator(nullptr);
        m_typing = true;
        m_sections = {};
        m_section = 0;
    }
    if (isSeparator(c)) {
        if (!m_sections[std::size_t(m_section)].isEmpty() && m_section < 2)
            ++m_section;
    } else {
        QString &section = m_sections[std::size_t(m_section)];
        if (section.size() < kWidths[m_section])
            section += c;
        if (section.size() == kWidths[m_section] && m_section < 2)
            ++m_section;
    }
    showEntry();
    if (m_sections[2].size() == kWidths[2])
        finishEntry();
    return true;
}

void TDateBox::backspace()
{
    if (m_sections[std::size_t(m_section)].isEmpty() && m_section > 0)
        --m_section;
    m_sections[std::size_t(m_section)].chop(1);
    showEntry();
}

void TDateBox::showEntry()
{
    QStringList shown;
    for (int i = 0; i < 3; ++i)
        shown << m_sections[std::size_t(i)].leftJustified(kWidths[i], QLatin1Char('_'));
    QLineEdit *edit = lineEdit();
    const QSignalBlocker quiet(edit);
    const QString text = shown.join(QLatin1Char('/'));
    edit->setText(text);
    int cursor = 0;
    for (int i = 0; i < m_section; ++i)
        cursor += kWidths[i] + 1;
    edit->setCursorPosition(cursor + int(m_sections[std::size_t(m_section)].size()));
}

void TDateBox::finishEntry()
{
    if (!m_typing)
        return;
    endTyping();
    const QDate had = date();
    int parts[3] = {had.day(), had.month(), had.year()};
    bool typedAny = false;
    for (int i = 0; i < 3; ++i) {
        const QString &typed = m_sections[std::size_t(i)];
        if (typed.isEmpty())
            continue;
        typedAny = true;
        parts[i] = typed.toInt();
        // A year of two digits is of this century, as the plant writes it.
        if (i == 2 && typed.size() <= 2)
            parts[i] += 2000;
    }
    const QDate wanted(parts[2], parts[1], parts[0]);
    if (typedAny && wanted.isValid() && wanted >= minimumDate() && wanted <= maximumDate()) {
        setDate(wanted);
        if (wanted == had)
            abandonEntry();  // the text shows the date again
        return;
    }
    if (typedAny)
        m_beep ? m_beep() : QApplication::beep();
    abandonEntry();
}

void TDateBox::endTyping()
{
    if (m_typing)
        lineEdit()->setValidator(m_validator);
    m_typing = false;
}

void TDateBox::abandonEntry()
{
    endTyping();
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(textFromDateTime(dateTime()));
}

void TDateBox::focusInEvent(QFocusEvent *e)
{
    QDateEdit::focusInEvent(e);
    // Back from another window or a menu the entry goes on; else it starts over.
    if (m_typing && e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        abandonEntry();
}

void TDateBox::focusOutEvent(QFocusEvent *e)
{
    // A window or menu taking the focus is no leaving: the entry goes on.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        finishEntry();
    QDateEdit::focusOutEvent(e);
}

void TDateBox::mousePressEvent(QMouseEvent *e)
{
    // A click starts over: the next character typed is a new date's first.
    if (m_typing)
        abandonEntry();
    QDateEdit::mousePressEvent(e);
}
