#include "RowColorDelegate.h"

#include <QPainter>

#include "search/ResultTableModel.h"
#include "search/RowColors.h"

namespace search {

void RowColorDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const RowColors colors = RowColors::forCell(
        selected, activeFilterShown_(), index.data(ResultTableModel::ActiveTextRole).toString());
    painter->fillRect(option.rect, colors.background);
    QStyleOptionViewItem opt(option);
    opt.state.setFlag(QStyle::State_Selected, false);
    opt.palette.setColor(QPalette::Text, colors.text);
    opt.palette.setColor(QPalette::WindowText, colors.text);
    opt.palette.setColor(QPalette::HighlightedText, colors.text);
    opt.palette.setColor(QPalette::Base, colors.background);
    opt.backgroundBrush = colors.background;
    QStyledItemDelegate::paint(painter, opt, index);
}

}  // namespace search
