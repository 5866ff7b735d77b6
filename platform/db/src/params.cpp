#include "db/params.h"

#include "db/ascii_case.h"

namespace db {

namespace {
// Callers may write the name as it appears in the text (":EMPRESA").
QString bare(const QString &name)
{
    QString n = name.trimmed();
    if (n.startsWith(QLatin1Char(':')))
        n.remove(0, 1);
    return n;
}
}  // namespace

int Params::indexOf(const QString &name) const
{
    const QString n = bare(name);
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].first.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Params &Params::set(const QString &name, const TaggedValue &value)
{
    const int i = indexOf(name);
    if (i >= 0)
        items_[i].second = value;
    else
        items_.append({bare(name), value});
    return *this;
}

bool Params::contains(const QString &name) const
{
    return indexOf(name) >= 0;
}

TaggedValue Params::value(const QString &name) const
{
    const int i = indexOf(name);
    return i >= 0 ? items_[i].second : TaggedValue();
}

bool Params::remove(const QString &name)
{
    const int i = indexOf(name);
    if (i < 0)
        return false;
    items_.removeAt(i);
    return true;
}

QStringList Params::names() const
{
    QStringList r;
    for (const auto &p : items_)
        r.append(p.first);
    return r;
}

std::vector<std::string> numberBindNames(const Params &params)
{
    std::vector<std::string> names;
    using K = TaggedValue::Kind;
    for (const auto &[name, value] : params.items()) {
        switch (value.kind()) {
        case K::Boolean:
        case K::Int8:
        case K::Int16:
        case K::Int32:
        case K::Int64:
        case K::UInt8:
        case K::UInt16:
        case K::UInt32:
        case K::Float32:
        case K::Float64:
        case K::Currency:
            names.push_back(asciiUpper(name.toStdString()));
            break;
        default:
            break;
        }
    }
    return names;
}

}  // namespace db
