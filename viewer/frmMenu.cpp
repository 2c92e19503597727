#include "frmMenu.h"

#include "DirectoryStore.h"
#include "JapaneseFonts.h"
#include "LinkOpening.h"
#include "MenuPictures.h"
#include "MessageService.h"
#include "Program.h"
#include "Twips.h"
#include "ViewerErrors.h"
#include "ViewerScreen.h"
#include "ViewerTexts.h"
#include "frmMain.h"
#include "frmMemo.h"

#include "Cp932.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>
#include <functional>

namespace {

constexpr int Border = 1; // pixels of the thin frame around the rows
constexpr int PointingPauseMs = 200;
constexpr int NoteLeft = 40;
constexpr int NoteSize = 225;
constexpr int ParentWidth = 120;
constexpr int SeparatorLeft = 20;
constexpr int SeparatorRightGap = 50;
constexpr int LastLevel = 100;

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

int floorDiv(int value, int divisor)
{
    return int(std::floor(double(value) / divisor));
}

// A scroll marker: a picture that reacts to a click.
class MarkerLabel final : public QLabel {
public:
    MarkerLabel(QWidget *parent, std::function<void()> clicked) : QLabel(parent), m_clicked(std::move(clicked))
    {
        setScaledContents(true);
        setAttribute(Qt::WA_NoMousePropagation);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_clicked();
    }

private:
    std::function<void()> m_clicked;
};

} // namespace

// The surface on which the rows are painted; it hands the mouse to the window.
class MenuCanvas final : public QWidget {
public:
    explicit MenuCanvas(frmMenu &menu) : QWidget(&menu), m_menu(menu)
    {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        m_menu.paintRows(painter, event->rect());
    }
    void mouseMoveEvent(QMouseEvent *event) override { m_menu.pointerMoved(event->position().toPoint()); }
    void mousePressEvent(QMouseEvent *event) override
    {
        m_menu.buttonPressed(event->position().toPoint(), event->button(), event->modifiers());
    }
    void mouseReleaseEvent(QMouseEvent *event) override { m_menu.buttonReleased(event->position().toPoint()); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { m_menu.doubleClicked(event->position().toPoint()); }

private:
    frmMenu &m_menu;
};

frmMenu::frmMenu(frmMain &main)
    : QWidget(&main, Qt::Tool | Qt::FramelessWindowHint), m_main(main)
{
    setObjectName(QStringLiteral("frmMenu"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(gothicFont(9));

    m_canvas = new MenuCanvas(*this);
    m_canvas->setObjectName(QStringLiteral("rows"));
    m_canvas->move(Border, Border);

    const auto makeLine = [this](const QString &name, const QString &text, int top) {
        auto *label = new QLabel(text, m_canvas);
        label->setObjectName(name);
        label->setAutoFillBackground(true);
        label->setBackgroundRole(QPalette::Button);
        label->setAttribute(Qt::WA_NoMousePropagation);
        label->setGeometry(twips::toPixels(0, top, 1500, menu::LineHeight));
        label->hide();
        return label;
    };
    lblPhone = makeLine(QStringLiteral("lblPhone"), QStringLiteral("TEL:"), 0);
    lblFax = makeLine(QStringLiteral("lblFax"), QStringLiteral("FAX:"), 240);
    for (int marker = 0; marker < 2; ++marker) {
        imgUpDown[marker] = new MarkerLabel(m_canvas, [this, marker] { clickMarker(marker); });
        imgUpDown[marker]->setObjectName(QStringLiteral("imgUpDown_%1").arg(marker));
        imgUpDown[marker]->hide();
    }

    const QSize note = twips::toPixels(NoteSize, NoteSize);
    m_notePictures = {pictures::notePad(MemoIcon::Blue, note), pictures::notePad(MemoIcon::Yellow, note),
                      pictures::notePad(MemoIcon::Red, note)};
    const QSize arrow = twips::toPixels(ParentWidth, menu::RowHeight);
    m_arrowPictures = {pictures::submenuArrow(arrow, Qt::black), pictures::submenuArrow(arrow, Qt::white)};

    m_pause.setSingleShot(true);
    m_pause.setInterval(PointingPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &frmMenu::finishPointing);
}

frmMenu::~frmMenu() = default;

qint16 frmMenu::SetItem(int FilterID)
{
    QList<MemberRecord> members;
    QList<GroupRecord> groups;
    std::optional<GroupRecord> group;
    {
        DirectoryStore store(program().databasePath);
        if (FilterID == 0) {
            frmIndex = 0;
        } else {
            group = store.findGroup(FilterID);
            if (!group)
                throw DatabaseError(DatabaseError::Kind::Failed,
                                    QStringLiteral("no group %1").arg(FilterID));
        }
        members = store.membersUnder(FilterID);
        groups = store.groupsUnder(FilterID);
    }
    m_rows.clear();
    m_rows.reserve(members.size() + groups.size());
    MemberNumber = 0;
    GroupNumber = 0;

    const menu::ItemSize phoneSize = SetPhoneLabels(group ? &*group : nullptr);
    menu::ItemSize memberSize;
    if (!members.isEmpty())
        memberSize = SetRows(members, 0);
    MemberNumber = qint16(members.size());
    menu::ItemSize groupSize;
    if (!groups.isEmpty())
        groupSize = SetRows(groups, MemberNumber);
    GroupNumber = qint16(groups.size());

    const menu::ItemSize columns = menu::columnBytes(phoneSize, MemberNumber, memberSize, GroupNumber, groupSize);
    SetLayout(columns.nameBytes, columns.numberBytes);
    return 0;
}

menu::ItemSize frmMenu::SetPhoneLabels(const GroupRecord *group)
{
    const bool root = frmIndex == 0 || !group;
    m_lines = menu::phoneLinesFor(root, root ? QString() : group->phoneNumber, root ? QString() : group->faxNumber);
    if (!root) {
        lblPhone->setText(m_lines.phoneText);
        lblFax->setText(m_lines.faxText);
    }
    lblPhone->setVisible(m_lines.phoneVisible);
    lblFax->setVisible(m_lines.faxVisible);
    return m_lines.size;
}

menu::ItemSize frmMenu::SetRows(const QList<MemberRecord> &members, int start)
{
    menu::ItemSize largest;
    int i = start;
    for (const MemberRecord &member : members)
        largest = menu::widerOf(largest, SetRow(member, i++));
    return largest;
}

menu::ItemSize frmMenu::SetRows(const QList<GroupRecord> &groups, int start)
{
    menu::ItemSize largest;
    int i = start;
    for (const GroupRecord &group : groups)
        largest = menu::widerOf(largest, SetRow(group, i++));
    return largest;
}

int frmMenu::nextRowTop(int i) const
{
    return i == 0 ? m_lines.rowsTop() : m_rows.at(i - 1).top + menu::RowHeight;
}

menu::ItemSize frmMenu::SetRow(const MemberRecord &member, int i)
{
    MenuRowControls row;
    row.top = nextRowTop(i);
    row.imgNoteVisible = !member.memoText().isEmpty();
    row.imgNote = memoIconFor(member.dateWritingMemo, viewerNow());
    row.lblMember = member.name;
    row.lblMemberVisible = true;
    row.lblNumber = member.phoneNumber;
    row.lblNumberVisible = true;
    row.lblBackGroundVisible = true;
    row.lblID = QString::number(member.id);
    menu::ItemSize size{cp932::byteLength(member.name), cp932::byteLength(member.phoneNumber)};
    if (isLinkNumber(member.phoneNumber)) {
        size.numberBytes = 0;
        row.lblNumberVisible = false;
    }
    m_rows.append(row);
    return size;
}

menu::ItemSize frmMenu::SetRow(const GroupRecord &group, int i)
{
    MenuRowControls row;
    row.top = nextRowTop(i);
    row.lblParentID = u' ' + QString::number(group.id);
    row.lblMember = group.name;
    row.lblMemberVisible = true;
    row.lblNumber = QStringLiteral(" ");
    row.lblNumberVisible = true;
    row.imgParentVisible = true;
    row.lblBackGroundVisible = true;
    m_rows.append(row);
    return {cp932::byteLength(group.name), cp932::byteLength(row.lblNumber)};
}

void frmMenu::SetLayout(int nameBytes, int numberBytes)
{
    m_columns = menu::columnsFor(nameBytes, numberBytes);
    const QRect screen = viewerScreen(this);
    const int screenHeight = twips::fromPixelsY(screen.height());
    const menu::Height height = menu::heightFor(frmIndex == 0, m_lines.visibleCount(), m_lines.rowsTop(),
                                                rowCount(), screenHeight);
    m_heightTwips = height.height;
    if (height.markers) {
        const QSize size = twips::toPixels(m_columns.windowWidth, menu::RowHeight);
        imgUpDown[0]->setPixmap(pictures::scrollMarker(true, size));
        imgUpDown[0]->setGeometry(QRect(twips::toPixels(0, height.upperMarkerTop, 0, 0).topLeft(), size));
        imgUpDown[1]->setPixmap(pictures::scrollMarker(false, size));
        imgUpDown[1]->setGeometry(QRect(twips::toPixels(0, height.lowerMarkerTop, 0, 0).topLeft(), size));
        for (QLabel *marker : imgUpDown) {
            marker->raise();
            marker->show();
        }
        ScrollItems(true);
    }
    for (int i = 0; i < rowCount(); ++i)
        SetSeparator(m_rows.at(i).lblMember, i);

    const int top = twips::fromPixelsY(y() - screen.top());
    const int placed = menu::clampedTop(top, m_heightTwips, screenHeight);
    if (placed != top)
        move(x(), screen.top() + twips::toPixelsY(placed));

    lblPhone->setGeometry(twips::toPixels(0, m_lines.phoneTop, m_columns.windowWidth, m_lines.phoneHeight));
    lblFax->setGeometry(twips::toPixels(0, m_lines.faxTop, m_columns.windowWidth, m_lines.faxHeight));
    const QSize canvas = twips::toPixels(m_columns.windowWidth, m_heightTwips);
    m_canvas->resize(canvas);
    resize(canvas + QSize(2 * Border, 2 * Border));
}

void frmMenu::SetSeparator(const QString &text, int i)
{
    if (text != texts::menu::Separator)
        return;
    MenuRowControls &row = m_rows[i];
    row.imgNoteVisible = false;
    row.lblMemberVisible = false;
    row.lblNumberVisible = false;
    row.imgParentVisible = false;
    row.lblBackGroundVisible = false;
    row.lneSeparetorVisible = true;
}

void frmMenu::SetShowSide()
{
    const frmMenu *parent = frmIndex > 0 ? m_main.frmMenus.at(frmIndex - 1).data() : nullptr;
    ShowSide = parent ? parent->ShowSide : true;
    const QRect screen = viewerScreen(this);
    ShowSide = menu::showSideFor(ShowSide, x() - screen.left(), width(), screen.width());
    if (frmIndex == 0 || ShowSide || !parent)
        return;
    move(parent->x() - width() + twips::toPixelsX(menu::SubmenuOverlap), y());
}

void frmMenu::ShowSubMenu(qint16 Index)
{
    if (Index < 0 || Index >= rowCount())
        return;
    const int level = frmIndex + 1;
    if (level > LastLevel) {
        showViewerDatabaseError();
        return;
    }
    auto *window = new frmMenu(m_main);
    m_main.frmMenus[level] = window;
    window->move(x() + width() - twips::toPixelsX(menu::SubmenuOverlap),
                 y() + Border + twips::toPixelsY(m_rows.at(Index).top + menu::SubmenuDrop));
    window->frmIndex = qint16(level);
    try {
        window->SetItem(m_rows.at(Index).lblParentID.trimmed().toInt());
    } catch (const DatabaseError &) {
        window->close();
        showViewerDatabaseError();
        return;
    }
    window->SetShowSide();
    window->show();
    if (m_main.MenuNumber < level)
        m_main.MenuNumber = qint16(level);
}

void frmMenu::ShowMemo(const QString &MemberID, int Index)
{
    const int id = MemberID.trimmed().toInt();
    QPointer<frmMenu> self(this);
    {
        frmMemo memo(this);
        if (memo.SetMember(id).isEmpty()) {
            showMessage(texts::errors::MemberUnreadable, texts::errors::DatabaseTitle, MessageButtons::Ok,
                        MessageIcon::Critical);
            return;
        }
        memo.showModal();
    }
    if (!self || Index < 0 || Index >= rowCount())
        return;
    try {
        DirectoryStore store(program().databasePath);
        const std::optional<MemberRecord> member = store.findMember(id);
        if (!member)
            return;
        MenuRowControls &row = m_rows[Index];
        row.imgNoteVisible = !member->memoText().isEmpty();
        if (row.imgNoteVisible)
            row.imgNote = memoIconFor(member->dateWritingMemo, viewerNow());
        m_canvas->update();
    } catch (const DatabaseError &) {
        // The icon keeps its old state.
    }
}

void frmMenu::PointItem(int i)
{
    if (PointIndex == i && m_pointed == i)
        return;
    PointIndex = qint16(i);
    m_pointed = i;
    m_canvas->update();
    closeDeeperMenus();
    PointFinished = false;
    m_waiting = true;
    // Each new pointing restarts the pause, so only the last row pointed at
    // opens once the pointer has rested on it.
    m_pause.start();
}

void frmMenu::finishPointing()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    m_pause.stop();
    PointFinished = true;
    const int i = PointIndex;
    if (i >= 0 && i < rowCount() && m_rows.at(i).imgParentVisible)
        ShowSubMenu(qint16(i));
}

void frmMenu::closeDeeperMenus()
{
    for (int n = frmIndex + 1; n <= m_main.MenuNumber && n <= LastLevel; ++n)
        if (frmMenu *window = m_main.frmMenus.at(n))
            window->close();
}

void frmMenu::ScrollItems(bool down)
{
    const int step = down ? menu::RowHeight : -menu::RowHeight;
    for (MenuRowControls &row : m_rows)
        row.top += step;
    m_canvas->update();
}

void frmMenu::clickMarker(int marker)
{
    if (m_rows.isEmpty())
        return;
    const int markerTop = twips::fromPixelsY(imgUpDown[1]->y());
    if (marker == 0) {
        if (m_rows.last().top <= markerTop - menu::RowHeight)
            return;
        ScrollItems(false);
    } else {
        if (m_rows.first().top >= m_lines.faxTop + 2 * menu::RowHeight)
            return;
        ScrollItems(true);
    }
}

void frmMenu::OpenRow(int i)
{
    const MenuRowControls &row = m_rows.at(i);
    if (OpenLink(LeftButton, ShiftAlone, row.lblNumber) != 0)
        return;
    if (!row.imgParentVisible)
        ShowMemo(row.lblID, i);
}

QRect frmMenu::rowPixels(int i, int left, int width) const
{
    const int top = m_rows.at(i).top;
    const int y = twips::toPixelsY(top);
    const int x = twips::toPixelsX(left);
    return QRect(x, y, twips::toPixelsX(left + width) - x, twips::toPixelsY(top + menu::RowHeight) - y);
}

QRect frmMenu::backgroundRect(int i) const
{
    return rowPixels(i, 0, m_columns.windowWidth).translated(Border, Border);
}

QRect frmMenu::memberRect(int i) const
{
    return rowPixels(i, m_columns.nameLeft, m_columns.nameWidth).translated(Border, Border);
}

QRect frmMenu::numberRect(int i) const
{
    return rowPixels(i, m_columns.numberLeft, m_columns.numberWidth).translated(Border, Border);
}

QRect frmMenu::noteRect(int i) const
{
    return rowPixels(i, NoteLeft, NoteSize).translated(Border, Border);
}

QRect frmMenu::parentRect(int i) const
{
    return rowPixels(i, m_columns.parentLeft, ParentWidth).translated(Border, Border);
}

frmMenu::Zone frmMenu::zoneAt(QPoint pixel, int *rowIndex) const
{
    *rowIndex = -1;
    if (m_rows.isEmpty())
        return Zone::None;
    const int guess = floorDiv(twips::fromPixelsY(pixel.y()) - m_rows.first().top, menu::RowHeight);
    for (int i = std::max(guess - 1, 0); i <= guess + 1 && i < rowCount(); ++i) {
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
    int i = -1;
    const Zone zone = zoneAt(pixel, &i);
    // The background alone does not point at its row: only its labels and
    // pictures do.
    if (zone == Zone::Note || zone == Zone::Member || zone == Zone::Number || zone == Zone::Parent)
        PointItem(i);
}

void frmMenu::buttonPressed(QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    int i = -1;
    const Zone zone = zoneAt(pixel, &i);
    m_pressRow = i;
    m_pressZone = zone;
    if (zone == Zone::Background || zone == Zone::Member || zone == Zone::Number)
        OpenLink(buttonCode(button), shiftCode(modifiers), m_rows.at(i).lblNumber);
}

void frmMenu::buttonReleased(QPoint pixel)
{
    int i = -1;
    const Zone zone = zoneAt(pixel, &i);
    const bool click = zone == Zone::Background && m_pressZone == Zone::Background && i == m_pressRow;
    m_pressRow = -1;
    m_pressZone = Zone::None;
    if (click)
        PointItem(i);
}

void frmMenu::doubleClicked(QPoint pixel)
{
    int i = -1;
    const Zone zone = zoneAt(pixel, &i);
    m_pressRow = -1;
    m_pressZone = Zone::None;
    switch (zone) {
    case Zone::Background:
    case Zone::Member:
    case Zone::Number:
    case Zone::Parent:
        OpenRow(i);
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
    const int first = std::max(0, floorDiv(twips::fromPixelsY(area.top()) - m_rows.first().top, menu::RowHeight) - 1);
    const int last = std::min(rowCount() - 1,
                              floorDiv(twips::fromPixelsY(area.bottom()) - m_rows.first().top, menu::RowHeight) + 1);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const QPoint origin(-Border, -Border);
    for (int i = first; i <= last; ++i) {
        const MenuRowControls &row = m_rows.at(i);
        const bool pointed = m_pointed == i;
        if (row.lblBackGroundVisible)
            painter.fillRect(backgroundRect(i).translated(origin), pointed ? QColor(Qt::black) : face);
        if (row.imgNoteVisible)
            painter.drawPixmap(noteRect(i).translated(origin), m_notePictures.at(std::size_t(row.imgNote)));
        painter.setPen(pointed ? Qt::white : Qt::black);
        if (row.lblMemberVisible)
            painter.drawText(memberRect(i).translated(origin), flags, row.lblMember);
        if (row.lblNumberVisible)
            painter.drawText(numberRect(i).translated(origin), flags, row.lblNumber);
        if (row.imgParentVisible)
            painter.drawPixmap(parentRect(i).translated(origin), m_arrowPictures.at(pointed ? 1 : 0));
        if (row.lneSeparetorVisible) {
            const int y = twips::toPixelsY(row.top + menu::SeparatorOffset);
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
