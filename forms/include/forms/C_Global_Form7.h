#pragma once
// TCF_Global_Form7: root of the framework's windows. A fixed-size dialog
// centred on the screen, a white tool-bar strip across the top that
// descendants fill with their buttons, and Enter-key navigation between
// fields (the form previews every key before the focused control).

#include <QDialog>

class QFrame;
class QWidget;

class TCF_Global_Form7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget *parent = nullptr);
    ~TCF_Global_Form7() override;

    // Sets the fixed client area (descendants have their own size).
    void setClientSize(int width, int height);

    // Components, in declaration order.
    QFrame *Panel_ToolBar = nullptr;
    QFrame *Panel_TopToolBar = nullptr;
    QFrame *ToolBar1 = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QFrame *Panel_Separator_1 = nullptr;
    QFrame *Template_Separator1 = nullptr;

    // Key preview: runs before the focused control sees the typed character.
    // Setting key to a null character swallows it.
    virtual void FormKeyPress(QObject *sender, QChar &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void layoutToolBar();
    bool m_centred = false;
};
