// The menu windows' keys and wheel: the arrows mark rows as pointing does,
// Right and Enter open a group at once, Left and Esc go back one window,
// Enter on a member does what a double-click does, and a typed character
// marks the next row whose name begins with it.
#include "viewer/windows/frmMenu.h"

#include "viewer/windows/frmMenuMetrics.h"

#include "viewer/windows/MenuAccessibility.h"

#include "viewer/logic/MenuKeys.h"
#include "common/ui/Twips.h"
#include "viewer/windows/MenuCascade.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QWindow>

namespace phone {

using namespace menu_metrics;

namespace {

QList<menu_keys::KeyRow> keyRowsOf(const frmMenu &menu)
{
    QList<menu_keys::KeyRow> rows;
    rows.reserve(menu.rowCount());
    for (qsizetype i = 0; i < menu.rowCount(); ++i) {
        const MenuRowControls &row = menu.row(i);
        rows.append({row.lblBackGroundVisible && !row.lneSeparetorVisible, row.lblMember});
    }
    return rows;
}

} // namespace

qsizetype frmMenu::rowOfGroup(int groupId) const
{
    for (qsizetype i = 0; i < rowCount(); ++i)
        if (m_rows.at(i).imgParentVisible && m_rows.at(i).lblParentID.trimmed().toInt() == groupId)
            return i;
    return -1;
}

qsizetype frmMenu::rowOfMember(int memberId) const
{
    const QString id = QString::number(memberId);
    for (qsizetype i = 0; i < rowCount(); ++i)
        if (!m_rows.at(i).imgParentVisible && m_rows.at(i).lblID == id)
            return i;
    return -1;
}

void frmMenu::markRow(qsizetype i)
{
    if (i < 0 || i >= rowCount())
        return;
    ensureRowVisible(i);
    PointItem(i);
}

void frmMenu::markFirstRow()
{
    markRow(menu_keys::nextMarkable(keyRowsOf(*this), -1, true));
}

void frmMenu::takeKeyboard()
{
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void frmMenu::keyboardBackAfterBox()
{
    // The box's window has gone, and the window manager (or, without one,
    // the X server) hands the keyboard to the bar or to no window.
    if (!isVisible())
        return;
    if (m_pointed >= 0 && m_pointed < rowCount())
        ensureRowVisible(m_pointed);
    takeKeyboard();
    // Openbox may hand it to the bar only after that request, when it
    // handles the box's unmapping: then it is asked for once more. That
    // arrival at the bar is no turn to it.
    m_cascade.boxClosed(true);
    disconnect(m_keyboardReturn);
    m_keyboardReturn = connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
        if (window && window == m_cascade.bar().windowHandle()) {
            disconnect(m_keyboardReturn);
            if (isVisible())
                takeKeyboard();
        }
    });
}

void frmMenu::ensureRowVisible(qsizetype i)
{
    if (imgUpDown[0]->isHidden())
        return;
    const int upperLimit = twips::fromPixelsY(imgUpDown[0]->y()) + menu::RowHeight;
    const int lowerLimit = twips::fromPixelsY(imgUpDown[1]->y());
    // The rows move in one pass as far as scrolling them one by one would
    // take them: the first and the last row stop at the markers no earlier
    // than the marked one reaches the room between them. A row thousands of
    // rows away so costs one pass, not one pass a row.
    const qint64 top = m_rows.at(i).top;
    const auto rowsFor = [](qint64 twips) { return (twips + menu::RowHeight - 1) / menu::RowHeight; };
    if (top < upperLimit)
        moveRows(rowsFor(upperLimit - top));
    else if (top + menu::RowHeight > lowerLimit)
        moveRows(-rowsFor(top + menu::RowHeight - lowerLimit));
}

void frmMenu::wheelTurned(int angleDelta)
{
    if (imgUpDown[0]->isHidden())
        return;
    // A notch is 120; finer wheels send parts of it, which add up.
    m_wheelRemainder += angleDelta;
    while (std::abs(m_wheelRemainder) >= WheelNotch) {
        const bool towardsLater = m_wheelRemainder < 0;
        m_wheelRemainder += towardsLater ? WheelNotch : -WheelNotch;
        for (int step = 0; step < WheelRows; ++step)
            if (!scrollRows(towardsLater))
                break;
    }
}

frmMenu *frmMenu::openSubMenuNow(qsizetype i)
{
    if (i < 0 || i >= rowCount() || !m_rows.at(i).imgParentVisible)
        return nullptr;
    markRow(i);
    endPause();
    PointFinished = true;
    closeDeeperMenus();
    ShowSubMenu(i);
    frmMenu *child = m_cascade.childOf(*this);
    if (!child || !child->isVisible())
        return nullptr;
    child->markFirstRow();
    child->takeKeyboard();
    return child;
}

void frmMenu::closeFromKeyboard()
{
    // A group marked from the keyboard may have opened its window after the
    // pause; it goes with this one.
    closeDeeperMenus();
    frmMenu *parent = m_cascade.parentOf(*this);
    if (parent) {
        // The parent keeps its row marked, and its pause must not open this
        // window again.
        parent->endPause();
        parent->takeKeyboard();
    } else {
        m_cascade.returnToBar();
    }
    close();
}

void frmMenu::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The toolkit tells of the window's focus after this; the marked row is
    // told of once more after it, so a screen reader ends on the row.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus() && m_pointed >= 0 && m_pointed < rowCount())
                announceMarkedRow(*m_canvas, m_pointed);
        },
        Qt::QueuedConnection);
}

void frmMenu::keyPressEvent(QKeyEvent *event)
{
    // The keyboard arrived and is used here: a later turn to the bar is the
    // user's.
    if (m_keyboardReturn) {
        disconnect(m_keyboardReturn);
        m_cascade.boxClosed(false);
    }
    const qsizetype marked = m_pointed;
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const qsizetype next = menu_keys::nextMarkable(keyRowsOf(*this), marked, event->key() == Qt::Key_Down);
        if (next >= 0)
            markRow(next);
        break;
    }
    case Qt::Key_Right:
        openSubMenuNow(marked);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (marked >= 0 && marked < rowCount()) {
            if (m_rows.at(marked).imgParentVisible)
                openSubMenuNow(marked);
            else
                openRow(marked);
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Escape:
        closeFromKeyboard();
        break;
    default:
        if (const QString typed = event->text(); !typed.isEmpty() && typed.at(0).isPrint()) {
            markRow(menu_keys::nextStartingWith(keyRowsOf(*this), marked, typed));
            break;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace phone
