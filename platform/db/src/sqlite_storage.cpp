#include "db/sqlite_storage.h"

#include "db/db_error.h"

#include <QDateTime>

namespace db {

SqliteStorage sqliteStorage(const QString &name, const TaggedValue &v)
{
    using K = TaggedValue::Kind;
    using C = SqliteStorage::Class;
    SqliteStorage s;
    switch (v.kind()) {
    case K::Empty:
        throw DbError(QStringLiteral("ORA-01008: not all variables bound (:%1)").arg(name), 1008);
    case K::Null:
        break;
    case K::Boolean:
        s.storage = C::Integer;
        s.integer = v.toBool() ? 1 : 0;
        break;
    case K::Int8:
    case K::Int16:
    case K::Int32:
    case K::Int64:
    case K::UInt8:
    case K::UInt16:
    case K::UInt32:
        s.storage = C::Integer;
        s.integer = v.toInt64();
        break;
    case K::Float32:
    case K::Float64:
    case K::Currency:
        s.storage = C::Real;
        s.real = v.toDouble();
        break;
    case K::DateTime:
        // Stored dates are wall-clock dates and times, as the value's fields give them.
        s.storage = C::Text;
        s.text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        break;
    case K::AnsiText:
    case K::WideText:
        s.text = v.kind() == K::AnsiText ? v.toAnsiText() : v.toString().toUtf8();
        if (!s.text.isEmpty())
            s.storage = C::Text;
        break;
    }
    return s;
}

}  // namespace db
