#pragma once
// Numeric display masks: "positive;negative;zero" sections of '#', '0', ','
// (grouping) and '.' (decimal point) with literal text around them, written
// with the separators of the given locale.

#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

namespace report {

class DisplayMask {
public:
    // Throws std::invalid_argument when the positive section has no digit placeholder.
    explicit DisplayMask(const QString &mask);

    QString format(double value, const QLocale &locale) const;

private:
    struct Section {
        QString prefix, suffix;
        bool grouping = false;
        int minIntegerDigits = 0;
        int minDecimals = 0;
        int maxDecimals = 0;
        bool literalOnly = false;  // a negative or zero section of text alone
    };
    static Section parseSection(const QString &text, bool requireDigits);
    QString apply(const Section &s, double absValue, const QLocale &locale) const;

    Section m_positive;
    std::optional<Section> m_negative;
    std::optional<Section> m_zero;
};

// A value as the report prints it: through the mask when there is one and the
// value is numeric; otherwise text as stored, numbers plain (no grouping, no
// trailing zeros), dates in the short date format.
QString formatValue(
    const QVariant &value, const QString &mask, const QLocale &locale, const QString &shortDateFormat);

}  // namespace report
