#pragma once
// A row source over a client dataset of the data-access layer. Navigation is
// the dataset's own, so the dataset stands on the row the engine generates and
// event code reading it sees that row. The report never opens or closes it.

#include "report/pipeline.h"

namespace db {
class ClientDataset;
}

namespace report {

class ClientDatasetSource final : public RowSource {
public:
    explicit ClientDatasetSource(db::ClientDataset &dataset) : m_dataset(dataset) {}

    void first() override;
    void next() override;
    bool eof() const override;
    // Throws db::DbError for an unknown field; a closed dataset has no rows.
    QVariant value(const QString &field) const override;
    int recordCount() const override;
    int rowIndex() const override;

    db::ClientDataset &dataset() const { return m_dataset; }

private:
    db::ClientDataset &m_dataset;
};

}  // namespace report
