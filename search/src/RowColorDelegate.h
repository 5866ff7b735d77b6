#pragma once

#include <QStyledItemDelegate>
#include <functional>

namespace search {

// Paints the multi-selection grid's cells with the colours of RowColors: the cell
// is filled with the background, then drawn by the ordinary delegate.
class RowColorDelegate : public QStyledItemDelegate {
public:
    RowColorDelegate(std::function<bool()> activeFilterShown, QObject *parent)
        : QStyledItemDelegate(parent), activeFilterShown_(std::move(activeFilterShown))
    {}

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    std::function<bool()> activeFilterShown_;
};

}  // namespace search
