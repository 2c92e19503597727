#pragma once

#include "viewer/logic/MemoAge.h"
#include "viewer/logic/MenuLayoutRules.h"
#include "viewer/windows/MenuRowsInput.h"
#include "common/core/Records.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <memory>

class QLabel;

namespace phone {

class LinkNumbers;
class MenuCanvas;
class MenuCascade;
class MenuTimer;

// The controls of one row of a menu window. The window paints all rows
// itself rather than keeping a widget per control, so that a group of a
// thousand members opens at once; the fields carry the controls' names.
// Tops and sizes are in twips.
struct MenuRowControls {
    // Shared by every control of the row; wide, as the rows of a large
    // group reach far past an int of twips below the window.
    qint64 top = 0;
    QString lblMember;
    QString lblNumber;
    QString lblID;
    QString lblParentID;
    bool lblBackGroundVisible = false;
    bool lblMemberVisible = false;
    bool lblNumberVisible = false;
    bool imgNoteVisible = false;
    bool imgParentVisible = false;
    bool lneSeparetorVisible = false;
    MemoIcon imgNote = MemoIcon::Blue;
};

// One window of the cascade: the members of a group, then its subgroups,
// below the group's TEL and FAX lines. It reaches the other windows of the
// cascade only through the cascade it is given.
class frmMenu final : public QWidget, private MenuRowsInput {
    Q_OBJECT

public:
    // How long the pointer rests on a group's row before its submenu opens.
    static constexpr int PointingPauseMs = 200;

    explicit frmMenu(MenuCascade &cascade);
    ~frmMenu() override;

    qint16 frmIndex = 0;
    // Row counts and indexes hold any group's rows.
    qsizetype MemberNumber = 0;
    qsizetype GroupNumber = 0;
    qsizetype PointIndex = 0;
    bool ShowSide = true;

    // Fills the still hidden window with the group's rows and sizes it.
    // Throws DatabaseError when the directory cannot be read or the group is
    // gone.
    qint16 SetItem(int FilterID);
    void SetShowSide();
    // Fills the window with the group's rows and shows it. When the directory
    // cannot be read, closes the window and shows the database error instead;
    // false then.
    bool showGroup(int FilterID);
    void ShowSubMenu(qsizetype Index);
    void ShowMemo(const QString &MemberID, qsizetype Index);

    // The name of the group the window shows; the root's is the bar's entry.
    const QString &groupName() const { return m_groupName; }
    qsizetype rowCount() const { return m_rows.size(); }
    // Whether the row stands in the window now, not scrolled away past a
    // marker.
    bool isRowInView(qsizetype i) const;
    // Whether the group row's window is open below this one.
    bool isRowOpen(qsizetype i) const;
    // What an assistive technology's click on the row does: a group's window
    // opens with the keyboard in it, a member's link or memo opens.
    void clickRow(qsizetype i);
    // The row of the subgroup or the member with that ID; -1 when none.
    qsizetype rowOfGroup(int groupId) const;
    qsizetype rowOfMember(int memberId) const;
    const MenuRowControls &row(qsizetype i) const { return m_rows.at(i); }
    bool isPointed(qsizetype i) const { return m_pointed == i; }
    // Where the row's controls are drawn, in window pixels.
    QRect backgroundRect(qsizetype i) const;
    QRect memberRect(qsizetype i) const;
    QRect numberRect(qsizetype i) const;
    QRect noteRect(qsizetype i) const;
    QRect parentRect(qsizetype i) const;
    int widthTwips() const { return m_columns.windowWidth; }
    int heightTwips() const { return m_heightTwips; }
    bool isPointingPending() const { return m_waiting; }
    // The end of the pointing pause (the timer calls it).
    void finishPointing();

    // The keyboard's side: a marked row is a pointed row, scrolled into view.
    void markRow(qsizetype i);
    void markFirstRow();
    // Gives this window the keyboard.
    void takeKeyboard();
    // Scrolls one row towards the later rows or back; false at the end.
    bool scrollRows(bool towardsLater);
    // A turn of the mouse wheel, in the toolkit's eighths of a degree.
    void wheelTurned(int angleDelta) override;
    // Opens the submenu of the group row i at once, its first row marked and
    // the keyboard in it; the new window, or nothing.
    frmMenu *openSubMenuNow(qsizetype i);

    QLabel *lblPhone = nullptr;
    QLabel *lblFax = nullptr;
    std::array<QLabel *, 2> imgUpDown{};

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum class Zone { None, Background, Note, Member, Number, Parent };

    menu::ItemSize SetPhoneLabels(const GroupRecord *group);
    menu::ItemSize SetRows(QList<MenuMemberRow> &&members, qsizetype start);
    menu::ItemSize SetRows(const QList<GroupRecord> &groups, qsizetype start);
    // icons and links: the rules for all the rows of one fill.
    menu::ItemSize SetRow(MenuMemberRow &&member, qsizetype i, MemoIcons &icons, LinkNumbers &links);
    menu::ItemSize SetRow(const GroupRecord &group, qsizetype i);
    void SetLayout(int nameBytes, int numberBytes);
    void SetSeparator(const QString &text, qsizetype i);
    void fitLineText(QLabel *line, const QString &text);
    qint64 nextRowTop(qsizetype i) const;

    void PointItem(qsizetype i);
    // Ends a pointing's pause without opening anything.
    void endPause();
    void ScrollItems(bool down);
    // Moves every row by rows of RowHeight at once (down when positive).
    void moveRows(qint64 rows);
    void openRow(qsizetype i);
    void imgUpDown_Click(int index);
    void closeDeeperMenus();
    void ensureRowVisible(qsizetype i);
    void closeFromKeyboard();
    // After a dialog or box opened from this window has closed: the keyboard
    // comes back here, on the row that was marked.
    void keyboardBackAfterBox();
    // Tells assistive technologies that the row that opened this window in
    // its parent opened or closed.
    void announceOpenedInParent();
    void reportTwoAts(const QString &target);

    // Mouse handling of the painted rows.
    Zone zoneAt(QPoint pixel, qsizetype *rowIndex) const;
    void pointerMoved(QPoint pixel) override;
    void buttonPressed(QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) override;
    void buttonReleased(QPoint pixel, Qt::MouseButton button) override;
    void doubleClicked(QPoint pixel) override;
    void paintRows(QPainter &painter, const QRect &area) override;
    QRect rowPixels(qsizetype i, int left, int width) const;

    MenuCascade &m_cascade;
    MenuCanvas *m_canvas = nullptr;
    QString m_groupName;
    int m_groupId = 0;
    QList<MenuRowControls> m_rows;
    menu::PhoneLines m_lines;
    menu::Columns m_columns;
    int m_heightTwips = 0;
    qsizetype m_pointed = -1;
    qsizetype m_pressRow = -1;
    Zone m_pressZone = Zone::None;
    bool PointFinished = false;
    bool m_waiting = false; // a pointing is in its pause
    std::unique_ptr<MenuTimer> m_pause;
    // Set while the keyboard is on its way back here after a box.
    QMetaObject::Connection m_keyboardReturn;
    int m_wheelRemainder = 0;
    std::array<QPixmap, 3> m_notePictures;
    std::array<QPixmap, 2> m_arrowPictures; // normal, pointed
};

} // namespace phone
