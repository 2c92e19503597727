#include "viewer/windows/frmMenu.h"

#include "viewer/windows/MenuAccessibility.h"
#include "viewer/windows/MenuCanvas.h"

#include "viewer/windows/FittedText.h"
#include "viewer/windows/frmMenuMetrics.h"

#include "common/core/DirectoryStore.h"
#include "common/ui/FixedWindow.h"
#include "common/ui/JapaneseFonts.h"
#include "viewer/logic/LinkOpening.h"
#include "viewer/windows/MenuPictures.h"
#include "viewer/windows/MenuTimer.h"
#include "viewer/windows/ScrollMarker.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"
#include "common/ui/Twips.h"
#include "viewer/windows/ViewerErrors.h"
#include "viewer/windows/ViewerScreen.h"
#include "viewer/windows/ViewerTexts.h"
#include "viewer/windows/MenuCascade.h"
#include "viewer/windows/frmMemo.h"

#include "common/core/Cp932.h"

#include <QLabel>
#include <QPointer>

#include <limits>

namespace phone {

using namespace menu_metrics;

namespace {

// QString::number(value), written straight: a menu writes one for each of
// thousands of rows, and the general number formatting costs more than the
// rest of a row.
QString decimalText(int value)
{
    char16_t digits[12];
    int start = int(std::size(digits));
    qint64 rest = value;
    const bool negative = rest < 0;
    if (negative)
        rest = -rest;
    do {
        digits[--start] = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (negative)
        digits[--start] = u'-';
    return QString(reinterpret_cast<const QChar *>(digits + start), qsizetype(std::size(digits)) - start);
}

} // namespace

frmMenu::frmMenu(MenuCascade &cascade) : QWidget(&cascade.bar(), Qt::Tool | Qt::FramelessWindowHint), m_cascade(cascade)
{
    setObjectName(QStringLiteral("frmMenu"));
    installMenuAccessibility();
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(gothicFont(9));
    // The keys reach a menu window once it has been given the keyboard.
    setFocusPolicy(Qt::StrongFocus);

    m_canvas = new MenuCanvas(*this, *this);
    m_canvas->setObjectName(QStringLiteral("rows"));
    m_canvas->move(Border, Border);

    const auto makeLine = [this](const QString &name, const QString &text, int top) {
        auto *label = placeControl(new QLabel(text, m_canvas), name, 0, top, 1500, menu::LineHeight);
        label->setAutoFillBackground(true);
        label->setBackgroundRole(QPalette::Button);
        label->setAttribute(Qt::WA_NoMousePropagation);
        label->hide();
        return label;
    };
    lblPhone = makeLine(QStringLiteral("lblPhone"), texts::menu::PhoneDesign, 0);
    lblFax = makeLine(QStringLiteral("lblFax"), texts::menu::FaxDesign, 240);
    for (int marker = 0; marker < 2; ++marker) {
        imgUpDown[marker] = new ScrollMarker(
            m_canvas, [this, marker] { return scrollRows(marker == 0); },
            [this](int angleDelta) { wheelTurned(angleDelta); });
        imgUpDown[marker]->setObjectName(QStringLiteral("imgUpDown_%1").arg(marker));
        imgUpDown[marker]->setAccessibleName(marker == 0 ? texts::menu::UpperMarker : texts::menu::LowerMarker);
        imgUpDown[marker]->hide();
    }

    const QSize note = twips::toPixels(NoteSize, NoteSize);
    m_notePictures = {pictures::notePad(MemoIcon::Blue, note), pictures::notePad(MemoIcon::Yellow, note),
                      pictures::notePad(MemoIcon::Red, note)};
    const QSize arrow = twips::toPixels(ParentWidth, menu::RowHeight);
    m_arrowPictures = {pictures::submenuArrow(arrow, Qt::black), pictures::submenuArrow(arrow, Qt::white)};

    m_pause = makeMenuTimer(MenuTimerKind::SingleShot, [this] { finishPointing(); });
}

frmMenu::~frmMenu() = default;

qint16 frmMenu::SetItem(int FilterID)
{
    QList<MenuMemberRow> members;
    QList<GroupRecord> groups;
    std::optional<GroupRecord> group;
    {
        DirectoryStore store(program().databasePath, DirectoryStore::Access::ReadOnly);
        if (FilterID == 0) {
            frmIndex = 0;
        } else {
            group = store.menuGroup(FilterID);
            if (!group)
                throw DatabaseError(DatabaseError::Kind::Failed,
                                    QStringLiteral("no group %1").arg(FilterID));
        }
        members = store.menuMembersUnder(FilterID);
        groups = store.menuGroupsUnder(FilterID);
    }
    m_groupName = group ? group->name : texts::main::Browse;
    m_groupId = FilterID;
    setAccessibleName(m_groupName);
    m_rows.clear();
    m_rows.reserve(members.size() + groups.size());
    MemberNumber = 0;
    GroupNumber = 0;

    const menu::ItemSize phoneSize = SetPhoneLabels(group ? &*group : nullptr);
    menu::ItemSize memberSize;
    const qsizetype memberCount = members.size();
    if (!members.isEmpty())
        memberSize = SetRows(std::move(members), 0);
    MemberNumber = memberCount;
    menu::ItemSize groupSize;
    if (!groups.isEmpty())
        groupSize = SetRows(groups, MemberNumber);
    GroupNumber = groups.size();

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

menu::ItemSize frmMenu::SetRows(QList<MenuMemberRow> &&members, qsizetype start)
{
    menu::ItemSize largest;
    qsizetype i = start;
    MemoIcons icons(viewerNow());
    LinkNumbers links(members.size());
    for (MenuMemberRow &member : members)
        largest = menu::widerOf(largest, SetRow(std::move(member), i++, icons, links));
    return largest;
}

menu::ItemSize frmMenu::SetRows(const QList<GroupRecord> &groups, qsizetype start)
{
    menu::ItemSize largest;
    qsizetype i = start;
    for (const GroupRecord &group : groups)
        largest = menu::widerOf(largest, SetRow(group, i++));
    return largest;
}

qint64 frmMenu::nextRowTop(qsizetype i) const
{
    return i == 0 ? m_lines.rowsTop() : m_rows.at(i - 1).top + menu::RowHeight;
}

menu::ItemSize frmMenu::SetRow(MenuMemberRow &&member, qsizetype i, MemoIcons &icons, LinkNumbers &links)
{
    MenuRowControls row;
    row.top = nextRowTop(i);
    row.imgNoteVisible = member.hasMemo;
    row.imgNote = member.writtenDate.isValid() ? icons.forWritten(member.writtenDate, member.writtenTime)
                                               : icons.forStored(member.dateWritingMemo);
    // A row that cannot be read completely (a null name or number in stored
    // data) keeps what was set before and counts with no width.
    if (member.name.isNull()) {
        m_rows.append(std::move(row));
        return {};
    }
    row.lblMember = std::move(member.name);
    row.lblMemberVisible = true;
    if (member.phoneNumber.isNull()) {
        m_rows.append(std::move(row));
        return {};
    }
    row.lblNumber = std::move(member.phoneNumber);
    row.lblNumberVisible = true;
    row.lblBackGroundVisible = true;
    row.lblID = decimalText(member.id);
    menu::ItemSize size{cp932::byteLength(row.lblMember), cp932::byteLength(row.lblNumber)};
    if (links.isLink(row.lblNumber)) {
        size.numberBytes = 0;
        row.lblNumberVisible = false;
    }
    m_rows.append(std::move(row));
    return size;
}

menu::ItemSize frmMenu::SetRow(const GroupRecord &group, qsizetype i)
{
    MenuRowControls row;
    row.top = nextRowTop(i);
    row.lblParentID = u' ' + QString::number(group.id);
    if (group.name.isNull()) {
        m_rows.append(std::move(row));
        return {};
    }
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
    const QRect screen = viewerScreen(this);
    // Never wider than the screen, frame included.
    m_columns = menu::columnsFor(nameBytes, numberBytes, twips::fromPixelsX(screen.width() - 2 * Border));
    const int screenHeight = twips::fromPixelsY(screen.height());
    const bool root = frmIndex == 0;
    const int top = twips::fromPixelsY(y() - screen.top());
    int heightLimit = menu::heightLimitFor(root, top, screenHeight);
    // Above a bar low on the screen, the root's frame ends at the bar's.
    const int barTop = m_cascade.bar().frameGeometry().top();
    bool aboveBar = false;
    if (root) {
        const menu::RootPlace place = menu::rootPlaceFor(
            top, twips::fromPixelsY(barTop - screen.top() - 2 * Border), screenHeight,
            menu::heightFor(root, 0, 0, rowCount(), std::numeric_limits<int>::max()).height);
        aboveBar = place.aboveBar;
        heightLimit = place.heightLimit;
    }
    const menu::Height height = menu::heightFor(root, m_lines.visibleCount(), m_lines.rowsTop(), rowCount(),
                                                heightLimit);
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
    for (qsizetype i = 0; i < rowCount(); ++i)
        SetSeparator(m_rows.at(i).lblMember, i);

    // The root stays just below or above the bar, whose commands it must
    // not cover.
    const int placed = root ? top : menu::clampedTop(top, m_heightTwips, screenHeight);
    if (placed != top)
        move(x(), screen.top() + twips::toPixelsY(placed));

    lblPhone->setGeometry(twips::toPixels(0, m_lines.phoneTop, m_columns.windowWidth, m_lines.phoneHeight));
    lblFax->setGeometry(twips::toPixels(0, m_lines.faxTop, m_columns.windowWidth, m_lines.faxHeight));
    fitLineText(lblPhone, m_lines.phoneText);
    fitLineText(lblFax, m_lines.faxText);
    const QSize canvas = twips::toPixels(m_columns.windowWidth, m_heightTwips);
    m_canvas->resize(canvas);
    resize(canvas + QSize(2 * Border, 2 * Border));
    if (aboveBar)
        move(x(), barTop - this->height());
    // A window cut to the screen's width stands at its left edge, so that
    // the ends of its rows are on the screen too.
    if (m_columns.cut)
        move(screen.left(), y());
}

void frmMenu::fitLineText(QLabel *line, const QString &text)
{
    if (!text.isEmpty())
        line->setText(fittedText(line->fontMetrics(), text, line->width()));
}

void frmMenu::SetSeparator(const QString &text, qsizetype i)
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
    const frmMenu *parent = m_cascade.parentOf(*this);
    ShowSide = parent ? parent->ShowSide : true;
    const QRect screen = viewerScreen(this);
    ShowSide = menu::showSideFor(ShowSide, x() - screen.left(), width(), screen.width());
    if (frmIndex == 0 || !parent)
        return;
    if (!ShowSide)
        move(parent->x() - width() + twips::toPixelsX(menu::SubmenuOverlap), y());
    // With room on neither side of its parent (one as wide as the screen)
    // the submenu comes onto the screen over its parent rather than off it.
    move(menu::keptOnScreen(x() - screen.left(), width(), screen.width()) + screen.left(), y());
}

void frmMenu::ShowSubMenu(qsizetype Index)
{
    if (Index < 0 || Index >= rowCount())
        return;
    const int level = frmIndex + 1;
    if (level > MenuCascade::LastLevel) {
        showViewerDatabaseError();
        keyboardBackAfterBox();
        return;
    }
    // Nothing opened: the group could not be read, and its box has closed.
    if (!m_cascade.openWindow(level,
                              QPoint(x() + width() - twips::toPixelsX(menu::SubmenuOverlap),
                                     y() + Border + twips::toPixelsY(m_rows.at(Index).top + menu::SubmenuDrop)),
                              m_rows.at(Index).lblParentID.trimmed().toInt()))
        keyboardBackAfterBox();
}

bool frmMenu::showGroup(int FilterID)
{
    try {
        SetItem(FilterID);
    } catch (const DatabaseError &error) {
        close();
        showViewerDatabaseError(error);
        return false;
    }
    SetShowSide();
    show();
    announceOpenedInParent();
    return true;
}

void frmMenu::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    announceOpenedInParent();
}

void frmMenu::announceOpenedInParent()
{
    if (frmMenu *parent = m_cascade.parentOf(*this); parent && parent != this)
        announceRowOpened(*parent->m_canvas, parent->rowOfGroup(m_groupId));
}

void frmMenu::ShowMemo(const QString &MemberID, qsizetype Index)
{
    const int id = MemberID.trimmed().toInt();
    QPointer<frmMenu> self(this);
    {
        frmMemo memo(this);
        if (memo.SetMember(id).isEmpty()) {
            showMessage(texts::errors::MemberUnreadable, texts::errors::DatabaseTitle, MessageButtons::Ok,
                        MessageIcon::Critical);
            keyboardBackAfterBox();
            return;
        }
        memo.showModal();
    }
    if (!self)
        return;
    keyboardBackAfterBox();
    if (Index < 0 || Index >= rowCount())
        return;
    try {
        DirectoryStore store(program().databasePath, DirectoryStore::Access::ReadOnly);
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

} // namespace phone
