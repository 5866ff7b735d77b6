#include "db/connection_params.h"

namespace db {

int ConnectionParams::indexOf(const QString &name) const
{
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ConnectionParams::set(const QString &name, const QString &value)
{
    const int i = indexOf(name);
    if (i >= 0)
        items_[i].second = value;
    else
        items_.append({name, value});
}

QString ConnectionParams::value(const QString &name) const
{
    const int i = indexOf(name);
    return i >= 0 ? items_[i].second : QString();
}

bool ConnectionParams::contains(const QString &name) const { return indexOf(name) >= 0; }

bool ConnectionParams::remove(const QString &name)
{
    const int i = indexOf(name);
    if (i < 0)
        return false;
    items_.removeAt(i);
    return true;
}

QStringList ConnectionParams::names() const
{
    QStringList r;
    for (const auto &p : items_)
        r.append(p.first);
    return r;
}

ConnectionParams ConnectionParams::fromText(const QString &text)
{
    ConnectionParams p;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        p.set(line.left(eq), line.mid(eq + 1));
    }
    return p;
}

QString ConnectionParams::toText() const
{
    QString s;
    for (const auto &p : items_)
        s += p.first + QLatin1Char('=') + p.second + QLatin1Char('\n');
    return s;
}

bool ConnectionParams::operator==(const ConnectionParams &o) const { return items_ == o.items_; }

}  // namespace db
