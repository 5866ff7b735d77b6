#pragma once
// The numeric edit box's rules without a widget: reading a number out of the
// text, writing it back in fixed or grouped form, and what a typed character
// does to the text, the caret and the selection.

#include <QChar>
#include <QLocale>
#include <QString>

namespace forms {

// Text, caret and selection of a single-line edit box. The caret is the
// selection's start; nothing is selected when selLength is 0.
struct EditState {
    QString text;
    int selStart = 0;
    int selLength = 0;

    bool wholeSelected() const { return selLength == text.size(); }
    friend bool operator==(const EditState &, const EditState &) = default;
};

// What is left of a typed character after the rules ran: a null character
// means nothing goes on to the edit control.
struct TypedKey {
    QChar key;
    bool beep = false;
};

class NumEditRules {
public:
    // Control characters the box lets through: copy, backspace, paste, cut.
    static constexpr char16_t kCopy = 3;
    static constexpr char16_t kBackspace = 8;
    static constexpr char16_t kPaste = 22;
    static constexpr char16_t kCut = 24;

    explicit NumEditRules(const QLocale &locale = QLocale());

    void setLocale(const QLocale &locale);
    const QLocale &locale() const { return m_locale; }
    QChar decimalSeparator() const { return m_decimalSeparator; }

    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);

    // Digits and the first decimal separator count; everything else
    // (grouping, blanks, signs) is skipped. A leading "-" negates.
    double parse(const QString &text) const;
    // Plain digits with exactly decimals() decimals, no grouping.
    QString formatFixed(double value) const;
    // The same with the locale's thousands grouping.
    QString formatNumber(double value) const;

    // Both bounds 0 means no check.
    static bool inRange(double value, double minValue, double maxValue);

    // Runs the typing rules on a character the user typed, changing the
    // state where a rule moves the caret or edits the text itself.
    TypedKey filterKey(EditState &state, QChar key) const;

    // What a plain edit control does with a character that reached it
    // (insert over the selection, or backspace); clipboard keys are left out.
    static void typeInto(EditState &state, QChar key);

    // filterKey followed by typeInto: one keystroke as the user sees it.
    TypedKey type(EditState &state, QChar key) const;

private:
    QString format(double value, bool grouped) const;

    QLocale m_locale;
    QChar m_decimalSeparator;
    int m_decimals = 2;
};

}  // namespace forms
