// Named parameters of a statement: ":EMPRESA" in the text is bound by the name
// "EMPRESA" (names compared without case, written without ':'). A name that
// the text uses several times takes one value for every use.
#pragma once

#include "db/tagged_value.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace db {

class Params {
public:
    // Binding a name again replaces its value and keeps its place.
    Params &set(const QString &name, const TaggedValue &value);
    Params &setInt32(const QString &name, std::int32_t v) { return set(name, TaggedValue::fromInt32(v)); }
    Params &setFloat(const QString &name, double v) { return set(name, TaggedValue::fromFloat64(v)); }
    Params &setDateTime(const QString &name, const QDateTime &v)
    {
        return set(name, TaggedValue::fromDateTime(v));
    }
    Params &setText(const QString &name, const QString &v) { return set(name, TaggedValue::fromText(v)); }
    Params &setNull(const QString &name) { return set(name, TaggedValue::null()); }

    bool contains(const QString &name) const;
    // The bound value, or an Empty value when the name is not bound.
    TaggedValue value(const QString &name) const;
    bool remove(const QString &name);
    void clear() { items_.clear(); }

    int count() const { return int(items_.size()); }
    bool isEmpty() const { return items_.isEmpty(); }
    QStringList names() const;  // in binding order, as first written
    const QList<std::pair<QString, TaggedValue>> &items() const { return items_; }

private:
    int indexOf(const QString &name) const;
    QList<std::pair<QString, TaggedValue>> items_;
};

// The names (ASCII upper case, without ':') of the parameters bound to
// numbers, booleans included, which every driver binds as numbers: the Oracle
// dialect's translator reads a text compared with one of them as a number, as
// Oracle does.
std::vector<std::string> numberBindNames(const Params &params);

}  // namespace db
