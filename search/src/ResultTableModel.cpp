#include "search/ResultTableModel.h"

#include "db/client_dataset.h"
#include "search/ValueText.h"

namespace search {

ResultTableModel::ResultTableModel(db::ClientDataset &dataset, QObject *parent)
    : QAbstractTableModel(parent), dataset_(dataset)
{}

void ResultTableModel::bindAllFields()
{
    beginResetModel();
    followDataset_ = true;
    fields_.clear();
    tickColumn_ = -1;
    endResetModel();
}

void ResultTableModel::setColumnCount(int columnCount)
{
    beginResetModel();
    followDataset_ = false;
    fields_ = QList<int>(columnCount, -1);
    tickColumn_ = -1;
    endResetModel();
}

void ResultTableModel::bindColumn(int gridColumn, int fieldIndex)
{
    if (followDataset_ || gridColumn < 0 || gridColumn >= fields_.size())
        return;
    fields_[gridColumn] = fieldIndex;
    emit headerDataChanged(Qt::Horizontal, gridColumn, gridColumn);
    if (rowCount() > 0)
        emit dataChanged(index(0, gridColumn), index(rowCount() - 1, gridColumn));
}

int ResultTableModel::fieldOfColumn(int gridColumn) const
{
    if (followDataset_)
        return gridColumn >= 0 && gridColumn < columnCount() ? gridColumn : -1;
    return gridColumn >= 0 && gridColumn < fields_.size() ? fields_.at(gridColumn) : -1;
}

void ResultTableModel::setTickColumn(int gridColumn)
{
    tickColumn_ = gridColumn;
    refreshRows();
}

void ResultTableModel::setActiveField(int fieldIndex)
{
    activeField_ = fieldIndex;
    refreshRows();
}

void ResultTableModel::reload(const std::function<void()> &change)
{
    beginResetModel();
    try {
        change();
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

bool ResultTableModel::hasField(int fieldIndex) const
{
    return dataset_.isOpen() && fieldIndex >= 0 && fieldIndex < dataset_.fieldCount();
}

int ResultTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !dataset_.isOpen())
        return 0;
    return dataset_.recordCount();
}

int ResultTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    if (followDataset_)
        return dataset_.isOpen() ? dataset_.fieldCount() : 0;
    return int(fields_.size());
}

QVariant ResultTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == ActiveTextRole)
        return hasField(activeField_) ? valueText(dataset_.valueAt(index.row(), activeField_)) : QVariant();
    const int field = fieldOfColumn(index.column());
    if (!hasField(field))
        return {};
    const QVariant &value = dataset_.valueAt(index.row(), field);
    if (index.column() == tickColumn_) {
        if (role == Qt::CheckStateRole)
            return valueText(value) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
        if (role == RawValueRole)
            return valueText(value);
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return valueText(value);
    case RawValueRole:
        return value;
    default:
        return {};
    }
}

bool ResultTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != tickColumn_ || role != Qt::CheckStateRole)
        return false;
    const int field = fieldOfColumn(tickColumn_);
    if (!hasField(field) || index.row() >= rowCount())
        return false;
    const bool ticked = value.toInt() == Qt::Checked;
    dataset_.setRecNo(index.row() + 1);
    dataset_.setFieldValue(dataset_.fieldDefs().at(field).name, ticked ? 1 : 0);
    dataset_.post();
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags ResultTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == tickColumn_)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return QString();
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (section == tickColumn_)
        return QString();
    const int field = fieldOfColumn(section);
    if (field < 0 || field >= dataset_.fieldCount())
        return QString();
    return dataset_.fieldDefs().at(field).name;
}

void ResultTableModel::refreshRows()
{
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

}  // namespace search
