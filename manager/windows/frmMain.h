#pragma once

#include "common/core/Records.h"
#include "manager/windows/MainWindowContext.h"
#include "manager/windows/MemberImages.h"
#include "manager/undo/UndoHistory.h"
#include "manager/windows/ToolCommands.h"

#include <QMainWindow>
#include <QStringList>

#include <optional>

class QAction;
class QMimeData;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QTreeWidgetItem;

namespace vorla {

class GroupTreeWidget;
class MemberListWidget;

// The database path that the manager's command line names: the arguments
// after the program's name joined by single blanks, so a path with blanks
// needs no quotes.
QString commandLinePath(const QStringList &arguments);

// The manager's main window: the group tree tvwGroup on the left, the
// contents of the current group in lvwMember on the right, and lblFileName
// naming the open database under them.
//
// Both tvwGroup and lvwMember are QTreeWidgets. Every tree node and every
// list item keeps its key in Qt::UserRole of column 0: the group key ("12G",
// the root "0G") for nodes and group items, the member key ("12M") for member
// items. The tree nodes keep their image keys in the roles that
// GroupTreeWidget names.
class frmMain : public QMainWindow, public MainWindowContext {
    Q_OBJECT

public:
    // Starts the manager: commandLine, when it names an existing file, is
    // the database to open.
    explicit frmMain(const QString &commandLine, QWidget *parent = nullptr);
    ~frmMain() override;

    // Adds the root node and every group reachable from it to the (empty)
    // tree, from one read of tblGroup; nothing when no group lies directly
    // under the root. Throws DatabaseError.
    void CreateList();
    // Adds below the node with that key the nodes of all groups under its
    // group that are not in the tree yet. Throws DatabaseError.
    void AddChildNodes(const QString &key);

    // MainWindowContext
    QString selectedNodeKey() const override;
    QString selectedNodePath() const override;
    QString nodePath(const QString &groupKey) const override;
    bool hasNode(const QString &groupKey) const override;
    void AddNode(const QString &filterKey, const QString &memberKey, const QString &name) override;
    void removeNode(const QString &groupKey) override;
    void setNodeText(const QString &groupKey, const QString &text) override;
    void CreateMemberList(int filterId) override;
    // A function, unlike the controls' bare names below: the dialogs read it
    // through MainWindowContext.
    int lvwParentID() const override { return m_lvwParentID; }
    QString selectedListKey() const override;
    QList<ListItemInfo> listItems() const override;
    void selectListItem(const QString &key) override;
    QWidget *dialogParent() override { return this; }
    UndoHistory *undoHistory() override { return &m_undoHistory; }

    // The menu commands, by the index of their item.
    void mnuFileItem_Click(int index);
    void mnuHelpItem_Click(int index);
    // The Edit menu: 0 takes the last step back, 1 does it again.
    void mnuEditItem_Click(int index);

    // Moves by drag and drop inside the window. source is the control the
    // drag comes from (tvwGroup or lvwMember) and data the drag's data, which
    // names the dragged items by their keys; position is in the viewport of
    // the control dragged over. A drop acts on the drop highlight that the
    // last drag-over set, and clears it; data that names no well-formed keys
    // (a drag from the tree carries one group key) moves nothing.
    void tvwGroup_DragOver(QObject *source, const QMimeData &dragData, const QPoint &position);
    void tvwGroup_DragDrop(QObject *source, const QMimeData &dragData);
    void lvwMember_DragOver(const QPoint &position);
    void lvwMember_DragDrop(QObject *source, const QMimeData &dragData);

    MemberImages imgMember;
    GroupTreeWidget *tvwGroup = nullptr;
    MemberListWidget *lvwMember = nullptr;
    QLabel *lblFileName = nullptr;
    QAction *mnuFind = nullptr;
    // Enabled and disabled with mnuFind.
    QAction *mnuFindNumber = nullptr;
    QMenu *mnuTool = nullptr;
    QAction *mnuEditUndo = nullptr;
    QAction *mnuEditRedo = nullptr;
    QMenu *mnuOpList = nullptr;
    QAction *mnuOpListItem30 = nullptr;

    // The key of the tree node that a drag from the tree last carried over
    // the tree: the node pressed to start it, which the press leaves
    // unselected.
    QString DragItemKey;

protected:
    // The controls follow the client area: it changes with the window and
    // with the menu bar's height.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void createMenus();
    void createListMenu();
    void createEditMenu(QMenuBar *bar);
    // The Edit menu's items name the steps they would take back and do
    // again; greyed without one and while a dialog is open.
    void updateEditMenu();
    // After a step was taken back or done again: the tree built anew and
    // the step's group chosen, its contents in the list.
    void showStepGroup(int groupId);
    void Form_Load(const QString &commandLine);
    void Form_Resize();
    // The window's size counts its frame, which is known only once the window
    // manager has framed the window: the first time the window is on screen
    // it takes the frame off the client size, once.
    void fitFrameOnce();
    // Throws DatabaseError unless the file opens as a directory database
    // whose groups can be read, before anything of the window changes; the
    // groups read, for the tree.
    static QList<GroupOutline> checkDatabase(const QString &path);
    // Builds the tree (from the groups the check read, or else from a read
    // of its own) and the list of the database path's database and selects
    // the root.
    void showDatabase(const std::optional<QList<GroupOutline>> &checkedGroups = std::nullopt);
    // Empties the window as after a start without a database.
    void showNoDatabase();
    void setCaptionPath(const QString &path);

    void tvwGroup_NodeClick(QTreeWidgetItem *node);
    // The double click, and Enter.
    void lvwMember_DblClick();
    // The right button, and the Menu key or Shift+F10 at the current item.
    void lvwMember_MouseDown(const QPoint &globalPosition);
    // Delete: the pop-up menu's 削除(&D).
    void lvwMember_DeleteKey();
    void mnuFind_Click();
    void mnuToolItem_Click(int index);
    void openDatabase();

    // The controls' drag and drop events: drags of the window's own items
    // are moves; the list also takes texts, files and folders from other
    // programs, which are imported.
    bool isOwnDrag(const QDropEvent &event) const;
    void tvwGroup_DragEvent(QDragMoveEvent *event);
    void tvwGroup_DropEvent(QDropEvent *event);
    void lvwMember_DragEvent(QDragMoveEvent *event);
    void lvwMember_DropEvent(QDropEvent *event);
    // The keys a drag of that source carries; nothing when the data names
    // none, or not as that control drags them.
    std::optional<QStringList> draggedKeysOf(QObject *source, const QMimeData &dragData) const;
    void dropOnNode(QObject *source, const QStringList &dragged, const QTreeWidgetItem *target);
    void dropOnListItem(QStringList dragged, const QString &targetKey);
    // Moves the dragged items onto the target group in the store, all or
    // none, and their groups' nodes in the tree.
    void moveItems(const QStringList &dragged, const QString &targetKey);
    // Selects the tree node of the group the list shows, as after a drag
    // ends, and names it in the caption.
    void showListedGroupInTree();
    // Puts the moved groups' nodes and everything below them under the
    // target.
    void moveGroupNodes(const QStringList &groupKeys, const QString &targetKey);

    // Renaming in place; the label keeps its old text unless the new one is
    // stored.
    void tvwGroup_AfterLabelEdit(QTreeWidgetItem *node, const QString &newString);
    void lvwMember_AfterLabelEdit(QTreeWidgetItem *item, const QString &newString);
    // Whether the name was stored; a record that no longer exists is
    // reported, every other failure ends quietly.
    bool RenameItem(const QString &name, const QString &key);

    int m_lvwParentID = 0;
    // Before the tool commands, which keep their steps on it.
    UndoHistory m_undoHistory;
    bool m_frameFitted = false;
    ToolCommands m_toolCommands{*this};
};

} // namespace vorla
