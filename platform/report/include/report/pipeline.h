#pragma once
// Row sources the engine walks. The engine never opens or closes them: the
// owner does; a sub-report reads every row its source holds, from the first.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace report {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // Value of a field of the current row; an unknown field throws std::invalid_argument.
    virtual QVariant value(const QString &field) const = 0;
    virtual int recordCount() const = 0;
    // 0-based index of the current row (recordCount() when past the end).
    virtual int rowIndex() const = 0;
};

// Rows held in memory: for tests, benchmarks and small lists.
class MemoryRowSource final : public RowSource {
public:
    MemoryRowSource() = default;
    explicit MemoryRowSource(QStringList fields, std::vector<std::vector<QVariant>> rows = {});

    void setFields(QStringList fields) { m_fields = std::move(fields); }
    const QStringList &fields() const { return m_fields; }
    // A row must hold one value per field; a wrong width throws std::invalid_argument.
    void append(std::vector<QVariant> row);
    void clear()
    {
        m_rows.clear();
        m_pos = 0;
    }

    void first() override { m_pos = 0; }
    void next() override
    {
        if (m_pos < static_cast<int>(m_rows.size()))
            ++m_pos;
    }
    bool eof() const override { return m_pos >= static_cast<int>(m_rows.size()); }
    QVariant value(const QString &field) const override;
    int recordCount() const override { return static_cast<int>(m_rows.size()); }
    int rowIndex() const override { return m_pos; }

private:
    QStringList m_fields;
    std::vector<std::vector<QVariant>> m_rows;
    int m_pos = 0;
};

}  // namespace report
