#include "report/pipeline.h"

#include <stdexcept>

namespace report {

namespace {
int fieldIndex(const QStringList &fields, const QString &name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
}  // namespace

MemoryRowSource::MemoryRowSource(QStringList fields, std::vector<std::vector<QVariant>> rows)
    : m_fields(std::move(fields))
{
    for (auto &r : rows)
        append(std::move(r));
}

void MemoryRowSource::append(std::vector<QVariant> row)
{
    if (row.size() != static_cast<std::size_t>(m_fields.size()))
        throw std::invalid_argument("row width differs from the number of fields");
    m_rows.push_back(std::move(row));
}

QVariant MemoryRowSource::value(const QString &field) const
{
    const int col = fieldIndex(m_fields, field);
    if (col < 0)
        throw std::invalid_argument(("unknown field: " + field).toStdString());
    if (eof())
        return {};
    return m_rows[static_cast<std::size_t>(m_pos)][static_cast<std::size_t>(col)];
}

}  // namespace report
