#include "viewer/windows/WholeTextLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace phone {

WholeTextLabel::WholeTextLabel(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::ClickFocus);
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QTextEdit::WidgetWidth);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDefaultTextOption(option);
    // Drawn on the window's ground, as a label is.
    QPalette ground = palette();
    ground.setColor(QPalette::Base, ground.color(QPalette::Window));
    setPalette(ground);
    viewport()->setCursor(Qt::IBeamCursor);
}

void WholeTextLabel::setText(const QString &text)
{
    setPlainText(text);
    centreVertically();
}

int WholeTextLabel::wholeTextHeight(int width) const
{
    QTextDocument measured;
    measured.setDefaultFont(font());
    measured.setDocumentMargin(document()->documentMargin());
    measured.setDefaultTextOption(document()->defaultTextOption());
    measured.setPlainText(toPlainText());
    measured.setTextWidth(std::max(1, width - 2 * frameWidth()));
    return int(std::ceil(measured.size().height())) + 2 * frameWidth();
}

void WholeTextLabel::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    centreVertically();
}

void WholeTextLabel::centreVertically()
{
    const int inside = height() - 2 * frameWidth();
    const int taken = wholeTextHeight(width()) - 2 * frameWidth();
    const int top = std::max(0, (inside - taken) / 2);
    if (viewportMargins().top() != top)
        setViewportMargins(0, top, 0, 0);
}

} // namespace phone
