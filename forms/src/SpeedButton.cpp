#include "forms/SpeedButton.h"

#include "forms/ErrorBox.h"

namespace forms {

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] { runHandler(this, [this] { Click(); }); });
}

void SpeedButton::setCaptionUnderGlyph(const QString& caption, const QIcon& glyph, const QString& hint)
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

void SpeedButton::Click()
{
    if (OnClick)
        OnClick(this);
}

} // namespace forms
