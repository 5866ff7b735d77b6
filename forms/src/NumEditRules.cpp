#include "forms/NumEditRules.h"

#include <cmath>

namespace forms {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

}  // namespace

NumEditRules::NumEditRules(const QLocale &locale)
{
    setLocale(locale);
}

void NumEditRules::setLocale(const QLocale &locale)
{
    m_locale = locale;
    const QString point = locale.decimalPoint();
    m_decimalSeparator = point.isEmpty() ? QChar(u'.') : point.front();
}

void NumEditRules::setDecimals(int decimals)
{
    m_decimals = decimals < 0 ? 0 : decimals;
}

double NumEditRules::parse(const QString &text) const
{
    // The digits are collected with a "." for the decimal separator and read
    // in the C form: the user's separator is the box's locale, never LC_NUMERIC.
    QString digits = QStringLiteral("0");
    bool haveSeparator = false;
    for (const QChar c : text) {
        if (isDigit(c)) {
            digits.append(c);
        } else if (c == m_decimalSeparator && !haveSeparator) {
            digits.append(u'.');
            haveSeparator = true;
        }
    }
    double value = QLocale::c().toDouble(digits);
    if (digits != u"0" && !text.isEmpty() && text.front() == u'-')
        value = -value;
    // "-0" and "-0,00" are zero, not a negative number.
    return value == 0.0 ? 0.0 : value;
}

QString NumEditRules::format(double value, bool grouped) const
{
    QLocale locale = m_locale;
    locale.setNumberOptions(grouped ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    if (value == 0.0)
        value = 0.0;  // drops the sign of a negative zero
    return locale.toString(value, 'f', m_decimals);
}

QString NumEditRules::formatFixed(double value) const
{
    return format(value, false);
}

QString NumEditRules::formatNumber(double value) const
{
    return format(value, true);
}

bool NumEditRules::inRange(double value, double minValue, double maxValue)
{
    if (minValue == 0.0 && maxValue == 0.0)
        return true;
    return minValue <= value && value <= maxValue;
}

TypedKey NumEditRules::filterKey(EditState &s, QChar key) const
{
    if (key.isNull())
        return {};
    const QChar ds = m_decimalSeparator;

    // 1. Only what a number needs.
    if (key == u',' || key == u'.')
        key = ds;
    const char16_t code = key.unicode();
    bool allowed = code == kCopy || code == kBackspace || code == kPaste || code == kCut || key == u','
        || key == u'-' || key == u'.' || key == ds || isDigit(key);
    const double value = parse(s.text);
    // Nothing may be typed in front of the sign.
    if (allowed && value < 0 && s.selStart == 0 && s.selLength == 0 && key != u'-')
        allowed = false;
    if (allowed && key == ds && m_decimals == 0)
        allowed = false;
    if (!allowed)
        return {QChar(), true};

    const bool whole = s.wholeSelected();

    // 2. The minus key toggles the sign; the caret keeps its place among the digits.
    if (key == u'-') {
        if (whole)
            return {key, false};
        const auto before = s.text.size();
        if (value > 0)
            s.text.prepend(u'-');
        else if (value < 0)
            s.text.remove(0, 1);
        const int caret = s.selStart + static_cast<int>(s.text.size() - before);
        s.selStart = caret < 0 ? 0 : caret;
        s.selLength = 0;
        return {};
    }

    // 3. One decimal separator, with at most decimals() characters after it.
    if (key == ds) {
        if (s.text.contains(ds) && !whole) {
            s.selStart = static_cast<int>(s.text.indexOf(ds)) + 1;
            s.selLength = 0;
            return {};
        }
        if (!whole && s.selStart + m_decimals < s.text.size()) {
            s.text.truncate(s.selStart + m_decimals);
            s.selLength = 0;
        }
    }

    // 4. Keep the decimals within bounds. Backspace and the clipboard keys
    // type no character of their own, so they never make room by dropping the
    // last decimal: that would lose a digit the user did not touch.
    const auto p = s.text.indexOf(ds) + 1;  // 1-based, 0 when absent
    if (p > 0 && s.selStart >= p && s.selLength == 0 && s.text.size() - p >= m_decimals) {
        if (s.selStart < s.text.size()) {
            if (code >= 32)
                s.text.chop(1);
        } else if (code != kBackspace) {
            return {QChar(), true};
        }
    }

    return {key, false};
}

void NumEditRules::typeInto(EditState &s, QChar key)
{
    if (key.isNull())
        return;
    const char16_t code = key.unicode();
    if (code == kBackspace) {
        if (s.selLength > 0) {
            s.text.remove(s.selStart, s.selLength);
        } else if (s.selStart > 0) {
            s.text.remove(s.selStart - 1, 1);
            --s.selStart;
        }
        s.selLength = 0;
        return;
    }
    if (code < 32)
        return;
    s.text.replace(s.selStart, s.selLength, key);
    ++s.selStart;
    s.selLength = 0;
}

TypedKey NumEditRules::type(EditState &s, QChar key) const
{
    const TypedKey out = filterKey(s, key);
    typeInto(s, out.key);
    return out;
}

}  // namespace forms
