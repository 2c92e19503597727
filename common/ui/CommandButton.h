#pragma once

#include <QPushButton>

class QKeyEvent;

// A command button of the programs' windows: Enter, like the space bar,
// presses it while it has the focus, in a dialog or in a window of its own.
// It never becomes the window's default button, so Enter elsewhere (in a
// text box) does not press it; a window that wants Enter there says so
// itself.
class CommandButton : public QPushButton {
    Q_OBJECT

public:
    explicit CommandButton(const QString &text, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
