#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "common/core/Program.h"
#include "manager/logic/SortNumbers.h"
#include "manager/windows/GroupTree.h"
#include "manager/windows/MemberList.h"
#include "manager/windows/KeyedTreeWidget.h"
#include "manager/windows/frmMain.h"
#include "manager/windows/frmMainTexts.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTreeWidget>

#include <stdexcept>

using namespace vorla;

namespace {

constexpr int Runs = 5;
constexpr int LargeGroupMembers = 2000;

sqlite3 *openBare(const QString &path)
{
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        throw std::runtime_error("sqlite3_open_v2 failed");
    }
    return database;
}

sqlite3_stmt *prepareBare(sqlite3 *database, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(database));
    return statement;
}

QString textAt(sqlite3_stmt *statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

constexpr const char *AllGroups =
    "SELECT ID, Name, ParentID FROM tblGroup ORDER BY ParentID ASC, SortNumber ASC, ID ASC";
constexpr const char *MembersUnder =
    "SELECT ID, Name, PhoneNumber, Memo FROM tblMember WHERE ParentID=? ORDER BY SortNumber ASC, ID ASC";
constexpr const char *GroupsUnder =
    "SELECT ID, Name FROM tblGroup WHERE ParentID=? ORDER BY SortNumber ASC, ID ASC";

// The limit of a list: the group's members and subgroups read through a
// bare connection and put into a plain QTreeWidget as items of the same four
// columns and icons.
void fillBareList(QTreeWidget &list, sqlite3 *database, int parentId, const QIcon &memberIcon, const QIcon &groupIcon)
{
    list.clear();
    QList<QTreeWidgetItem *> items;
    sqlite3_stmt *members = prepareBare(database, MembersUnder);
    sqlite3_bind_int(members, 1, parentId);
    while (sqlite3_step(members) == SQLITE_ROW) {
        auto *item = new QTreeWidgetItem(
            QStringList{textAt(members, 1), frmMainTexts::KindMember, textAt(members, 2), textAt(members, 3)});
        item->setIcon(0, memberIcon);
        items.append(item);
    }
    sqlite3_finalize(members);
    sqlite3_stmt *groups = prepareBare(database, GroupsUnder);
    sqlite3_bind_int(groups, 1, parentId);
    while (sqlite3_step(groups) == SQLITE_ROW) {
        auto *item = new QTreeWidgetItem(QStringList{textAt(groups, 1), frmMainTexts::KindGroup, QString(), QString()});
        item->setIcon(0, groupIcon);
        items.append(item);
    }
    sqlite3_finalize(groups);
    list.addTopLevelItems(items);
}

// The limit of opening: the same quick check, every group read once through a bare connection and
// put under its parent's node, each with the folder icon, below a root node;
// then the root's list.
void fillBareWindow(QTreeWidget &tree, QTreeWidget &list, const QString &path, const QIcon &memberIcon,
                    const QIcon &groupIcon)
{
    sqlite3 *database = openBare(path);
    runBareQuickCheck(database);
    QTreeWidgetItem *root = new QTreeWidgetItem(QStringList{keys::RootGroupName});
    root->setIcon(0, groupIcon);
    struct Node {
        int parentId;
        QTreeWidgetItem *item;
    };
    QHash<int, Node> nodes;
    QList<int> order;
    sqlite3_stmt *groups = prepareBare(database, AllGroups);
    while (sqlite3_step(groups) == SQLITE_ROW) {
        auto *item = new QTreeWidgetItem(QStringList{textAt(groups, 1)});
        item->setIcon(0, groupIcon);
        nodes.insert(sqlite3_column_int(groups, 0), Node{sqlite3_column_int(groups, 2), item});
        order.append(sqlite3_column_int(groups, 0));
    }
    sqlite3_finalize(groups);
    for (const int id : order) {
        const Node &node = nodes[id];
        QTreeWidgetItem *parent = node.parentId == keys::RootGroupID ? root : nodes.value(node.parentId).item;
        if (parent)
            parent->addChild(node.item);
    }
    tree.addTopLevelItem(root);
    fillBareList(list, database, keys::RootGroupID, memberIcon, groupIcon);
    sqlite3_close(database);
}

// A copy of the bench directory with one more top-level group of 2,000 members.
int addLargeGroup(const QString &path, int members)
{
    DirectoryStore store(path);
    DirectoryStore::Transaction transaction(store);
    GroupRecord group;
    group.name = QStringLiteral("大部屋");
    group.sortNumber = nextSortNumber(store, RowKind::Group, 0);
    const int groupId = store.addGroup(group);
    for (int index = 0; index < members; ++index) {
        MemberRecord member;
        member.parentId = groupId;
        member.name = QStringLiteral("社員%1").arg(index + 1);
        member.phoneNumber = QString::number(20000 + index);
        member.memo = index % 3 == 0 ? QStringLiteral("在宅勤務") : QString();
        member.sortNumber = index + 1;
        store.addMember(member);
    }
    transaction.commit();
    return groupId;
}

// The peak runs: DATABASE. The limit's window is the same start without a
// database, so both peaks hold the same window.
const PeakRegistration openOursPeak("open-ours", [](const QStringList &arguments) {
    frmMain window(arguments.value(0));
    if (window.tvwGroup->topLevelItemCount() != 1)
        throw std::runtime_error("manager.open built no tree");
});
const PeakRegistration openLimitPeak("open-limit", [](const QStringList &arguments) {
    frmMain window{QString()};
    QTreeWidget tree;
    QTreeWidget list;
    list.setColumnCount(KeyedItem::Columns);
    fillBareWindow(tree, list, arguments.value(0), window.imgMember.icon(MemberImages::Member),
                   window.imgMember.icon(MemberImages::CloseGroup));
});

// The time to build a main window, from the least disturbed of several.
double bestWindowMs(const QString &commandLine)
{
    return bestOfMs(Runs, [&] { frmMain window(commandLine); });
}

// manager.open: starting the manager on the bench directory (the check of
// the file with SQLite's quick check, the tree and the root's list), less the same start without a
// database; against the floor of the same tree and list. manager.list: the
// list of a group of 2,000 members as a click on its node in the tree fills
// it, against a bare fill of the same rows, compared field by field.
QList<BenchFigure> managerFigures(const BenchContext &context)
{
    const QString path = context.freshCopy(QStringLiteral("manager-bench.mdb"));
    const int largeMembers = context.scaled(LargeGroupMembers);
    const int largeGroup = addLargeGroup(path, largeMembers);

    const Program previousState = program();
    const double oursOpen = std::max(bestWindowMs(path) - bestWindowMs(QString()), 0.0);
    frmMain window(path);
    if (window.tvwGroup->topLevelItemCount() != 1 || window.lvwMember->topLevelItemCount() == 0)
        throw std::runtime_error("manager.open built no tree or no list");
    const QIcon memberIcon = window.imgMember.icon(MemberImages::Member);
    const QIcon groupIcon = window.imgMember.icon(MemberImages::CloseGroup);
    const double limitOpen = bestOfMs(Runs, [&] {
        QTreeWidget tree;
        QTreeWidget list;
        list.setColumnCount(KeyedItem::Columns);
        fillBareWindow(tree, list, path, memberIcon, groupIcon);
    });

    // The list as a click on the group's node in the tree fills it: the click
    // handler's whole path (the list, the node's images, the caption).
    QTreeWidgetItem *largeNode = window.tvwGroup->node(keys::groupKey(largeGroup));
    if (!largeNode)
        throw std::runtime_error("manager.list found no node of the large group");
    window.tvwGroup->setCurrentItem(largeNode);
    const double oursList = bestOfMs(Runs, [&] { emit window.tvwGroup->itemClicked(largeNode, 0); });
    if (window.lvwParentID() != largeGroup || window.lvwMember->topLevelItemCount() != largeMembers)
        throw std::runtime_error("manager.list filled a short list");
    const QString oursCaption = window.windowTitle();
    program() = previousState;
    QTreeWidget list;
    list.setColumnCount(KeyedItem::Columns);
    QTreeWidgetItem bareNode(QStringList{largeNode->text(0)});
    QWidget captioned;
    const QIcon openIcon = window.imgMember.icon(MemberImages::OpenGroup);
    const double limitList = bestOfMs(Runs, [&] {
        sqlite3 *database = openBare(path);
        fillBareList(list, database, largeGroup, memberIcon, groupIcon);
        sqlite3_close(database);
        bareNode.setIcon(0, openIcon);
        captioned.setWindowTitle(GroupTreeWidget::fullPath(largeNode));
    });
    if (!oursCaption.endsWith(captioned.windowTitle()))
        throw std::runtime_error("manager.list: the two routes wrote different captions");
    // The same rows in the same order, field by field.
    if (list.topLevelItemCount() != window.lvwMember->topLevelItemCount())
        throw std::runtime_error("manager.list: the two routes listed different rows");
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        for (int column = 0; column < list.columnCount(); ++column)
            if (list.topLevelItem(row)->text(column) != window.lvwMember->topLevelItem(row)->text(column))
                throw std::runtime_error("manager.list: the two routes listed different rows");

    BenchFigure open{QStringLiteral("manager.open"), oursOpen, limitOpen};
    open.oursPeakMib = peakMibOf(QStringLiteral("open-ours"), {path});
    open.limitPeakMib = peakMibOf(QStringLiteral("open-limit"), {path});
    return {open,
            BenchFigure{QStringLiteral("manager.list"), oursList, limitList}};
}

const BenchRegistration registration("manager", managerFigures);

} // namespace
