// Where the rows of a menu window lie, how they react to the mouse, and
// how they are painted.
#include "viewer/windows/frmMenu.h"

#include "viewer/windows/MenuAccessibility.h"
#include "viewer/windows/MenuCanvas.h"
#include "viewer/windows/frmMenuMetrics.h"

#include "common/core/MessageService.h"
#include "common/core/Program.h"
#include "viewer/logic/LinkOpening.h"
#include "viewer/windows/FittedText.h"
#include "viewer/windows/MenuPictures.h"
#include "common/ui/Twips.h"
#include "viewer/windows/MenuCascade.h"
#include "viewer/windows/MenuTimer.h"

#include <QAccessible>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace phone {

using namespace menu_metrics;

namespace {

// The mouse state in the convention of OpenLink.
int buttonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int shiftCode(Qt::KeyboardModifiers modifiers)
{
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) | (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0)
        | (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

qint64 floorDiv(qint64 value, int divisor)
{
    return qint64(std::floor(double(value) / divisor));
}

} // namespace

void frmMenu::reportTwoAts(const QString &target)
{
    // A link with two "@" is shown as it stands before it is opened unchanged.
    showMessage(target, program().applicationTitle);
    keyboardBackAfterBox();
}

void frmMenu::PointItem(qsizetype i)
{
    if (PointIndex == i && m_pointed == i)
        return;
    PointIndex = i;
    m_pointed = i;
    m_canvas->update();
    announceMarkedRow(*m_canvas, i);
    closeDeeperMenus();
    PointFinished = false;
    m_waiting = true;
    // Each new pointing restarts the pause, so only the last row pointed at
    // opens once the pointer has rested on it.
    m_pause->start(PointingPauseMs);
}

void frmMenu::finishPointing()
{
    if (!m_waiting)
        return;
    endPause();
    PointFinished = true;
    const qsizetype i = PointIndex;
    if (i >= 0 && i < rowCount() && m_rows.at(i).imgParentVisible)
        ShowSubMenu(i);
}

void frmMenu::endPause()
{
    m_waiting = false;
    m_pause->stop();
}

void frmMenu::closeDeeperMenus()
{
    m_cascade.closeDeeperThan(*this);
}

void frmMenu::ScrollItems(bool down)
{
    moveRows(down ? 1 : -1);
}

void frmMenu::moveRows(qint64 rows)
{
    // Only an assistive technology listening needs the rows in view told.
    const bool told = QAccessible::isActive();
    const RowsInView before = told ? rowsInView(*this) : RowsInView{};
    const qint64 step = rows * menu::RowHeight;
    for (MenuRowControls &row : m_rows)
        row.top += step;
    m_canvas->update();
    if (told)
        announceRowsMoved(*m_canvas, before);
}

void frmMenu::imgUpDown_Click(int index)
{
    scrollRows(index == 0);
}

bool frmMenu::scrollRows(bool towardsLater)
{
    if (m_rows.isEmpty())
        return false;
    if (towardsLater) {
        if (m_rows.last().top <= twips::fromPixelsY(imgUpDown[1]->y()) - menu::RowHeight)
            return false;
        ScrollItems(false);
    } else {
        // The first row stops just below the upper marker. Counting from the
        // FAX line instead would leave an empty row there in a window without
        // a FAX line, whose hidden line keeps the top of the TEL line.
        if (m_rows.first().top >= twips::fromPixelsY(imgUpDown[0]->y()) + menu::RowHeight)
            return false;
        ScrollItems(true);
    }
    return true;
}

void frmMenu::openRow(qsizetype i)
{
    const MenuRowControls &row = m_rows.at(i);
    if (OpenLink(LeftButton, ShiftAlone, row.lblNumber, [this](const QString &target) { reportTwoAts(target); }) != 0)
        return;
    if (!row.imgParentVisible)
        ShowMemo(row.lblID, i);
}

bool frmMenu::isRowInView(qsizetype i) const
{
    if (i < 0 || i >= rowCount())
        return false;
    const qint64 top = m_rows.at(i).top;
    // Between the markers as scrolling leaves them, else inside the window.
    if (imgUpDown[0]->isHidden())
        return top >= 0 && top + menu::RowHeight <= m_heightTwips;
    return top >= twips::fromPixelsY(imgUpDown[0]->y()) + menu::RowHeight
           && top <= twips::fromPixelsY(imgUpDown[1]->y()) - menu::RowHeight;
}

bool frmMenu::isRowOpen(qsizetype i) const
{
    if (i < 0 || i >= rowCount() || !m_rows.at(i).imgParentVisible)
        return false;
    const frmMenu *child = m_cascade.childOf(*this);
    return child && child != this && child->isVisible()
           && child->m_groupId == m_rows.at(i).lblParentID.trimmed().toInt();
}

void frmMenu::clickRow(qsizetype i)
{
    if (i < 0 || i >= rowCount() || m_rows.at(i).lneSeparetorVisible)
        return;
    if (m_rows.at(i).imgParentVisible) {
        openSubMenuNow(i);
        return;
    }
    markRow(i);
    endPause();
    openRow(i);
}

QRect frmMenu::rowPixels(qsizetype i, int left, int width) const
{
    // Only rows at the window are drawn or pointed at, so their tops fit in
    // the pixels of a screen.
    const int top = int(m_rows.at(i).top);
    const int y = twips::toPixelsY(top);
    const int x = twips::toPixelsX(left);
    return QRect(x, y, twips::toPixelsX(left + width) - x, twips::toPixelsY(top + menu::RowHeight) - y);
}

QRect frmMenu::backgroundRect(qsizetype i) const
{
    return rowPixels(i, 0, m_columns.windowWidth).translated(Border, Border);
}

QRect frmMenu::memberRect(qsizetype i) const
{
    return rowPixels(i, m_columns.nameLeft, m_columns.nameWidth).translated(Border, Border);
}

QRect frmMenu::numberRect(qsizetype i) const
{
    return rowPixels(i, m_columns.numberLeft, m_columns.numberWidth).translated(Border, Border);
}

QRect frmMenu::noteRect(qsizetype i) const
{
    return rowPixels(i, NoteLeft, NoteSize).translated(Border, Border);
}

QRect frmMenu::parentRect(qsizetype i) const
{
    return rowPixels(i, m_columns.parentLeft, ParentWidth).translated(Border, Border);
}

frmMenu::Zone frmMenu::zoneAt(QPoint pixel, qsizetype *rowIndex) const
{
    *rowIndex = -1;
    if (m_rows.isEmpty())
        return Zone::None;
    const qsizetype guess = floorDiv(twips::fromPixelsY(pixel.y()) - m_rows.first().top, menu::RowHeight);
    for (qsizetype i = std::max<qsizetype>(guess - 1, 0); i <= guess + 1 && i < rowCount(); ++i) {
        const MenuRowControls &row = m_rows.at(i);
        const QPoint at = pixel + QPoint(Border, Border);
        if (!backgroundRect(i).contains(at))
            continue;
        *rowIndex = i;
        if (row.imgParentVisible && parentRect(i).contains(at))
            return Zone::Parent;
        if (row.lblNumberVisible && numberRect(i).contains(at))
            return Zone::Number;
        if (row.lblMemberVisible && memberRect(i).contains(at))
            return Zone::Member;
        if (row.imgNoteVisible && noteRect(i).contains(at))
            return Zone::Note;
        if (row.lblBackGroundVisible)
            return Zone::Background;
        return Zone::None;
    }
    return Zone::None;
}

void frmMenu::pointerMoved(QPoint pixel)
{
    qsizetype i = -1;
    const Zone zone = zoneAt(pixel, &i);
    // The background alone does not point at its row: only its labels and
    // pictures do.
    if (zone == Zone::Note || zone == Zone::Member || zone == Zone::Number || zone == Zone::Parent)
        PointItem(i);
}

void frmMenu::buttonPressed(QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    qsizetype i = -1;
    const Zone zone = zoneAt(pixel, &i);
    m_pressRow = i;
    m_pressZone = zone;
    if (zone == Zone::Background || zone == Zone::Member || zone == Zone::Number)
        OpenLink(buttonCode(button), shiftCode(modifiers), m_rows.at(i).lblNumber,
                 [this](const QString &target) { reportTwoAts(target); });
}

void frmMenu::buttonReleased(QPoint pixel, Qt::MouseButton button)
{
    qsizetype i = -1;
    const Zone zone = zoneAt(pixel, &i);
    // A click is the left button's, pressed and released on the same row.
    const bool click = button == Qt::LeftButton && zone == Zone::Background && m_pressZone == Zone::Background && i == m_pressRow;
    m_pressRow = -1;
    m_pressZone = Zone::None;
    if (click)
        PointItem(i);
}

void frmMenu::doubleClicked(QPoint pixel)
{
    qsizetype i = -1;
    const Zone zone = zoneAt(pixel, &i);
    m_pressRow = -1;
    m_pressZone = Zone::None;
    switch (zone) {
    case Zone::Background:
    case Zone::Member:
    case Zone::Number:
    case Zone::Parent:
        openRow(i);
        break;
    case Zone::Note:
        if (!m_rows.at(i).imgParentVisible)
            ShowMemo(m_rows.at(i).lblID, i);
        break;
    case Zone::None:
        break;
    }
}

void frmMenu::paintRows(QPainter &painter, const QRect &area)
{
    const QColor face = palette().color(QPalette::Button);
    painter.fillRect(area, face);
    if (m_rows.isEmpty())
        return;
    const qsizetype first = std::max<qint64>(
        0, floorDiv(twips::fromPixelsY(area.top()) - m_rows.first().top, menu::RowHeight) - 1);
    const qsizetype last = std::min<qint64>(
        rowCount() - 1, floorDiv(twips::fromPixelsY(area.bottom()) - m_rows.first().top, menu::RowHeight) + 1);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const QPoint origin(-Border, -Border);
    for (qsizetype i = first; i <= last; ++i) {
        const MenuRowControls &row = m_rows.at(i);
        const bool pointed = m_pointed == i;
        if (row.lblBackGroundVisible)
            painter.fillRect(backgroundRect(i).translated(origin), pointed ? QColor(Qt::black) : face);
        if (row.imgNoteVisible)
            painter.drawPixmap(noteRect(i).translated(origin), m_notePictures.at(std::size_t(row.imgNote)));
        painter.setPen(pointed ? Qt::white : Qt::black);
        if (row.lblMemberVisible) {
            const QRect place = memberRect(i).translated(origin);
            painter.drawText(place, flags, fittedText(painter.fontMetrics(), row.lblMember, place.width()));
        }
        if (row.lblNumberVisible) {
            const QRect place = numberRect(i).translated(origin);
            painter.drawText(place, flags, fittedText(painter.fontMetrics(), row.lblNumber, place.width()));
        }
        if (row.imgParentVisible)
            painter.drawPixmap(parentRect(i).translated(origin), m_arrowPictures.at(pointed ? 1 : 0));
        if (row.lneSeparetorVisible) {
            const int y = twips::toPixelsY(int(row.top + menu::SeparatorOffset));
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawLine(twips::toPixelsX(SeparatorLeft), y,
                             twips::toPixelsX(m_columns.windowWidth - SeparatorRightGap), y);
        }
    }
}

void frmMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace phone
