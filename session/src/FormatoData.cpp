#include "session/FormatoData.h"

namespace session {

namespace {

QString &formato()
{
    static QString value = QStringLiteral("dd/MM/yyyy");
    return value;
}

}  // namespace

QChar SeparadorData(const QLocale &locale)
{
    for (QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        if (!c.isLetter() && !c.isSpace() && c != u'\'') return c;
    }
    return u'/';
}

void DefinirFormatoDataCurto(const QString &pattern, const QLocale &locale)
{
    const QChar separator = SeparadorData(locale);
    QString qtPattern;
    for (QChar c : pattern) {
        if (c == u'/') qtPattern += separator;
        else if (c == u'm' || c == u'M') qtPattern += u'M';
        else if (c == u'd' || c == u'D') qtPattern += u'd';
        else if (c == u'y' || c == u'Y') qtPattern += u'y';
        else qtPattern += c;
    }
    formato() = qtPattern;
}

QString FormatoDataCurto() { return formato(); }

QString FormataData(const QDate &date) { return date.toString(formato()); }

QDate LeData(const QString &text) { return QDate::fromString(text, formato()); }

}  // namespace session
