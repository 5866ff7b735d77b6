#include "db/query.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/driver.h"
#include "db/type_rules.h"

#include <algorithm>

namespace db {

Query::Query(Connection &connection) : connection_(&connection)
{
    connection.attach(this);
}

Query::~Query()
{
    close();
    if (connection_)
        connection_->detach(this);
}

void Query::detachFromConnection()
{
    close();
    connection_ = nullptr;
}

Connection &Query::requireConnection() const
{
    if (!connection_)
        throw DbError(QStringLiteral("A consulta não tem conexão"));
    return *connection_;
}

void Query::setSql(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    sql_ = t.split(QLatin1Char('\n'));
}

int Query::findLine(const QString &needle, int from) const
{
    for (int i = std::max(0, from); i < sql_.size(); ++i)
        if (sql_[i].contains(needle))
            return i;
    return -1;
}

qint64 Query::execSQL()
{
    close();
    DriverSession &s = requireConnection().session();
    return s.execute(text(), params_);
}

qint64 Query::execBatch(const std::vector<Params> &rows)
{
    close();
    if (rows.empty())
        return 0;
    return requireConnection().session().executeBatch(text(), rows);
}

void Query::open()
{
    close();
    DriverSession &s = requireConnection().session();
    cursor_ = s.openCursor(text(), params_);
    try {
        defs_ = cursor_->fields();
        untyped_ = std::any_of(
            defs_.begin(), defs_.end(), [](const FieldDef &d) { return d.type == FieldType::Unknown; });
        eof_ = false;
        fetchRow();
    } catch (...) {
        close();
        throw;
    }
}

void Query::fetchRow()
{
    QList<QVariant> raw;
    if (!cursor_->fetch(raw)) {
        eof_ = true;
        return;
    }
    // The first value of an undeclared column decides its type.
    if (untyped_) {
        untyped_ = false;
        const QList<FieldDef> current = cursor_->fields();
        for (int i = 0; i < defs_.size(); ++i) {
            if (defs_[i].type != FieldType::Unknown)
                continue;
            if (i < current.size() && current[i].type != FieldType::Unknown)
                defs_[i].type = current[i].type;
            else if (i < raw.size())
                defs_[i].type = fieldTypeForVariant(raw[i]);
            if (defs_[i].type == FieldType::Unknown)
                untyped_ = true;  // still null: the next value decides
        }
    }
    // Converted in place into the fetched list: the previous row may still be
    // shared with a dataset that keeps it, and must not be copied or touched.
    raw.resize(defs_.size());
    for (int i = 0; i < defs_.size(); ++i)
        raw[i] = convertToFieldType(raw[i], defs_[i].type, defs_[i].name);
    row_ = std::move(raw);
    ++recNo_;
}

void Query::close()
{
    cursor_.reset();
    defs_.clear();
    row_.clear();
    eof_ = true;
    recNo_ = 0;
}

void Query::next()
{
    if (!cursor_)
        throw DbError(QStringLiteral("A consulta não está aberta"));
    if (eof_)
        return;
    fetchRow();
}

int Query::fieldIndex(const QString &name) const
{
    for (int i = 0; i < defs_.size(); ++i)
        if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field Query::field(int index) const
{
    if (!cursor_)
        throw DbError(QStringLiteral("A consulta não está aberta"));
    if (index < 0 || index >= defs_.size())
        throw DbError(QStringLiteral("Campo de índice %1 não existe").arg(index));
    if (eof_ && recNo_ == 0)
        return Field(defs_[index], QVariant());
    return Field(defs_[index], index < row_.size() ? row_[index] : QVariant());
}

Field Query::fieldByName(const QString &name) const
{
    if (!cursor_)
        throw DbError(QStringLiteral("A consulta não está aberta"));
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Campo '%1' não encontrado").arg(name));
    return field(i);
}

}  // namespace db
