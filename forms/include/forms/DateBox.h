#pragma once
// TDateBox: the masked date box of the parameter windows (dd/mm/yyyy). A
// date is typed as a person types it: wherever a click, a double click or
// Tab left the cursor, the first character typed starts a new date from its
// day; digits fill day, month and year in turn, and a separator ("/", "-",
// ".") closes the section being typed (it never leaves the box). The date
// takes effect when its year is complete or the box is left; an impossible
// date (31/02/2026) is refused with a beep and the box keeps the date it had.
// Tab and Shift+Tab leave the box; the arrows, the wheel and the calendar
// pop-up work as in any date box.

#include <QDateEdit>

#include <array>
#include <functional>

class QValidator;

class TDateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit TDateBox(QWidget *parent = nullptr);

    // True while a typed date is under way (not yet complete nor refused).
    bool typing() const { return m_typing; }

    // The refusal sound; the system beep unless replaced.
    void setBeepHook(std::function<void()> beep) { m_beep = std::move(beep); }

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    // A typed character; false when it is none of the entry's.
    bool type(QChar c);
    void backspace();
    void showEntry();
    // Ends the entry: the typed date (sections not typed kept from the date
    // the box had) when it is a real one, else the date the box had.
    void finishEntry();
    void abandonEntry();
    void endTyping();

    bool m_typing = false;
    std::array<QString, 3> m_sections;  // day, month, year as typed
    int m_section = 0;
    std::function<void()> m_beep;
    const QValidator *m_validator = nullptr;  // the box's own, set aside while typing
};
