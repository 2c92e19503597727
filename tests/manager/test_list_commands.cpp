#include "tests/manager/DatabaseLock.h"
#include "common/core/DirectoryStore.h"
#include "tests/support/FakeMainWindow.h"
#include "common/core/Keys.h"
#include "manager/windows/ListCommands.h"
#include "common/core/Program.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestDirectory.h"
#include "manager/windows/frmPropaty.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace vorla;

namespace {

const QString DatabaseErrorTitle = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ");

// Answers every box from a script and lets a test act when a box shows.
class ScriptedMessages final : public MessageService {
public:
    ScriptedMessages() { installMessageService(this); }
    ~ScriptedMessages() override { installMessageService(nullptr); }

    MessageAnswer show(const MessageRequest &request) override
    {
        requests.append(request);
        if (onShow)
            onShow(request);
        return answers.isEmpty() ? MessageAnswer::Yes : answers.takeFirst();
    }

    QStringList titles() const
    {
        QStringList list;
        for (const MessageRequest &request : requests)
            list << request.title;
        return list;
    }

    QList<MessageRequest> requests;
    QList<MessageAnswer> answers;
    std::function<void(const MessageRequest &)> onShow;
};

struct Fixture {
    TestDirectory directory;
    ScriptedMessages messages;
    FakeMainWindow main;

    Fixture() { program().databasePath = directory.databasePath(); }

    int count(const QString &sql) const { return directory.queryValue(sql).toInt(); }
};

} // namespace

class ListCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { DirectoryStore::setBusyTimeoutMsForTesting(100); }
    void cleanup() { frmPropaty::setTestDriver(nullptr); }

    void deletingAGroupLeavesNothingThatNamesItOrItsSubgroups()
    {
        Fixture fixture;
        const int group = fixture.directory.addGroup(0, QStringLiteral("総務部"));
        const int sub = fixture.directory.addGroup(group, QStringLiteral("庶務課"));
        const int subSub = fixture.directory.addGroup(sub, QStringLiteral("受付係"));
        const int otherSub = fixture.directory.addGroup(group, QStringLiteral("人事課"));
        const int sibling = fixture.directory.addGroup(0, QStringLiteral("営業部"));
        for (int parent : {group, group, sub, subSub, otherSub, sibling})
            fixture.directory.addMember(parent, QStringLiteral("人"));
        fixture.main.openAt(keys::RootGroupKey);
        fixture.main.selectItems({keys::groupKey(group)});
        const int fills = fixture.main.memberListFills.size();

        ListCommands(fixture.main).mnuOpListItem_Click(20);

        QCOMPARE(fixture.messages.requests.size(), 1);
        const MessageRequest &question = fixture.messages.requests.first();
        QCOMPARE(question.title, QStringLiteral("グループ削除確認"));
        QCOMPARE(question.text, QStringLiteral("グループ 総務部 を削除します。\r\nよろしいですか？"));
        QCOMPARE(question.buttons, MessageButtons::YesNo);
        const QString gone = QStringLiteral("(%1, %2, %3, %4)").arg(group).arg(sub).arg(subSub).arg(otherSub);
        QCOMPARE(fixture.count(
                     QStringLiteral("SELECT COUNT(*) FROM tblGroup WHERE ID IN %1 OR ParentID IN %1").arg(gone)),
                 0);
        QCOMPARE(fixture.count(QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE ParentID IN %1").arg(gone)), 0);
        QCOMPARE(fixture.count(QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE ParentID=%1").arg(sibling)), 1);
        QCOMPARE(fixture.main.nodeKeys(), QStringList({keys::RootGroupKey, keys::groupKey(sibling)}));
        QCOMPARE(fixture.main.memberListFills.size(), fills + 1);
        QCOMPARE(fixture.main.listTexts(), QStringList{QStringLiteral("営業部")});
    }

    void theSelectedItemsGoAfterOneQuestionWithOneRefill_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<int>("groupsLeft");
        QTest::addColumn<int>("membersLeft");
        QTest::addColumn<QStringList>("nodesLeft");
        // The directory: members A and B and the empty group E under the root,
        // and the group F holding one member.
        QTest::newRow("three selected items")
            << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("E")} << 1 << 1
            << QStringList{QStringLiteral("0G"), QStringLiteral("F")};
        QTest::newRow("an empty group") << QStringList{QStringLiteral("E")} << 1 << 3
                                        << QStringList{QStringLiteral("0G"), QStringLiteral("F")};
        QTest::newRow("a member leaves the tree alone")
            << QStringList{QStringLiteral("A")} << 2 << 2
            << QStringList{QStringLiteral("0G"), QStringLiteral("E"), QStringLiteral("F")};
    }

    void theSelectedItemsGoAfterOneQuestionWithOneRefill()
    {
        QFETCH(QStringList, selected);
        QFETCH(int, groupsLeft);
        QFETCH(int, membersLeft);
        QFETCH(QStringList, nodesLeft);
        Fixture fixture;
        QHash<QString, QString> keyOf;
        keyOf.insert(QStringLiteral("0G"), keys::RootGroupKey);
        keyOf.insert(QStringLiteral("A"),
                     keys::memberKey(fixture.directory.addMember(0, QStringLiteral("A"), QString(), 1)));
        keyOf.insert(QStringLiteral("B"),
                     keys::memberKey(fixture.directory.addMember(0, QStringLiteral("B"), QString(), 2)));
        keyOf.insert(QStringLiteral("E"), keys::groupKey(fixture.directory.addGroup(0, QStringLiteral("E"), 1)));
        const int full = fixture.directory.addGroup(0, QStringLiteral("F"), 2);
        keyOf.insert(QStringLiteral("F"), keys::groupKey(full));
        fixture.directory.addMember(full, QStringLiteral("F1"));
        fixture.main.openAt(keys::RootGroupKey);
        QStringList selectedKeys;
        for (const QString &name : selected)
            selectedKeys << keyOf.value(name);
        fixture.main.selectItems(selectedKeys);
        const int fills = fixture.main.memberListFills.size();

        ListCommands(fixture.main).mnuOpListItem_Click(20);

        QCOMPARE(fixture.messages.requests.size(), 1);
        QCOMPARE(fixture.count(QStringLiteral("SELECT COUNT(*) FROM tblGroup")), groupsLeft);
        QCOMPARE(fixture.count(QStringLiteral("SELECT COUNT(*) FROM tblMember")), membersLeft);
        QStringList expectedNodes;
        for (const QString &name : nodesLeft)
            expectedNodes << keyOf.value(name);
        QCOMPARE(fixture.main.nodeKeys(), expectedNodes);
        QCOMPARE(fixture.main.memberListFills.size(), fills + 1);
    }

    void severalSelectedItemsAreAskedForOnce_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes deletes them all") << true;
        QTest::newRow("no deletes none") << false;
    }

    void severalSelectedItemsAreAskedForOnce()
    {
        QFETCH(bool, yes);
        Fixture fixture;
        const int first = fixture.directory.addMember(0, QStringLiteral("一"), QString(), 1);
        const int kept = fixture.directory.addMember(0, QStringLiteral("残る"), QString(), 2);
        const int second = fixture.directory.addMember(0, QStringLiteral("二"), QString(), 3);
        const int group = fixture.directory.addGroup(0, QStringLiteral("G"));
        const int sub = fixture.directory.addGroup(group, QStringLiteral("S"));
        fixture.directory.addMember(sub, QStringLiteral("中の人"));
        fixture.main.openAt(keys::RootGroupKey);
        fixture.main.selectItems({keys::memberKey(first), keys::memberKey(second), keys::groupKey(group)});
        fixture.messages.answers = {yes ? MessageAnswer::Yes : MessageAnswer::No};
        const int fills = fixture.main.memberListFills.size();

        ListCommands(fixture.main).mnuOpListItem_Click(20);

        QCOMPARE(fixture.messages.requests.size(), 1);
        const MessageRequest &question = fixture.messages.requests.first();
        QCOMPARE(question.title, QStringLiteral("削除確認"));
        QCOMPARE(question.text, QStringLiteral("選択した 3 件を削除します。\r\nよろしいですか？"));
        QCOMPARE(question.buttons, MessageButtons::YesNo);
        QCOMPARE(question.icon, MessageIcon::Question);
        const bool deleted = yes;
        QCOMPARE(fixture.count(QStringLiteral("SELECT COUNT(*) FROM tblGroup")), deleted ? 0 : 2);
        QCOMPARE(fixture.count(QStringLiteral("SELECT COUNT(*) FROM tblMember")), deleted ? 1 : 4);
        QCOMPARE(fixture.count(QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE ID=%1").arg(kept)), 1);
        QCOMPARE(fixture.main.hasNode(keys::groupKey(group)), !deleted);
        QCOMPARE(fixture.main.hasNode(keys::groupKey(sub)), !deleted);
        QCOMPARE(fixture.main.memberListFills.size(), fills + 1);
    }

    void aLockedFileDeletesNoneOfTheSelectedItems_data()
    {
        QTest::addColumn<DatabaseLock::Kind>("lock");
        QTest::newRow("another writer") << DatabaseLock::Kind::Writer;
        QTest::newRow("a reader refuses the commit") << DatabaseLock::Kind::Reader;
    }

    void aLockedFileDeletesNoneOfTheSelectedItems()
    {
        QFETCH(DatabaseLock::Kind, lock);
        Fixture fixture;
        if (!DatabaseLock::holdsUp(fixture.directory.databasePath(), lock))
            QSKIP("a server's readers hold up no one");
        const int member = fixture.directory.addMember(0, QStringLiteral("M"));
        const int group = fixture.directory.addGroup(0, QStringLiteral("G"));
        const int sub = fixture.directory.addGroup(group, QStringLiteral("S"));
        fixture.directory.addMember(group, QStringLiteral("g1"));
        fixture.directory.addMember(sub, QStringLiteral("s1"));
        fixture.main.openAt(keys::RootGroupKey);
        fixture.main.selectItems({keys::memberKey(member), keys::groupKey(group)});

        auto held = std::make_unique<DatabaseLock>(fixture.directory.databasePath(), lock);
        // The other program lets go once the failure was reported.
        fixture.messages.onShow = [&held](const MessageRequest &request) {
            if (request.title == DatabaseErrorTitle)
                held.reset();
        };
        ListCommands(fixture.main).mnuOpListItem_Click(20);

        QCOMPARE(fixture.messages.titles(), QStringList({QStringLiteral("削除確認"), DatabaseErrorTitle}));
        QCOMPARE(fixture.count(QStringLiteral("SELECT COUNT(*) FROM tblGroup")), 2);
        QCOMPARE(fixture.count(QStringLiteral("SELECT COUNT(*) FROM tblMember")), 3);
        QVERIFY(fixture.main.hasNode(keys::groupKey(group)));
        QVERIFY(fixture.main.hasNode(keys::groupKey(sub)));
    }

    void theRootIsNeverDeleted()
    {
        Fixture fixture;
        const int group = fixture.directory.addGroup(0, QStringLiteral("G"));
        fixture.directory.addMember(0, QStringLiteral("M"));
        fixture.main.buildTreeFromStore();
        ListCommands(fixture.main).DeleteListItem(keys::RootGroupKey, keys::RootGroupName);
        QCOMPARE(fixture.messages.requests.size(), 0);
        QCOMPARE(fixture.count(QStringLiteral("SELECT COUNT(*) FROM tblGroup")), 1);
        QCOMPARE(fixture.count(QStringLiteral("SELECT COUNT(*) FROM tblMember")), 1);
        QCOMPARE(fixture.main.nodeKeys(), QStringList({keys::RootGroupKey, keys::groupKey(group)}));
    }

    void withNothingSelectedDeleteOnlyRefills()
    {
        Fixture fixture;
        fixture.directory.addMember(0, QStringLiteral("M"));
        fixture.main.CreateMemberList(0);
        const int fills = fixture.main.memberListFills.size();
        ListCommands(fixture.main).mnuOpListItem_Click(20);
        QCOMPARE(fixture.messages.requests.size(), 0);
        QCOMPARE(fixture.count(QStringLiteral("SELECT COUNT(*) FROM tblMember")), 1);
        QCOMPARE(fixture.main.memberListFills.size(), fills + 1);
    }

    void aMemberDeletedMeanwhileStillLeavesTheWalkQuiet()
    {
        Fixture fixture;
        const int member = fixture.directory.addMember(0, QStringLiteral("M"));
        fixture.main.CreateMemberList(0);
        fixture.main.selectItems({keys::memberKey(member)});
        fixture.directory.execute(QStringLiteral("DELETE FROM tblMember"));
        ListCommands(fixture.main).mnuOpListItem_Click(20);
        QCOMPARE(fixture.messages.titles(), QStringList{QStringLiteral("メンバー削除確認")});
        QVERIFY(fixture.main.listItems().isEmpty());
    }

    void commandsOpenTheDialogOfTheirKind_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("caption");
        QTest::newRow("new member") << 0 << QString() << int(frmPropaty::NewMember) << QStringLiteral("新しいﾒﾝﾊﾞｰ");
        QTest::newRow("new group") << 1 << QString() << int(frmPropaty::NewGroup) << QStringLiteral("新しいｸﾞﾙｰﾌﾟ");
        QTest::newRow("group properties")
            << 30 << QStringLiteral("G") << int(frmPropaty::ExistingGroup) << QStringLiteral("Gのﾌﾟﾛﾊﾟﾃｨ");
        QTest::newRow("member properties")
            << 30 << QStringLiteral("M") << int(frmPropaty::ExistingMember) << QStringLiteral("Mのﾌﾟﾛﾊﾟﾃｨ");
        QTest::newRow("properties without selection") << 30 << QString() << -1 << QString();
        QTest::newRow("hidden move item") << 11 << QStringLiteral("M") << -1 << QString();
    }

    void commandsOpenTheDialogOfTheirKind()
    {
        QFETCH(int, command);
        QFETCH(QString, selected);
        QFETCH(int, type);
        QFETCH(QString, caption);
        Fixture fixture;
        // The same ID in both tables: the key's kind decides.
        const int group = fixture.directory.addGroup(0, QStringLiteral("G"));
        const int member = fixture.directory.addMember(0, QStringLiteral("M"));
        QCOMPARE(group, member);
        fixture.main.openAt(keys::RootGroupKey);
        if (!selected.isEmpty())
            fixture.main.selectItems(
                {selected == QStringLiteral("G") ? keys::groupKey(group) : keys::memberKey(member)});

        int shownType = -1;
        QString shownCaption;
        frmPropaty::setTestDriver([&](frmPropaty &dialog) {
            shownType = dialog.PropatyType;
            shownCaption = dialog.windowTitle();
        });
        ListCommands(fixture.main).mnuOpListItem_Click(command);
        QCOMPARE(shownType, type);
        QCOMPARE(shownCaption, caption);
    }
};

QTEST_MAIN(ListCommandsTest)
#include "test_list_commands.moc"
