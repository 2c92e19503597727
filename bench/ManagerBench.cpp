#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "common/core/Program.h"
#include "manager/logic/SortNumbers.h"
#include "manager/windows/GroupTree.h"
#include "manager/windows/MemberList.h"
#include "manager/windows/frmMain.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include <stdexcept>

using namespace vorla;

namespace {

constexpr int Runs = 5;
constexpr int LargeGroupMembers = 2000;

// The names (column 1) of the rows of one statement straight from SQLite,
// with the other selected columns fetched as well.
QStringList readRows(sqlite3 *database, const char *sql, int parentId = -1)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(database));
    if (parentId >= 0)
        sqlite3_bind_int(statement, 1, parentId);
    QStringList names;
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(statement);
        for (int column = 0; column < columns; ++column)
            if (column != 1)
                sqlite3_column_text(statement, column);
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1)));
    }
    sqlite3_finalize(statement);
    if (result != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(database));
    return names;
}

constexpr const char *AllGroups =
    "SELECT ID, Name, ParentID FROM tblGroup ORDER BY ParentID ASC, SortNumber ASC, ID ASC";
constexpr const char *MembersUnder =
    "SELECT ID, Name, PhoneNumber, Memo FROM tblMember WHERE ParentID=? ORDER BY SortNumber ASC, ID ASC";
constexpr const char *GroupsUnder =
    "SELECT ID, Name FROM tblGroup WHERE ParentID=? ORDER BY SortNumber ASC, ID ASC";

// The limit: the same rows read through one bare connection, and as many
// items with their names put into a plain QTreeWidget.
void fillBareTree(QTreeWidget &tree, const QString &path, bool withAllGroups, int parentId)
{
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        throw std::runtime_error("sqlite3_open_v2 failed");
    }
    QStringList names;
    if (withAllGroups)
        names += readRows(database, AllGroups);
    names += readRows(database, MembersUnder, parentId);
    names += readRows(database, GroupsUnder, parentId);
    sqlite3_close(database);

    tree.clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(names.size());
    for (const QString &name : names)
        items.append(new QTreeWidgetItem(QStringList{name}));
    tree.addTopLevelItems(items);
}

// A copy of the bench directory with one more top-level group of 2,000 members.
int addLargeGroup(const QString &path)
{
    DirectoryStore store(path);
    DirectoryStore::Transaction transaction(store);
    GroupRecord group;
    group.name = QStringLiteral("大部屋");
    group.sortNumber = nextSortNumber(store, RowKind::Group, 0);
    const int groupId = store.addGroup(group);
    for (int index = 0; index < LargeGroupMembers; ++index) {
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

// manager.open: the tree and the root's list of the bench directory, as
// opening it builds them. manager.list: the list of a group of 2,000 members.
QList<BenchFigure> managerFigures(const BenchContext &context)
{
    const QString path = QDir(context.workFolder).filePath(QStringLiteral("manager-bench.mdb"));
    QFile::remove(path);
    if (!QFile::copy(context.databasePath, path))
        throw std::runtime_error("cannot copy the bench directory");
    const int largeGroup = addLargeGroup(path);

    // The main window's own tree and list, as opening the directory fills
    // them.
    const Program previousState = program();
    frmMain window(path);
    QTreeWidget bare;

    const double oursOpen = bestOfMs(Runs, [&] {
        window.tvwGroup->clear();
        window.CreateList();
        window.CreateMemberList(keys::RootGroupID);
    });
    if (window.tvwGroup->topLevelItemCount() != 1)
        throw std::runtime_error("manager.open built no tree");
    if (window.lvwMember->topLevelItemCount() == 0)
        throw std::runtime_error("manager.open filled no list");
    const double limitOpen = bestOfMs(Runs, [&] { fillBareTree(bare, path, true, 0); });

    const double oursList = bestOfMs(Runs, [&] { window.CreateMemberList(largeGroup); });
    if (window.lvwParentID() != largeGroup || window.lvwMember->topLevelItemCount() != LargeGroupMembers)
        throw std::runtime_error("manager.list filled a short list");
    program() = previousState;
    const double limitList = bestOfMs(Runs, [&] { fillBareTree(bare, path, false, largeGroup); });

    return {BenchFigure{QStringLiteral("manager.open"), oursOpen, limitOpen},
            BenchFigure{QStringLiteral("manager.list"), oursList, limitList}};
}

const BenchRegistration registration("manager", managerFigures);

} // namespace
