#include "session/SettingsText.h"

namespace session {

SettingsText::SettingsText(const QString &text)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines_.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines_.append(text.mid(start));
}

SettingsText SettingsText::fromBytes(const QByteArray &bytes)
{
    return SettingsText(QString::fromLocal8Bit(bytes));
}

QString SettingsText::value(const QString &name) const
{
    for (const QString &line : lines_) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        if (QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

}  // namespace session
