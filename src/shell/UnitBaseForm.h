#pragma once
// Base of the program's windows: grey background, centred on the main window
// when first shown, and Enter moves to the next control as in a paper form.
#include <QDialog>

class TfrmBase : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBase(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    static const QColor BackColor;  // #E7E7EB

    void setVisible(bool visible) override;

protected:
    // Enter (outside multi-line edits, which keep it) is swallowed and moves the
    // focus to the next control; on a push button it presses the button.
    // Esc is swallowed too: a window closes through its own buttons only, so a
    // stray key never throws away what was typed.
    void keyPressEvent(QKeyEvent* event) override;

    // Whether Enter pressed while `focus` has the focus moves to the next control.
    virtual bool enterMovesFocus(QWidget* focus) const;

private:
    bool m_placed = false;
};

class QHBoxLayout;
class QPushButton;

// A push button carrying its control name (operator rights are matched by it).
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text);
// A row of buttons aligned to the right, as at the foot of a dialog.
QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons);
