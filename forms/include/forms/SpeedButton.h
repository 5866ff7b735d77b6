#pragma once
// A flat tool-bar button that never takes the focus, with a click event that
// can be rebound at run time (the print form's guard rebinds it) and a Click()
// that menu commands call so they go through the same event.

#include <QToolButton>

#include <functional>

namespace forms {

class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;

    explicit SpeedButton(QWidget *parent = nullptr);

    // Caption under the glyph, bold navy, as the tool bars of these windows show it.
    void setCaptionUnderGlyph(const QString &caption, const QIcon &glyph, const QString &hint);

    // Runs the bound click event with this button as the sender; errors reach the caller.
    void Click();

    TNotifyEvent OnClick;

protected:
    // Caption-under-glyph buttons are drawn here so a 26-pixel-high button
    // still shows both: the glyph shrinks to the room the caption leaves.
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace forms
