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

bool ConnectionParams::contains(const QString &name) const
{
    return indexOf(name) >= 0;
}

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

bool ConnectionParams::operator==(const ConnectionParams &o) const
{
    return items_ == o.items_;
}

}  // namespace db
