#include "forms/SpeedButton.h"

#include "forms/ErrorBox.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>

#include <algorithm>

namespace forms {

SpeedButton::SpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] { runHandler(this, [this] { Click(); }); });
}

void SpeedButton::setCaptionUnderGlyph(const QString &caption, const QIcon &glyph, const QString &hint)
{
    setText(caption);
    setIcon(glyph);
    setToolTip(hint);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, QColor(0x00, 0x00, 0x80));
    setPalette(p);
}

void SpeedButton::paintEvent(QPaintEvent *event)
{
    if (toolButtonStyle() != Qt::ToolButtonTextUnderIcon || text().isEmpty()) {
        QToolButton::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // The flat panel (raised under the mouse, sunken while pressed or checked), without contents.
    opt.text.clear();
    opt.icon = QIcon();
    style()->drawComplexControl(QStyle::CC_ToolButton, &opt, &p, this);

    const QFontMetrics fm(font());
    const int textHeight = fm.height();
    const int shift = isDown() || isChecked() ? 1 : 0;
    const QRect area = rect().adjusted(2 + shift, 2 + shift, -2 + shift, -1 + shift);
    const int side
        = std::max(0, std::min({iconSize().width(), iconSize().height(), area.height() - textHeight - 1}));
    const QRect glyphRect(area.left() + (area.width() - side) / 2, area.top(), side, side);
    icon().paint(&p, glyphRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);

    const QRect textRect(area.left(), area.bottom() - textHeight + 1, area.width(), textHeight);
    p.setFont(font());
    style()->drawItemText(&p, textRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
        isEnabled(), text(), QPalette::ButtonText);
}

void SpeedButton::Click()
{
    if (OnClick)
        OnClick(this);
}

}  // namespace forms
