#include "session/ShortDateFormat.h"

namespace session {

namespace {

QString &currentFormat()
{
    static QString value = QStringLiteral("dd/MM/yyyy");
    return value;
}

}  // namespace

QChar dateSeparator(const QLocale &locale)
{
    for (QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        if (!c.isLetter() && !c.isSpace() && c != u'\'')
            return c;
    }
    return u'/';
}

void setShortDateFormat(const QString &pattern, const QLocale &locale)
{
    const QChar separator = dateSeparator(locale);
    QString qtPattern;
    for (QChar c : pattern) {
        if (c == u'/')
            qtPattern += separator;
        else if (c == u'm' || c == u'M')
            qtPattern += u'M';
        else if (c == u'd' || c == u'D')
            qtPattern += u'd';
        else if (c == u'y' || c == u'Y')
            qtPattern += u'y';
        else
            qtPattern += c;
    }
    currentFormat() = qtPattern;
}

QString shortDateFormat()
{
    return currentFormat();
}

QString formatDate(const QDate &date)
{
    return date.toString(currentFormat());
}

QDate parseDate(const QString &text)
{
    return QDate::fromString(text, currentFormat());
}

}  // namespace session
