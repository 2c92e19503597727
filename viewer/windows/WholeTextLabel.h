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
// Its designed height holds one line, as the label's did (a line of its font
// may be a little taller: it then stands centred, its leading cut as a
// label's is); further lines make it taller, and when its height is held
// below that it scrolls.
class WholeTextLabel final : public QTextEdit {
public:
    explicit WholeTextLabel(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString &text);

    // How much taller than one line the whole text is at width.
    int extraHeight(int width) const;
    // Whether it is held below its whole text, and scrolls.
    void setScrolling(bool scrolling);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int heightOf(const QString &text, int width) const;
    // A text shorter than the label stands in its middle, as in a label.
    void centreVertically();
};

} // namespace phone
