#include "viewer/windows/WholeTextLabel.h"

#include <QScrollBar>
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
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(4);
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
    // The text is laid out after it is set: it is centred once its height
    // is known.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { centreVertically(); });
}

void WholeTextLabel::setText(const QString &text)
{
    setPlainText(text);
    centreVertically();
}

int WholeTextLabel::extraHeight(int width) const
{
    return std::max(0, heightOf(toPlainText(), width) - heightOf(QStringLiteral(" "), width));
}

int WholeTextLabel::heightOf(const QString &text, int width) const
{
    QTextDocument measured;
    measured.setDefaultFont(font());
    measured.setDocumentMargin(document()->documentMargin());
    measured.setDefaultTextOption(document()->defaultTextOption());
    measured.setPlainText(text);
    measured.setTextWidth(std::max(1, width - 2 * frameWidth()));
    return int(std::ceil(measured.size().height()));
}

void WholeTextLabel::setScrolling(bool scrolling)
{
    setVerticalScrollBarPolicy(scrolling ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    centreVertically();
}

void WholeTextLabel::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    centreVertically();
}

void WholeTextLabel::centreVertically()
{
    const int inside = height() - 2 * frameWidth();
    const int taken = heightOf(toPlainText(), width());
    const int top = std::max(0, (inside - taken) / 2);
    if (viewportMargins().top() != top)
        setViewportMargins(0, top, 0, 0);
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        verticalScrollBar()->setValue(std::max(0, (taken - inside) / 2));
}

} // namespace phone
