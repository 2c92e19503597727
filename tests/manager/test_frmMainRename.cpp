// Renaming groups and members in place in the manager's main window.
#include "tests/manager/ManagerTestSupport.h"

#include "tests/manager/DatabaseLock.h"
#include "common/core/DirectoryStore.h"
#include "common/ui/JapaneseFonts.h"
#include "common/core/Keys.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestDirectory.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace vorla;

using namespace frmMainTexts;

namespace {

QLineEdit *openEditor(QTreeWidget *view)
{
    return view->viewport()->findChild<QLineEdit *>();
}

// Edits the label as the user does: F2 on the current item, the new text,
// Enter.
void editLabel(QTreeWidget *view, QTreeWidgetItem *item, const QString &text)
{
    view->setCurrentItem(item, 0);
    QTest::keyClick(view, Qt::Key_F2);
    QPointer<QLineEdit> editor = openEditor(view);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    // QTest types ASCII only.
    editor->insert(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!editor);
}

// A working folder, a directory for the test to fill and the message
// recorder; open() then shows the main window on the directory.
struct Fixture {
    WorkingFolder folder;
    TestDirectory directory;
    RecordingMessageService messages;
    std::unique_ptr<frmMain> window;

    frmMain &open()
    {
        window = std::make_unique<frmMain>(directory.databasePath());
        window->show();
        // QVERIFY without its return, which a function with a result cannot use.
        QTest::qVerify(QTest::qWaitForWindowExposed(window.get()), "qWaitForWindowExposed(window)", "", __FILE__,
                       __LINE__);
        return *window;
    }

    QString storedGroupName(int id) const { return DirectoryStore(directory.databasePath()).findGroup(id)->name; }
    QString storedMemberName(int id) const { return DirectoryStore(directory.databasePath()).findMember(id)->name; }
};

} // namespace

class FrmMainRenameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installJapaneseFontSubstitutions(); }

    void emptyTextRestoresTheLabelAndStoresNothing_data()
    {
        QTest::addColumn<bool>("inTree");
        QTest::addColumn<bool>("member");
        QTest::newRow("tree node") << true << false;
        QTest::newRow("listed group") << false << false;
        QTest::newRow("listed member") << false << true;
    }
    void emptyTextRestoresTheLabelAndStoresNothing()
    {
        QFETCH(bool, inTree);
        QFETCH(bool, member);
        Fixture fixture;
        const int group = fixture.directory.addGroup(0, QStringLiteral("総務部"));
        const int person = fixture.directory.addMember(0, QStringLiteral("山田"));
        frmMain &window = fixture.open();
        QTreeWidget *view = inTree ? static_cast<QTreeWidget *>(window.tvwGroup) : window.lvwMember;
        QTreeWidgetItem *item = inTree
                                    ? nodeOf(window, keys::groupKey(group))
                                    : window.lvwMember->item(member ? keys::memberKey(person) : keys::groupKey(group));
        const QString before = item->text(0);
        editLabel(view, item, QString());
        QCOMPARE(item->text(0), before);
        QCOMPARE(fixture.storedGroupName(group), QStringLiteral("総務部"));
        QCOMPARE(fixture.storedMemberName(person), QStringLiteral("山田"));
        QCOMPARE(nodeOf(window, keys::groupKey(group))->text(0), QStringLiteral("総務部"));
        QCOMPARE(fixture.messages.count(), 0);
    }

    void renamingAListedGroupRenamesItsNode()
    {
        Fixture fixture;
        const int group = fixture.directory.addGroup(0, QStringLiteral("営業"));
        frmMain &window = fixture.open();
        QTreeWidgetItem *item = window.lvwMember->item(keys::groupKey(group));
        editLabel(window.lvwMember, item, QStringLiteral("営業企画"));
        QCOMPARE(item->text(0), QStringLiteral("営業企画"));
        QCOMPARE(nodeOf(window, keys::groupKey(group))->text(0), QStringLiteral("営業企画"));
        QCOMPARE(fixture.storedGroupName(group), QStringLiteral("営業企画"));
        QCOMPARE(fixture.messages.count(), 0);
    }

    void renamingATreeNodeStoresItsName()
    {
        Fixture fixture;
        const int group = fixture.directory.addGroup(0, QStringLiteral("総務部"));
        const int sub = fixture.directory.addGroup(group, QStringLiteral("人事課"));
        frmMain &window = fixture.open();
        window.tvwGroup->expandAll();
        editLabel(window.tvwGroup, nodeOf(window, keys::groupKey(sub)), QStringLiteral("人事・労務課"));
        QCOMPARE(nodeOf(window, keys::groupKey(sub))->text(0), QStringLiteral("人事・労務課"));
        QCOMPARE(fixture.storedGroupName(sub), QStringLiteral("人事・労務課"));
        QCOMPARE(fixture.storedGroupName(group), QStringLiteral("総務部"));
        QCOMPARE(window.nodePath(keys::groupKey(sub)), QStringLiteral("ﾏｲﾌﾞｯｸ\\総務部\\人事・労務課"));
    }

    void renamingAMemberKeepsItsOtherFields()
    {
        Fixture fixture;
        MemberRecord member;
        member.name = QStringLiteral("山田");
        member.lastName = QStringLiteral("山田");
        member.firstName = QStringLiteral("太郎");
        member.phoneNumber = QStringLiteral("1234");
        member.memo = QStringLiteral("午後のみ");
        member.sortNumber = 4;
        const int id = fixture.directory.addMember(member);
        frmMain &window = fixture.open();
        QTreeWidgetItem *item = window.lvwMember->item(keys::memberKey(id));
        // Blanks only are a name as good as any.
        editLabel(window.lvwMember, item, QStringLiteral("  "));
        QCOMPARE(item->text(0), QStringLiteral("  "));
        const MemberRecord stored = *DirectoryStore(fixture.directory.databasePath()).findMember(id);
        QCOMPARE(stored.name, QStringLiteral("  "));
        QCOMPARE(stored.lastName, member.lastName);
        QCOMPARE(stored.firstName, member.firstName);
        QCOMPARE(stored.phoneNumber, member.phoneNumber);
        QCOMPARE(stored.memo, member.memo);
        QCOMPARE(stored.sortNumber, member.sortNumber);
    }

    void renamingAnItemWithoutRecordShowsTheMessage_data()
    {
        QTest::addColumn<bool>("root");
        QTest::newRow("the root node") << true;
        QTest::newRow("a member another program deleted") << false;
    }
    void renamingAnItemWithoutRecordShowsTheMessage()
    {
        QFETCH(bool, root);
        Fixture fixture;
        fixture.directory.addGroup(0, QStringLiteral("総務部"));
        const int member = fixture.directory.addMember(0, QStringLiteral("山田"));
        frmMain &window = fixture.open();
        QTreeWidget *view = root ? static_cast<QTreeWidget *>(window.tvwGroup) : window.lvwMember;
        QTreeWidgetItem *item = root ? nodeOf(window, keys::RootGroupKey)
                                     : window.lvwMember->item(keys::memberKey(member));
        const QString before = item->text(0);
        if (!root)
            fixture.directory.execute(QStringLiteral("DELETE FROM tblMember"));
        editLabel(view, item, QStringLiteral("新しい名前"));

        QCOMPARE(fixture.messages.count(), 1);
        QCOMPARE(fixture.messages.last().text, QStringLiteral("メンバーもしくはグループが見つかりませんでした"));
        QCOMPARE(fixture.messages.last().title, ApplicationTitle);
        QCOMPARE(fixture.messages.last().buttons, MessageButtons::Ok);
        QCOMPARE(fixture.messages.last().icon, MessageIcon::None);
        QCOMPARE(item->text(0), before);
        QCOMPARE(fixture.directory.queryValue(QStringLiteral("SELECT COUNT(*) FROM tblGroup WHERE Name='新しい名前'"))
                     .toInt(),
                 0);
        QCOMPARE(fixture.directory.queryValue(QStringLiteral("SELECT COUNT(*) FROM tblGroup")).toInt(), 1);
    }

    void failedStoreEndsQuietlyWithTheStoredName()
    {
        Fixture fixture;
        const int group = fixture.directory.addGroup(0, QStringLiteral("総務部"));
        frmMain &window = fixture.open();
        const int timeout = DirectoryStore::busyTimeoutMs();
        DirectoryStore::setBusyTimeoutMsForTesting(50);
        {
            DatabaseLock lock(fixture.directory.databasePath(), DatabaseLock::Kind::Writer);
            editLabel(window.lvwMember, window.lvwMember->item(keys::groupKey(group)), QStringLiteral("人事部"));
        }
        DirectoryStore::setBusyTimeoutMsForTesting(timeout);
        QCOMPARE(fixture.messages.count(), 0);
        QCOMPARE(window.lvwMember->item(keys::groupKey(group))->text(0), QStringLiteral("総務部"));
        QCOMPARE(nodeOf(window, keys::groupKey(group))->text(0), QStringLiteral("総務部"));
        QCOMPARE(fixture.storedGroupName(group), QStringLiteral("総務部"));
    }

    void clickOnTheSelectedItemEditsOnlyItsName_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("edits");
        QTest::newRow("name") << 0 << true;
        QTest::newRow("number") << 2 << false;
    }
    void clickOnTheSelectedItemEditsOnlyItsName()
    {
        QFETCH(int, column);
        QFETCH(bool, edits);
        Fixture fixture;
        fixture.directory.addMember(0, QStringLiteral("山田"), QStringLiteral("1234"));
        frmMain &window = fixture.open();
        MemberListWidget *list = window.lvwMember;
        QTreeWidgetItem *item = list->topLevelItem(0);
        const QPoint at(list->header()->sectionViewportPosition(column) + 5, list->visualItemRect(item).center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(item->isSelected());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (edits) {
            QTRY_VERIFY(openEditor(list));
            QCOMPARE(openEditor(list)->text(), QStringLiteral("山田"));
        } else {
            // An editor that the click opened would open once the double-click
            // interval has passed.
            QTest::qWait(QApplication::doubleClickInterval() + 100);
            QVERIFY(!openEditor(list));
            // F2 there edits the name.
            QTest::keyClick(list, Qt::Key_F2);
            QVERIFY(openEditor(list));
            QCOMPARE(openEditor(list)->text(), QStringLiteral("山田"));
        }
    }

    void unchangedEditOfTheRootClosedByAClickOnAGroupShowsThatGroupSilently()
    {
        // Right after opening, the root is selected: a click on it opens its
        // editor, and the click on another group that closes the editor
        // unchanged chooses that group, in the tree, the list and the caption.
        Fixture fixture;
        const int group = fixture.directory.addGroup(0, QStringLiteral("総務部"));
        const int member = fixture.directory.addMember(group, QStringLiteral("山田"));
        frmMain &window = fixture.open();
        QTreeWidgetItem *root = nodeOf(window, keys::RootGroupKey);
        QCOMPARE(window.tvwGroup->currentItem(), root);
        clickItem(window.tvwGroup, root);
        QTRY_VERIFY(openEditor(window.tvwGroup));

        QTreeWidgetItem *node = nodeOf(window, keys::groupKey(group));
        clickItem(window.tvwGroup, node);
        QTRY_VERIFY(!openEditor(window.tvwGroup));
        QCOMPARE(fixture.messages.count(), 0);
        QCOMPARE(root->text(0), keys::RootGroupName);
        QCOMPARE(window.tvwGroup->currentItem(), node);
        QVERIFY(node->isSelected());
        QCOMPARE(window.lvwParentID(), group);
        QCOMPARE(listKeys(*window.lvwMember), QStringList({keys::memberKey(member)}));
        QCOMPARE(window.windowTitle(), expectedCaption(QStringLiteral("ﾏｲﾌﾞｯｸ\\総務部")));
    }

    void unchangedEditOfAListedItemSaysNothing()
    {
        Fixture fixture;
        const int member = fixture.directory.addMember(0, QStringLiteral("山田"));
        frmMain &window = fixture.open();
        // Another program deleted the member: a real rename would say so.
        fixture.directory.execute(QStringLiteral("DELETE FROM tblMember"));
        editLabel(window.lvwMember, window.lvwMember->item(keys::memberKey(member)), QStringLiteral("山田"));
        QCOMPARE(fixture.messages.count(), 0);
        QCOMPARE(window.lvwMember->item(keys::memberKey(member))->text(0), QStringLiteral("山田"));
    }

    void clickOnTheSelectedNodeEditsItsLabel()
    {
        Fixture fixture;
        const int group = fixture.directory.addGroup(0, QStringLiteral("総務部"));
        frmMain &window = fixture.open();
        QTreeWidgetItem *node = nodeOf(window, keys::groupKey(group));
        clickItem(window.tvwGroup, node);
        QVERIFY(!openEditor(window.tvwGroup));
        clickItem(window.tvwGroup, node);
        QTRY_VERIFY(openEditor(window.tvwGroup));
        QCOMPARE(openEditor(window.tvwGroup)->text(), QStringLiteral("総務部"));
    }
};

QTEST_MAIN(FrmMainRenameTest)
#include "test_frmMainRename.moc"
