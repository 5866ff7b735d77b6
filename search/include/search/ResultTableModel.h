#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <functional>

namespace db {
class ClientDataset;
}

namespace search {

// Shows an in-memory dataset in a grid. Each grid column is bound to one field of
// the dataset, or to none; one column may be the tick column, whose check box
// reads and writes a 0/1 field in memory (never in the database).
class ResultTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Role {
        RawValueRole = Qt::UserRole + 1,  // the field's value, for sorting
        ActiveTextRole,                   // text of the row's active-flag field
    };

    explicit ResultTableModel(db::ClientDataset &dataset, QObject *parent = nullptr);

    // One grid column per field of the open dataset, in field order, no tick
    // column; follows the dataset's fields through every reopen.
    void bindAllFields();
    // columnCount grid columns, all unbound.
    void setColumnCount(int columnCount);
    void bindColumn(int gridColumn, int fieldIndex);  // -1 unbinds
    int fieldOfColumn(int gridColumn) const;
    void setTickColumn(int gridColumn);  // -1: none
    int tickColumn() const { return tickColumn_; }
    void setActiveField(int fieldIndex);  // -1: none

    // Runs change (which closes and opens the dataset) inside a model reset, so
    // that no view reads the dataset while it is closed. Rethrows change's errors.
    void reload(const std::function<void()> &change);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Signals a change of the values of every row (after an edit made on the dataset directly).
    void refreshRows();

private:
    bool hasField(int fieldIndex) const;

    db::ClientDataset &dataset_;
    bool followDataset_ = false;
    QList<int> fields_;
    int tickColumn_ = -1;
    int activeField_ = -1;
};

}  // namespace search
