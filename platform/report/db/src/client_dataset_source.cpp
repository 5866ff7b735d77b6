#include "report/client_dataset_source.h"

#include "db/client_dataset.h"

namespace report {

void ClientDatasetSource::first()
{
    if (m_dataset.isOpen())
        m_dataset.first();
}

void ClientDatasetSource::next()
{
    if (m_dataset.isOpen() && !m_dataset.eof())
        m_dataset.next();
}

bool ClientDatasetSource::eof() const
{
    return !m_dataset.isOpen() || m_dataset.isEmpty() || m_dataset.eof();
}

QVariant ClientDatasetSource::value(const QString &field) const
{
    if (eof())
        return {};
    return m_dataset.fieldByName(field).value();
}

int ClientDatasetSource::recordCount() const
{
    return m_dataset.isOpen() ? m_dataset.recordCount() : 0;
}

int ClientDatasetSource::rowIndex() const
{
    return eof() ? recordCount() : m_dataset.recNo() - 1;
}

}  // namespace report
