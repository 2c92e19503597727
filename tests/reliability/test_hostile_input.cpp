// Directories and files that no program of ours wrote: a chain of groups far
// deeper than the call stack, a group that is its own parent, names of
// 10,000 characters, text the code page cannot hold, damaged tables and odd
// Internet shortcut files. Each gives a clear message or a sound result.
#include "tests/manager/ManagerTestSupport.h"

#include "manager/logic/BugDataCleanup.h"
#include "common/core/DirectoryStore.h"
#include "manager/logic/FolderImport.h"
#include "manager/logic/GroupDeletion.h"
#include "common/core/Keys.h"
#include "manager/logic/PhoneListExport.h"
#include "tests/manager/PhoneListOf.h"
#include "tests/support/RecordingMessageService.h"
#include "manager/logic/ShortcutFile.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"
#include "tests/support/StoreTestAccess.h"

#include <QApplication>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <memory>

#include <sys/resource.h>

using namespace vorla;

namespace {

constexpr int ChainDepth = 100000;
// The deepest level an expansion of the tree reaches, counted from the root.
constexpr int ExpansionCap = 1000;

// Groups 1..depth, each the parent of the next; member "bottom" in the last.
void fillChain(const TestDirectory &directory, int depth)
{
    directory.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO tblGroup (ID, ParentID, Name, SortNumber) "
                                     "SELECT i, i - 1, 'g' || i, 1 FROM n")
                          .arg(depth));
    directory.execute(QStringLiteral("INSERT INTO tblMember (ParentID, Name, PhoneNumber, SortNumber) "
                                     "VALUES (%1, 'bottom', '999', 1)")
                          .arg(depth));
}

QString integrityOf(const QString &path)
{
    DirectoryStore store(path);
    QSqlQuery &query = StoreTestAccess::run(store, QStringLiteral("PRAGMA integrity_check"));
    const QString result = query.next() ? query.value(0).toString() : QString();
    query.finish();
    return result;
}

int treeNodeCount(const QTreeWidget &tree)
{
    int count = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&tree)); *it; ++it)
        ++count;
    return count;
}

} // namespace

class HostileInputTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void deepChainIsShownAndTheWindowCloses()
    {
        WorkingFolder folder;
        TestDirectory directory;
        fillChain(directory, ChainDepth);
        RecordingMessageService messages;
        auto window = std::make_unique<frmMain>(directory.databasePath());
        QCOMPARE(treeNodeCount(*window->tvwGroup), ChainDepth + 1);
        QTreeWidgetItem *bottom = nodeOf(*window, keys::groupKey(ChainDepth));
        QVERIFY(bottom);
        QVERIFY(GroupTreeWidget::fullPath(bottom).endsWith(QStringLiteral("\\g%1").arg(ChainDepth)));
        // Taking a subtree out of the tree, and the window's end, free
        // nodes 100,000 deep.
        window->removeNode(keys::groupKey(ChainDepth / 2));
        QCOMPARE(treeNodeCount(*window->tvwGroup), ChainDepth / 2);
        window.reset();
        QCOMPARE(messages.count(), 0);
    }

    void deepChainOpenedAgainReplacesTheTree()
    {
        WorkingFolder folder;
        TestDirectory directory;
        fillChain(directory, ChainDepth);
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        window.tvwGroup->clear();
        QCOMPARE(window.tvwGroup->topLevelItemCount(), 0);
        window.CreateList();
        QCOMPARE(treeNodeCount(*window.tvwGroup), ChainDepth + 1);
    }

    void expandingADeepChainByKeysStopsAtTheDeepestLevel()
    {
        WorkingFolder folder;
        TestDirectory directory;
        fillChain(directory, ChainDepth);
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        GroupTreeWidget *tree = window.tvwGroup;
        // The node g<n> lies n levels below the root.
        const auto deepestExpanded = [&] {
            int deepest = -1;
            for (QTreeWidgetItem *node = nodeOf(window, keys::RootGroupKey); node && node->isExpanded();
                 node = node->childCount() > 0 ? node->child(0) : nullptr)
                deepest = GroupTreeWidget::depthOf(node);
            return deepest;
        };
        tree->setFocus();
        for (int press = 0; press < 3; ++press) {
            QTest::keyClick(tree, Qt::Key_Asterisk);
            QApplication::processEvents();
        }
        QCOMPARE(deepestExpanded(), ExpansionCap);

        // From the deepest expandable node on, no key expands further.
        QTreeWidgetItem *deepest = nodeOf(window, keys::groupKey(ExpansionCap));
        tree->setCurrentItem(deepest);
        for (const Qt::Key key : {Qt::Key_Asterisk, Qt::Key_Right, Qt::Key_Plus, Qt::Key_Right, Qt::Key_Down,
                                  Qt::Key_Right, Qt::Key_Asterisk, Qt::Key_End, Qt::Key_Asterisk}) {
            QTest::keyClick(tree, key);
            QApplication::processEvents();
        }
        QCOMPARE(deepestExpanded(), ExpansionCap);
        // Choosing the bottom node shows it without expanding its ancestors.
        tree->setCurrentItem(nodeOf(window, keys::groupKey(ChainDepth)));
        tree->doItemsLayout();
        QApplication::processEvents();
        QCOMPARE(deepestExpanded(), ExpansionCap);
        QCOMPARE(messages.count(), 0);
    }

    void deepChainDraggedOntoAnotherGroupMovesWhole()
    {
        WorkingFolder folder;
        TestDirectory directory;
        fillChain(directory, ChainDepth);
        const int other = directory.addGroup(0, QStringLiteral("other"), 2);
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        GroupTreeWidget *tree = window.tvwGroup;
        QTreeWidgetItem *top = nodeOf(window, keys::groupKey(1));
        const std::unique_ptr<QMimeData> dragged(KeyedTreeWidget::keysData({keys::groupKey(1)}));
        window.tvwGroup_DragOver(tree, *dragged, visiblePointOf(tree, top));
        window.tvwGroup_DragOver(tree, *dragged, visiblePointOf(tree, nodeOf(window, keys::groupKey(other))));
        window.tvwGroup_DragDrop(tree, *dragged);
        QCOMPARE(DirectoryStore(directory.databasePath()).findGroup(1)->parentId, other);
        QCOMPARE(nodeOf(window, keys::groupKey(1))->parent(), nodeOf(window, keys::groupKey(other)));
        QCOMPARE(treeNodeCount(*tree), ChainDepth + 2);
        QCOMPARE(messages.count(), 0);
    }

    void deepChainIsExportedCleanedAndDeleted()
    {
        TestDirectory directory;
        fillChain(directory, ChainDepth);
        const QString groupPath = directory.filePath(QStringLiteral("GroupLt.CSV"));
        const QString memberPath = directory.filePath(QStringLiteral("MemberLt.CSV"));
        makePhoneListOf(directory.databasePath(), 0, 0, groupPath, memberPath, QString());
        QCOMPARE(readBytes(groupPath).count("\r\n"), 1 + 1 + ChainDepth); // header, separator, groups
        QVERIFY(readBytes(memberPath).contains("\"bottom\",\"999\""));

        {
            DirectoryStore store(directory.databasePath());
            const CleanupResult nothing = DeleteBugData(store);
            QCOMPARE(nothing.groupsRemoved, 0);
            QCOMPARE(nothing.membersRemoved, 0);
        }
        // Cut the chain in the middle: everything below the cut is lost.
        directory.execute(QStringLiteral("DELETE FROM tblGroup WHERE ID = %1").arg(ChainDepth / 2));
        {
            DirectoryStore store(directory.databasePath());
            const CleanupResult cleaned = DeleteBugData(store);
            QCOMPARE(cleaned.groupsRemoved, ChainDepth / 2);
            QCOMPARE(cleaned.membersRemoved, 1);
            QVERIFY(deleteGroupWithContents(store, 1));
            QCOMPARE(store.countGroupsUnder(0), 0);
        }
        QCOMPARE(directory.queryValue(QStringLiteral("SELECT COUNT(*) FROM tblGroup")).toInt(), 0);
        QCOMPARE(integrityOf(directory.databasePath()), QStringLiteral("ok"));
    }

    void groupThatIsItsOwnParentStaysOutOfTheTreeAndIsCleanedAway()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int kept = directory.addGroup(0, QStringLiteral("kept"));
        directory.execute(QStringLiteral("INSERT INTO tblGroup (ID, ParentID, Name) VALUES (50, 50, 'self')"));
        directory.addMember(50, QStringLiteral("inside"));
        RecordingMessageService messages;
        {
            frmMain window(directory.databasePath());
            QVERIFY(nodeOf(window, keys::groupKey(kept)));
            QVERIFY(!nodeOf(window, QStringLiteral("50G")));
        }
        const QString groupPath = directory.filePath(QStringLiteral("g.csv"));
        makePhoneListOf(directory.databasePath(), 0, 0, groupPath, directory.filePath(QStringLiteral("m.csv")),
                        QString());
        QVERIFY(!readBytes(groupPath).contains("self"));
        DirectoryStore store(directory.databasePath());
        // Deleting it ends although the walk below it meets itself.
        QVERIFY(deleteGroupWithContents(store, 50));
        QCOMPARE(store.countMembersUnder(50), 0);
        directory.execute(QStringLiteral("INSERT INTO tblGroup (ID, ParentID, Name) VALUES (51, 51, 'self')"));
        const CleanupResult cleaned = DeleteBugData(store);
        QCOMPARE(cleaned.groupsRemoved, 1);
        QVERIFY(store.findGroup(kept));
        QCOMPARE(messages.count(), 0);
    }

    void oddStoredTextIsShownExportedAndFound_data()
    {
        QTest::addColumn<QString>("insertedName");
        QTest::addColumn<QString>("searchKey");
        QTest::newRow("10,000 characters")
            << QStringLiteral("'") + QString(10000, u'名') + QStringLiteral("'") << QString(3, u'名');
        QTest::newRow("10,000 ASCII") << QStringLiteral("'") + QString(10000, u'x') + QStringLiteral("'")
                                      << QStringLiteral("xxx");
        QTest::newRow("invalid code page bytes as a blob") << QStringLiteral("X'81FF80E0A0'") << QStringLiteral("z");
        QTest::newRow("invalid UTF-8 bytes cast to text")
            << QStringLiteral("CAST(X'C3FF28ED' AS TEXT)") << QStringLiteral("(");
        QTest::newRow("characters outside the code page") << QStringLiteral("'😀𠀋\u00e9\u0301'") << QStringLiteral("😀");
        QTest::newRow("a number") << QStringLiteral("12345") << QStringLiteral("23");
        QTest::newRow("NULL") << QStringLiteral("NULL") << QStringLiteral("a");
    }
    void oddStoredTextIsShownExportedAndFound()
    {
        QFETCH(QString, insertedName);
        QFETCH(QString, searchKey);
        WorkingFolder folder;
        TestDirectory directory;
        directory.execute(QStringLiteral("INSERT INTO tblGroup (ID, ParentID, Name, PhoneNumber, FaxNumber) "
                                         "VALUES (7, 0, %1, %1, %1)")
                              .arg(insertedName));
        directory.execute(QStringLiteral("INSERT INTO tblMember (ID, ParentID, Name, LastName, PhoneNumber, Memo) "
                                         "VALUES (8, 7, %1, %1, %1, %1)")
                              .arg(insertedName));
        directory.execute(
            QStringLiteral("INSERT INTO tblMember (ID, ParentID, Name, PhoneNumber) VALUES (9, 0, %1, %1)")
                .arg(insertedName));
        RecordingMessageService messages;
        {
            frmMain window(directory.databasePath());
            QTreeWidgetItem *group = nodeOf(window, QStringLiteral("7G"));
            QVERIFY(group);
            window.CreateMemberList(7);
            QCOMPARE(window.lvwMember->topLevelItemCount(), 1);
            window.CreateMemberList(0);
            QCOMPARE(window.lvwMember->topLevelItemCount(), 2);
        }
        const QString groupPath = directory.filePath(QStringLiteral("g.csv"));
        const QString memberPath = directory.filePath(QStringLiteral("m.csv"));
        const QString blockPath = directory.filePath(QStringLiteral("b.csv"));
        makePhoneListOf(directory.databasePath(), 20, 4, groupPath, memberPath, blockPath);
        QVERIFY(readBytes(groupPath).count("\r\n") >= 3);
        QVERIFY(readBytes(blockPath).size() > 0);
        DirectoryStore store(directory.databasePath());
        store.searchMembers(searchKey);
        QCOMPARE(messages.count(), 0);
    }

    void tablesWithoutAColumnAreRefusedAtOpen_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("group name") << QStringLiteral("tblGroup") << QStringLiteral("Name");
        QTest::newRow("group parent") << QStringLiteral("tblGroup") << QStringLiteral("ParentID");
        QTest::newRow("member memo date") << QStringLiteral("tblMember") << QStringLiteral("DateWritingMemo");
        QTest::newRow("member sort number") << QStringLiteral("tblMember") << QStringLiteral("SortNumber");
    }
    void tablesWithoutAColumnAreRefusedAtOpen()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        TestDirectory directory;
        directory.addGroup(0, QStringLiteral("g"));
        directory.execute(QStringLiteral("DROP INDEX tblGroup_Parent"));
        directory.execute(QStringLiteral("DROP INDEX tblMember_Parent"));
        directory.execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column));
        const QByteArray before = readBytes(directory.databasePath());
        bool refused = false;
        try {
            DirectoryStore store(directory.databasePath());
        } catch (const DatabaseError &error) {
            refused = error.kind() == DatabaseError::Kind::NotDirectory;
        }
        QVERIFY(refused);
        QCOMPARE(readBytes(directory.databasePath()), before);

        WorkingFolder folder;
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        QCOMPARE(window.tvwGroup->topLevelItemCount(), 0);
        QCOMPARE(program().databasePath, QString());
    }

    void textWhereNumbersBelongGivesASoundResult()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("ok"));
        directory.execute(QStringLiteral("INSERT INTO tblGroup (ID, ParentID, Name, SortNumber, MemberSort) "
                                         "VALUES (20, 'abc', 'text parent', 'x', 'y')"));
        directory.execute(QStringLiteral("INSERT INTO tblMember (ID, ParentID, Name, SortNumber, DateWritingMemo) "
                                         "VALUES (21, %1, 'text sort', 'zz', 'not a date')")
                              .arg(group));
        directory.execute(
            QStringLiteral("INSERT INTO tblMember (ID, ParentID, Name) VALUES (22, '1x', 'text parent')"));
        RecordingMessageService messages;
        {
            frmMain window(directory.databasePath());
            window.CreateMemberList(group);
            QCOMPARE(window.lvwMember->topLevelItemCount(), 1);
        }
        makePhoneListOf(directory.databasePath(), 20, 4, directory.filePath(QStringLiteral("g.csv")),
                        directory.filePath(QStringLiteral("m.csv")), directory.filePath(QStringLiteral("b.csv")));
        DirectoryStore store(directory.databasePath());
        DeleteBugData(store);
        QVERIFY(store.findGroup(group));
        QVERIFY(store.findMember(21));
        QCOMPARE(integrityOf(directory.databasePath()), QStringLiteral("ok"));
    }

    void oddShortcutFilesBecomeMembers_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("target");
        const QByteArray garbage = randomBytes(64 * 1024, 11);
        // Garbage holds "url" somewhere by chance: whatever follows it is the target.
        QTest::newRow("binary garbage") << garbage << QStringLiteral("any");
        QTest::newRow("invalid code page bytes") << QByteArray("[InternetShortcut]\r\nURL=http://\x81\xFF\x80/\r\n")
                                                 << QStringLiteral("http://\uFFFD\uFFFD\uFFFD/");
        QTest::newRow("no line end") << QByteArray("URL=http://a/") << QStringLiteral("http://a/");
        QTest::newRow("nothing after the key") << QByteArray("URL") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("nul bytes") << QByteArray("UR\0L=x\r\nURL=http://b/\r\n", 24) << QStringLiteral("http://b/");
        QByteArray huge(100 * 1024 * 1024, 'U');
        huge.prepend("URL=http://c/\r\n");
        QTest::newRow("100 MB") << huge << QStringLiteral("refused");
    }
    void oddShortcutFilesBecomeMembers()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, target);
        TestDirectory directory;
        const QString favourites = directory.filePath(QStringLiteral("Favorites"));
        QVERIFY(QDir().mkpath(favourites));
        const QString shortcut = favourites + QStringLiteral("/odd.url");
        QVERIFY(writeFile(shortcut, content));
        // A target holding a NUL cannot be stored: the entry is told and
        // skipped, and the import goes on.
        bool readable = false;
        const bool targetHoldsNul = readShortcutTarget(shortcut, &readable).contains(QChar(u'\0'));
        content.clear();
        QVERIFY(QDir().mkpath(favourites + QStringLiteral("/folder.url")));
        RecordingMessageService messages;
        DirectoryStore store(directory.databasePath());
        QStringList told;
        ImportHooks hooks;
        hooks.recordFailed = [&told](RowKind, const QString &name) { told << name; };
        const int groupId = ImportFolder(store, favourites, 0, ShortcutReading::ReadInternetShortcuts, hooks);
        QVERIFY(groupId != 0);
        const QList<MemberRecord> members = store.membersUnder(groupId);
        if (targetHoldsNul) {
            QVERIFY(target == QStringLiteral("any"));
            QVERIFY(members.isEmpty());
            QCOMPARE(told, QStringList{QStringLiteral("odd")});
            QCOMPARE(store.groupsUnder(groupId).size(), 1);
            return;
        }
        QVERIFY(told.isEmpty());
        QCOMPARE(members.size(), 1);
        QCOMPARE(members.at(0).name, QStringLiteral("odd"));
        // Too large to be a shortcut: the member holds the file's path.
        if (target == QStringLiteral("refused"))
            QCOMPARE(members.at(0).phoneNumber, QDir::toNativeSeparators(shortcut));
        else if (target != QStringLiteral("any"))
            QCOMPARE(members.at(0).phoneNumber, target);
        // The folder named like a shortcut is a group.
        QCOMPARE(store.groupsUnder(groupId).size(), 1);
        QCOMPARE(messages.count(), 0);
    }
};

int main(int argc, char *argv[])
{
    // The stack that Windows gives a program's main thread: deep walks must
    // fit in it. Linux grows the main stack up to this limit as it is used.
    rlimit stack{};
    getrlimit(RLIMIT_STACK, &stack);
    stack.rlim_cur = std::min<rlim_t>(stack.rlim_cur, 1024 * 1024);
    setrlimit(RLIMIT_STACK, &stack);
    QApplication application(argc, argv);
    HostileInputTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_hostile_input.moc"
