#include "tests/manager/DatabaseLock.h"
#include "common/core/DirectoryStore.h"
#include "tests/support/Controls.h"
#include "tests/support/FakeMainWindow.h"
#include "common/core/Keys.h"
#include "manager/windows/ListCommands.h"
#include "common/core/Program.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestDirectory.h"
#include "manager/windows/frmPropaty.h"
#include "manager/windows/frmSort.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace vorla;

namespace {

const QString ApplicationTitle = QStringLiteral("「Kobaru」管理帳 ver.1.1.1");

struct Fixture {
    TestDirectory directory;
    RecordingMessageService messages;
    FakeMainWindow main;

    Fixture()
    {
        program().databasePath = directory.databasePath();
        program().applicationTitle = ApplicationTitle;
    }

    QVariant value(const QString &sql) const { return directory.queryValue(sql); }

    // Sorts through the pop-up menu and returns the dialog it opened.
    frmSort *sort(int index)
    {
        ListCommands(main).mnuSubSort_Click(index);
        return ListCommands(main).openSortDialog();
    }
};

QStringList entries(frmSort &dialog, const char *name)
{
    return rowTexts(dialog.findChild<QListWidget *>(QString::fromLatin1(name)));
}

int selectedRow(frmSort &dialog)
{
    const QListWidget *list = dialog.findChild<QListWidget *>(QStringLiteral("lstMember"));
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void closeAndDelete(frmSort *dialog)
{
    if (dialog)
        dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class SortTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { DirectoryStore::setBusyTimeoutMsForTesting(100); }
    void cleanup() { frmPropaty::setTestDriver(nullptr); }

    void movesKeepTheTwoListsTogether_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("selectedAfter");
        const QStringList up = {QStringLiteral("cmdMoveMember_0")};
        const QStringList down = {QStringLiteral("cmdMoveMember_1")};
        QTest::newRow("first up") << 0 << up << QStringLiteral("ABCDE") << 0;
        QTest::newRow("last down") << 4 << down << QStringLiteral("ABCDE") << 4;
        QTest::newRow("third of five up twice") << 2 << up + up << QStringLiteral("CABDE") << 0;
        QTest::newRow("second down") << 1 << down << QStringLiteral("ACBDE") << 2;
        QTest::newRow("nothing selected") << -1 << up + down << QStringLiteral("ABCDE") << -1;
        QTest::newRow("nothing selected, list focused") << -2 << down << QStringLiteral("ABCDE") << -1;
    }

    void movesKeepTheTwoListsTogether()
    {
        QFETCH(int, selected);
        QFETCH(QStringList, moves);
        QFETCH(QString, order);
        QFETCH(int, selectedAfter);
        Fixture fixture;
        QHash<QString, QString> idOf;
        for (const QChar name : QStringLiteral("ABCDE"))
            idOf.insert(name, QString::number(fixture.directory.addMember(0, name, QString(), 1)));
        fixture.main.CreateMemberList(0);
        frmSort *dialog = fixture.sort(0);
        QVERIFY(dialog);
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstMember"));
        if (selected >= 0) {
            list->setCurrentRow(selected);
        } else if (selected == -1) {
            list->setCurrentItem(nullptr);
        } else {
            // A list that takes the focus gets a current row, but no entry is
            // selected until the user picks one.
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            list->setFocus(Qt::TabFocusReason);
            QCOMPARE(list->currentRow(), 0);
            QVERIFY(list->selectedItems().isEmpty());
        }
        for (const QString &move : moves)
            click(*dialog, move);

        QStringList expectedNames, expectedIds;
        for (const QChar name : order) {
            expectedNames << name;
            expectedIds << idOf.value(name);
        }
        QCOMPARE(entries(*dialog, "lstMember"), expectedNames);
        QCOMPARE(entries(*dialog, "lstMemberID"), expectedIds);
        QCOMPARE(selectedRow(*dialog), selectedAfter);
        closeAndDelete(dialog);
    }

    void updateNumbersFromZeroAndANewMemberStillGoesLast()
    {
        Fixture fixture;
        const int group = fixture.directory.addGroup(0, QStringLiteral("総務部"));
        const int first = fixture.directory.addMember(group, QStringLiteral("一"), QString(), 1);
        const int second = fixture.directory.addMember(group, QStringLiteral("二"), QString(), 2);
        const int third = fixture.directory.addMember(group, QStringLiteral("三"), QString(), 3);
        fixture.main.openAt(keys::groupKey(group));
        frmSort *dialog = fixture.sort(0);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("並べ替え画面"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lblParentGroup"))->text(),
                 QStringLiteral("ﾏｲﾌﾞｯｸ\\総務部"));
        QCOMPARE(dialog->ParentID, group);
        QCOMPARE(dialog->strSourceTable, QStringLiteral("tblMember"));
        const int fills = fixture.main.memberListFills.size();

        click(*dialog, QStringLiteral("cmdForm_0"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(fixture.main.memberListFills.size(), fills + 1);
        for (const auto &[id, number] : {std::pair{first, 0}, std::pair{second, 1}, std::pair{third, 2}})
            QCOMPARE(fixture.value(QStringLiteral("SELECT SortNumber FROM tblMember WHERE ID=%1").arg(id)).toInt(),
                     number);

        frmPropaty::setTestDriver([](frmPropaty &properties) {
            properties.findChild<QLineEdit *>(QStringLiteral("txtName"))->setText(QStringLiteral("四"));
            click(properties, QStringLiteral("cmdForm_1"));
        });
        ListCommands(fixture.main).mnuOpListItem_Click(0);
        QCOMPARE(fixture.value(QStringLiteral("SELECT SortNumber FROM tblMember WHERE Name='四'")).toInt(), 4);
        QCOMPARE(fixture.main.listTexts().last(), QStringLiteral("四"));
        closeAndDelete(dialog);
    }

    void okStoresTheNewOrderAndCloses()
    {
        Fixture fixture;
        const int a = fixture.directory.addGroup(0, QStringLiteral("A"), 1);
        const int b = fixture.directory.addGroup(0, QStringLiteral("B"), 2);
        fixture.directory.addMember(0, QStringLiteral("root member"), QString(), 9);
        fixture.main.openAt(keys::RootGroupKey);
        frmSort *dialog = fixture.sort(1);
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lblParentGroup"))->text(), QStringLiteral("ﾏｲﾌﾞｯｸ"));
        QCOMPARE(entries(*dialog, "lstMember"), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
        dialog->findChild<QListWidget *>(QStringLiteral("lstMember"))->setCurrentRow(1);
        click(*dialog, QStringLiteral("cmdMoveMember_0"));
        click(*dialog, QStringLiteral("cmdForm_1"));

        QVERIFY(!dialog->isVisible());
        QCOMPARE(fixture.value(QStringLiteral("SELECT SortNumber FROM tblGroup WHERE ID=%1").arg(b)).toInt(), 0);
        QCOMPARE(fixture.value(QStringLiteral("SELECT SortNumber FROM tblGroup WHERE ID=%1").arg(a)).toInt(), 1);
        QCOMPARE(fixture.value(QStringLiteral("SELECT SortNumber FROM tblMember")).toInt(), 9);
        QCOMPARE(fixture.main.listTexts(),
                 QStringList({QStringLiteral("root member"), QStringLiteral("B"), QStringLiteral("A")}));
        closeAndDelete(nullptr);
        QVERIFY(!ListCommands(fixture.main).openSortDialog());
    }

    void closeStoresNothing()
    {
        Fixture fixture;
        const int a = fixture.directory.addMember(0, QStringLiteral("A"), QString(), 1);
        fixture.directory.addMember(0, QStringLiteral("B"), QString(), 2);
        frmSort *dialog = fixture.sort(0);
        dialog->findChild<QListWidget *>(QStringLiteral("lstMember"))->setCurrentRow(0);
        click(*dialog, QStringLiteral("cmdMoveMember_1"));
        click(*dialog, QStringLiteral("cmdForm_2"));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(fixture.value(QStringLiteral("SELECT SortNumber FROM tblMember WHERE ID=%1").arg(a)).toInt(), 1);
        closeAndDelete(nullptr);
    }

    void aSecondSortCommandRefillsTheOpenDialog()
    {
        Fixture fixture;
        fixture.directory.addMember(0, QStringLiteral("member"));
        fixture.directory.addGroup(0, QStringLiteral("group"));
        frmSort *members = fixture.sort(0);
        QVERIFY(members);
        QCOMPARE(entries(*members, "lstMember"), QStringList{QStringLiteral("member")});
        frmSort *groups = fixture.sort(1);
        QCOMPARE(groups, members);
        QCOMPARE(groups->strSourceTable, QStringLiteral("tblGroup"));
        QCOMPARE(entries(*groups, "lstMember"), QStringList{QStringLiteral("group")});
        QCOMPARE(fixture.main.dialogParent()->findChildren<frmSort *>().size(), 1);
        closeAndDelete(groups);
    }

    void anEmptyGroupOpensAnEmptyListAndUpdateOnlyRefreshes()
    {
        Fixture fixture;
        const int group = fixture.directory.addGroup(0, QStringLiteral("空"));
        fixture.main.openAt(keys::groupKey(group));
        frmSort *dialog = fixture.sort(0);
        QVERIFY(dialog);
        QVERIFY(entries(*dialog, "lstMember").isEmpty());
        const int fills = fixture.main.memberListFills.size();
        click(*dialog, QStringLiteral("cmdForm_0"));
        QCOMPARE(fixture.main.memberListFills.size(), fills + 1);
        QCOMPARE(fixture.messages.count(), 0);
        closeAndDelete(dialog);
    }

    void sortOfAGroupDeletedMeanwhileOpensNothing()
    {
        Fixture fixture;
        const int group = fixture.directory.addGroup(0, QStringLiteral("消える"));
        fixture.main.openAt(keys::groupKey(group));
        fixture.directory.execute(QStringLiteral("DELETE FROM tblGroup"));
        QVERIFY(!fixture.sort(0));
        QCOMPARE(fixture.messages.count(), 0);
    }

    void aDatabaseThatCannotBeOpenedOpensNoDialog_data()
    {
        QTest::addColumn<bool>("root");
        QTest::newRow("root group") << true;
        QTest::newRow("a group") << false;
    }

    void aDatabaseThatCannotBeOpenedOpensNoDialog()
    {
        QFETCH(bool, root);
        Fixture fixture;
        const int group = fixture.directory.addGroup(0, QStringLiteral("総務部"));
        fixture.main.openAt(root ? keys::RootGroupKey : keys::groupKey(group));
        program().databasePath = fixture.directory.filePath(QStringLiteral("gone.mdb"));
        QVERIFY(!fixture.sort(0));
        QCOMPARE(fixture.messages.count(), 1);
        QCOMPARE(fixture.messages.last().title, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"));
    }

    // 更新 keeps the window and its order for another try; OK stores, then
    // closes, after the box of a failed store too.
    void aFailedUpdateShowsErrorAndKeepsTheOrderOnScreen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("更新") << QStringLiteral("cmdForm_0") << true;
        QTest::newRow("OK") << QStringLiteral("cmdForm_1") << false;
    }
    void aFailedUpdateShowsErrorAndKeepsTheOrderOnScreen()
    {
        QFETCH(QString, button);
        QFETCH(bool, staysOpen);
        Fixture fixture;
        const int a = fixture.directory.addMember(0, QStringLiteral("A"), QString(), 1);
        fixture.directory.addMember(0, QStringLiteral("B"), QString(), 2);
        const QPointer<frmSort> dialog = fixture.sort(0);
        dialog->findChild<QListWidget *>(QStringLiteral("lstMember"))->setCurrentRow(0);
        click(*dialog, QStringLiteral("cmdMoveMember_1"));
        bool openAtBox = false;
        fixture.messages.whenShown([&](const MessageRequest &) { openAtBox = dialog && dialog->isVisible(); });
        {
            DatabaseLock held(fixture.directory.databasePath(), DatabaseLock::Kind::Writer);
            click(*dialog, button);
        }
        fixture.messages.whenShown({});
        QVERIFY(openAtBox);
        QCOMPARE(fixture.messages.count(), 1);
        QCOMPARE(fixture.messages.last().text, QStringLiteral("Error"));
        QCOMPARE(fixture.messages.last().title, ApplicationTitle);
        QCOMPARE(fixture.messages.last().buttons, MessageButtons::Ok);
        QCOMPARE(fixture.value(QStringLiteral("SELECT SortNumber FROM tblMember WHERE ID=%1").arg(a)).toInt(), 1);
        if (!staysOpen) {
            QVERIFY(!dialog || !dialog->isVisible());
            closeAndDelete(dialog);
            QVERIFY(!dialog);
            return;
        }
        QVERIFY(dialog->isVisible());
        QCOMPARE(entries(*dialog, "lstMember"), QStringList({QStringLiteral("B"), QStringLiteral("A")}));
        closeAndDelete(dialog);
    }

    void positionsPast32767AreStoredWhole()
    {
        Fixture fixture;
        constexpr int Rows = 32770;
        fixture.directory.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                                 "INSERT INTO tblMember (ParentID, Name, SortNumber) SELECT 0, 'm' || i, i FROM n")
                                      .arg(Rows));
        frmSort *dialog = fixture.sort(0);
        QVERIFY(dialog);
        click(*dialog, QStringLiteral("cmdForm_0"));
        QCOMPARE(fixture.messages.count(), 0);
        QCOMPARE(fixture.value(QStringLiteral("SELECT MAX(SortNumber) FROM tblMember")).toInt(), Rows - 1);
        QCOMPARE(fixture.value(QStringLiteral("SELECT SortNumber FROM tblMember WHERE Name='m%1'").arg(Rows)).toInt(),
                 Rows - 1);
        closeAndDelete(dialog);
    }

    void aRowDeletedMeanwhileEndsTheUpdateQuietly()
    {
        Fixture fixture;
        const int a = fixture.directory.addMember(0, QStringLiteral("A"), QString(), 5);
        const int b = fixture.directory.addMember(0, QStringLiteral("B"), QString(), 6);
        const int c = fixture.directory.addMember(0, QStringLiteral("C"), QString(), 7);
        frmSort *dialog = fixture.sort(0);
        fixture.directory.execute(QStringLiteral("DELETE FROM tblMember WHERE ID=%1").arg(b));
        const int fills = fixture.main.memberListFills.size();
        click(*dialog, QStringLiteral("cmdForm_0"));
        QCOMPARE(fixture.value(QStringLiteral("SELECT SortNumber FROM tblMember WHERE ID=%1").arg(a)).toInt(), 0);
        QCOMPARE(fixture.value(QStringLiteral("SELECT SortNumber FROM tblMember WHERE ID=%1").arg(c)).toInt(), 7);
        QCOMPARE(fixture.main.memberListFills.size(), fills);
        QCOMPARE(fixture.messages.count(), 0);
        closeAndDelete(dialog);
    }
};

QTEST_MAIN(SortTest)
#include "test_frmSort.moc"
