#pragma once

#include <QString>
#include <QTextEdit>

namespace phone {

// A label that shows its text whole: a text wider than the label wraps onto
// further lines, inside a word too (a long address or number has no blank to
// break at, which QLabel needs), centred like the label it stands for. The
// text can be selected with the mouse and the keys and copied (Ctrl+C, the
// pop-up menu) exactly as it is: nothing is inserted into it for the
// wrapping. It takes the keyboard only when clicked, so Tab passes it by.
// When its height is held below what the text takes, it scrolls.
class WholeTextLabel final : public QTextEdit {
public:
    explicit WholeTextLabel(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString &text);

    // The height the whole text takes at width (frame included), in the
    // label's font.
    int wholeTextHeight(int width) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // A text shorter than the label stands in its middle, as in a label.
    void centreVertically();
};

} // namespace phone
