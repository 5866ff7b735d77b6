#include "report/displaymask.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <stdexcept>

namespace report {

namespace {

// Splits on ';' outside quotes.
QStringList splitSections(const QString &mask)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            cur += c;
        } else if (c == u'\\' && i + 1 < mask.size()) {
            cur += c;
            cur += mask[++i];
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

}  // namespace

DisplayMask::Section DisplayMask::parseSection(const QString &text, bool requireDigits)
{
    Section s;
    bool seenDigit = false, seenPoint = false, afterDigits = false;
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        QString literal;
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
                continue;
            }
            literal = c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        } else if (c == u'\\' && i + 1 < text.size()) {
            literal = text[++i];
        } else if ((c == u'#' || c == u'0') && !afterDigits) {
            seenDigit = true;
            if (seenPoint) {
                ++s.maxDecimals;
                if (c == u'0')
                    s.minDecimals = s.maxDecimals;
            } else if (c == u'0') {
                ++s.minIntegerDigits;
            }
            continue;
        } else if (c == u',' && !seenPoint && !afterDigits) {
            if (seenDigit)
                s.grouping = true;
            continue;
        } else if (c == u'.' && !seenPoint && !afterDigits) {
            seenPoint = true;
            continue;
        } else {
            literal = c;
        }
        if (seenDigit || seenPoint) {
            afterDigits = true;
            s.suffix += literal;
        } else {
            s.prefix += literal;
        }
    }
    s.literalOnly = !seenDigit;
    if (!seenDigit && requireDigits)
        throw std::invalid_argument(("display mask without digits: " + text).toStdString());
    return s;
}

DisplayMask::DisplayMask(const QString &mask)
{
    const QStringList parts = splitSections(mask);
    m_positive = parseSection(parts.value(0), true);
    if (parts.size() > 1 && !parts[1].isEmpty())
        m_negative = parseSection(parts[1], false);
    if (parts.size() > 2 && !parts[2].isEmpty())
        m_zero = parseSection(parts[2], false);
}

QString DisplayMask::apply(const Section &s, double absValue, const QLocale &locale) const
{
    if (s.literalOnly)
        return s.prefix;
    // Round half away from zero at the mask's decimals, then lay out the digits.
    const double scale = std::pow(10.0, s.maxDecimals);
    const double rounded = std::floor(absValue * scale + 0.5 + 1e-9) / scale;
    QString digits = QString::number(rounded, 'f', s.maxDecimals);
    QString intPart = digits, frac;
    if (const int dot = digits.indexOf(u'.'); dot >= 0) {
        intPart = digits.left(dot);
        frac = digits.mid(dot + 1);
    }
    while (frac.size() > s.minDecimals && frac.endsWith(u'0'))
        frac.chop(1);
    if (intPart == QLatin1String("0") && s.minIntegerDigits == 0)
        intPart.clear();
    while (intPart.size() < s.minIntegerDigits)
        intPart.prepend(u'0');
    if (s.grouping && intPart.size() > 3) {
        const QString sep = locale.groupSeparator();
        QString grouped;
        const int n = static_cast<int>(intPart.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                grouped += sep;
            grouped += intPart[i];
        }
        intPart = grouped;
    }
    QString out = s.prefix + intPart;
    if (!frac.isEmpty())
        out += locale.decimalPoint() + frac;
    return out + s.suffix;
}

QString DisplayMask::format(double value, const QLocale &locale) const
{
    if (std::isnan(value))
        return {};
    const double scale = std::pow(10.0, m_positive.maxDecimals);
    // A value that rounds to zero prints as zero, never as "-0".
    const bool zero = std::floor(std::fabs(value) * scale + 0.5 + 1e-9) == 0.0;
    if (zero)
        return apply(m_zero ? *m_zero : m_positive, 0.0, locale);
    if (value < 0) {
        if (m_negative)
            return apply(*m_negative, -value, locale);
        return QStringLiteral("-") + apply(m_positive, -value, locale);
    }
    return apply(m_positive, value, locale);
}

namespace {

bool isNumeric(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString plainNumber(const QVariant &v, const QLocale &locale)
{
    const int id = v.metaType().id();
    if (id != QMetaType::Double && id != QMetaType::Float)
        return v.toString();
    const double d = v.toDouble();
    QString s = QString::number(d, 'f', 10);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    s.replace(u'.', locale.decimalPoint());
    return s;
}

}  // namespace

QString formatValue(
    const QVariant &value, const QString &mask, const QLocale &locale, const QString &shortDateFormat)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (isNumeric(value)) {
        if (!mask.isEmpty())
            return DisplayMask(mask).format(value.toDouble(), locale);
        return plainNumber(value, locale);
    }
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(shortDateFormat);
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(shortDateFormat);
        return dt.date().toString(shortDateFormat) + u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    return value.toString();
}

}  // namespace report
