#include "tests/manager/DatabaseLock.h"
#include "common/core/DirectoryStore.h"
#include "tests/support/Controls.h"
#include "tests/support/FakeMainWindow.h"
#include "common/core/Keys.h"
#include "manager/windows/ListCommands.h"
#include "common/core/MemoDate.h"
#include "common/core/MemoText.h"
#include "common/core/Program.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestDirectory.h"
#include "common/ui/SystemBeep.h"
#include "common/ui/Twips.h"
#include "manager/windows/frmPropaty.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace vorla;

namespace {

const QString DatabaseErrorTitle = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ");

struct Fixture {
    TestDirectory directory;
    RecordingMessageService messages;
    FakeMainWindow main;

    Fixture()
    {
        program().databasePath = directory.databasePath();
        program().applicationTitle = QStringLiteral("「Kobaru」管理帳 ver.1.1.1");
    }

    QVariant value(const QString &sql) const { return directory.queryValue(sql); }
};

QLineEdit *box(QWidget &dialog, const char *name)
{
    return dialog.findChild<QLineEdit *>(QString::fromLatin1(name));
}

QString labelText(QWidget &dialog, const char *name)
{
    const QLabel *label = dialog.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(no label)");
}

QPlainTextEdit *memoBox(QWidget &dialog)
{
    return dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtMemo"));
}

QDateTime wholeSecondsNow()
{
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
}

} // namespace

class PropatyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { DirectoryStore::setBusyTimeoutMsForTesting(100); }
    void cleanup() { frmPropaty::setTestDriver(nullptr); }

    void newMemberGetsTheNextSortNumber_data()
    {
        QTest::addColumn<QList<int>>("siblingNumbers");
        QTest::addColumn<int>("manySiblings");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty group") << QList<int>{} << 0 << 1;
        QTest::newRow("three members") << QList<int>{5, 9, 2} << 0 << 4;
        QTest::newRow("three sorted 0, 1, 2") << QList<int>{0, 1, 2} << 0 << 4;
        QTest::newRow("more than 16 bits count") << QList<int>{} << 32769 << 32770;
    }

    void newMemberGetsTheNextSortNumber()
    {
        QFETCH(QList<int>, siblingNumbers);
        QFETCH(int, manySiblings);
        QFETCH(int, expected);
        Fixture fixture;
        const int group = fixture.directory.addGroup(0, QStringLiteral("総務部"));
        fixture.directory.addMember(group + 100, QStringLiteral("他の組の人"));
        for (int number : siblingNumbers)
            fixture.directory.addMember(group, QStringLiteral("先輩%1").arg(number), QString(), number);
        if (manySiblings > 0)
            fixture.directory.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                     "WHERE i < %1) INSERT INTO tblMember (ParentID, Name) "
                                                     "SELECT %2, 'm' || i FROM n")
                                          .arg(manySiblings)
                                          .arg(group));
        fixture.main.openAt(keys::groupKey(group));

        QString caption, place;
        bool openAfterOk = true;
        frmPropaty::setTestDriver([&](frmPropaty &dialog) {
            caption = dialog.windowTitle();
            place = labelText(dialog, "lblPlace");
            box(dialog, "txtName")->setText(QStringLiteral("新人"));
            box(dialog, "txtPhoneNumber")->setText(QStringLiteral("1234"));
            click(dialog, QStringLiteral("cmdForm_1"));
            openAfterOk = dialog.isVisible();
        });
        ListCommands(fixture.main).mnuOpListItem_Click(0);

        QCOMPARE(caption, QStringLiteral("新しいﾒﾝﾊﾞｰ"));
        QCOMPARE(place, QStringLiteral("場  所：  ﾏｲﾌﾞｯｸ\\総務部"));
        QVERIFY(!openAfterOk);
        QCOMPARE(fixture.value(QStringLiteral("SELECT SortNumber FROM tblMember WHERE Name='新人'")).toInt(), expected);
        QCOMPARE(fixture.value(QStringLiteral("SELECT ParentID FROM tblMember WHERE Name='新人'")).toInt(), group);
        QCOMPARE(fixture.value(QStringLiteral("SELECT PhoneNumber FROM tblMember WHERE Name='新人'")).toString(),
                 QStringLiteral("1234"));
        // The hidden names of a new member are empty texts, not null.
        QCOMPARE(fixture.value(QStringLiteral("SELECT LastName || '/' || FirstName FROM tblMember WHERE Name='新人'"))
                     .toString(),
                 QStringLiteral("/"));
        QVERIFY(fixture.main.listTexts().contains(QStringLiteral("新人")));
    }

    void newMemberWithoutMemoEditsStoresEmptyMemoAndPresentTime()
    {
        Fixture fixture;
        fixture.main.CreateMemberList(0);
        const QDateTime before = wholeSecondsNow();
        QString dateLine;
        qint16 typeAfterSave = -1;
        frmPropaty::setTestDriver([&](frmPropaty &dialog) {
            box(dialog, "txtName")->setText(QStringLiteral("山田"));
            click(dialog, QStringLiteral("cmdForm_0"));
            dateLine = labelText(dialog, "lblDateWritingMemo");
            typeAfterSave = dialog.PropatyType;
            click(dialog, QStringLiteral("cmdForm_2"));
        });
        ListCommands(fixture.main).mnuOpListItem_Click(0);
        const QDateTime after = wholeSecondsNow();

        QCOMPARE(fixture.value(QStringLiteral("SELECT Memo IS NOT NULL AND Memo = '' FROM tblMember")).toInt(), 1);
        const QDateTime written = dateFromStored(
            fixture.value(QStringLiteral("SELECT DateWritingMemo FROM tblMember")));
        QVERIFY2(written >= before && written <= after, qPrintable(written.toString(Qt::ISODate)));
        QCOMPARE(dateLine, QStringLiteral("ﾒﾓ記入日時:") + memoDateText(written));
        QCOMPARE(typeAfterSave, qint16(frmPropaty::ExistingMember));
        QCOMPARE(fixture.value(QStringLiteral("SELECT ParentID FROM tblMember")).toInt(), 0);
    }

    void editingMemberWithoutTouchingMemoKeepsMemoAndDate()
    {
        Fixture fixture;
        const int group = fixture.directory.addGroup(0, QStringLiteral("総務部"));
        MemberRecord member;
        member.parentId = group;
        member.name = QStringLiteral("鈴木");
        member.phoneNumber = QStringLiteral("100");
        member.firstName = QStringLiteral("太郎"); // the last name stays null, as an import leaves it
        member.memo = QStringLiteral("一行目\r\n二行目");
        member.dateWritingMemo = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
        member.sortNumber = 7;
        const int id = fixture.directory.addMember(member);
        fixture.main.openAt(keys::groupKey(group));
        fixture.main.selectItems({keys::memberKey(id)});

        QString caption, place, memo, dateLine, lastName, firstName;
        frmPropaty::setTestDriver([&](frmPropaty &dialog) {
            caption = dialog.windowTitle();
            place = labelText(dialog, "lblPlace");
            memo = memoBox(dialog)->toPlainText();
            dateLine = labelText(dialog, "lblDateWritingMemo");
            lastName = box(dialog, "txtLastName")->text();
            firstName = box(dialog, "txtFirstName")->text();
            box(dialog, "txtName")->setText(QStringLiteral("鈴木一郎"));
            click(dialog, QStringLiteral("cmdForm_1"));
        });
        ListCommands(fixture.main).mnuOpListItem_Click(30);

        QCOMPARE(caption, QStringLiteral("鈴木のﾌﾟﾛﾊﾟﾃｨ"));
        QCOMPARE(place, QStringLiteral("場   所：  ﾏｲﾌﾞｯｸ\\総務部"));
        QCOMPARE(memo, QStringLiteral("一行目\n二行目"));
        QCOMPARE(dateLine, QStringLiteral("ﾒﾓ記入日時:2020/01/02 3:04:05"));
        QCOMPARE(lastName, QString());
        QCOMPARE(firstName, QStringLiteral("太郎"));
        DirectoryStore store(fixture.directory.databasePath());
        const MemberRecord stored = *store.findMember(id);
        QCOMPARE(stored.name, QStringLiteral("鈴木一郎"));
        QCOMPARE(stored.memo, std::optional<QString>(QStringLiteral("一行目\r\n二行目")));
        QCOMPARE(stored.dateWritingMemo, member.dateWritingMemo);
        QVERIFY(!stored.lastName.has_value());
        QCOMPARE(stored.firstName, std::optional<QString>(QStringLiteral("太郎")));
        QCOMPARE(stored.parentId, group);
        QCOMPARE(stored.sortNumber, 7);
        QCOMPARE(fixture.main.listTexts(), QStringList{QStringLiteral("鈴木一郎")});
    }

    void editedMemoIsStoredWithTheDateOfTheSave()
    {
        Fixture fixture;
        MemberRecord member;
        member.name = QStringLiteral("佐藤");
        member.memo = QStringLiteral("古い");
        member.dateWritingMemo = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
        const int id = fixture.directory.addMember(member);
        fixture.main.CreateMemberList(0);
        fixture.main.selectItems({keys::memberKey(id)});

        QString dateLine;
        bool changedAfterSave = true;
        const QDateTime before = wholeSecondsNow();
        frmPropaty::setTestDriver([&](frmPropaty &dialog) {
            QVERIFY(!dialog.MemoChanged);
            memoBox(dialog)->setPlainText(QStringLiteral("新しい\nメモ"));
            QVERIFY(dialog.MemoChanged);
            click(dialog, QStringLiteral("cmdForm_0"));
            dateLine = labelText(dialog, "lblDateWritingMemo");
            changedAfterSave = dialog.MemoChanged;
        });
        ListCommands(fixture.main).mnuOpListItem_Click(30);

        DirectoryStore store(fixture.directory.databasePath());
        const MemberRecord stored = *store.findMember(id);
        QCOMPARE(stored.memoText(), QStringLiteral("新しい\r\nメモ"));
        QVERIFY(stored.dateWritingMemo >= before);
        QCOMPARE(dateLine, QStringLiteral("ﾒﾓ記入日時:") + memoDateText(stored.dateWritingMemo));
        QVERIFY(!changedAfterSave);
    }

    void memoBoxTakesNoMoreThanTheMemosLengthWithABeep()
    {
        int beeps = 0;
        setSystemBeepForTesting([&beeps] { ++beeps; });
        Fixture fixture;
        const int id = fixture.directory.addMember(0, QStringLiteral("佐藤"), QStringLiteral("1"), 1);
        fixture.main.CreateMemberList(0);
        fixture.main.selectItems({keys::memberKey(id)});
        frmPropaty::setTestDriver([&](frmPropaty &dialog) {
            QApplication::clipboard()->setText(QString(70000, u'm'));
            memoBox(dialog)->paste();
            click(dialog, QStringLiteral("cmdForm_0"));
        });
        ListCommands(fixture.main).mnuOpListItem_Click(30);
        setSystemBeepForTesting({});
        QCOMPARE(beeps, 1);
        QCOMPARE(DirectoryStore(fixture.directory.databasePath()).findMember(id)->memoText(),
                 QString(MemoMaxLength, u'm'));
    }

    void memoChangedElsewhereIsOverwrittenOnlyAfterYes_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("yes stores the name and the memo") << true;
        QTest::newRow("no stores nothing and keeps the dialog") << false;
    }
    void memoChangedElsewhereIsOverwrittenOnlyAfterYes()
    {
        QFETCH(bool, overwrite);
        Fixture fixture;
        const int id = fixture.directory.addMember(0, QStringLiteral("佐藤"));
        fixture.main.CreateMemberList(0);
        fixture.main.selectItems({keys::memberKey(id)});
        RecordingMessageService messages;
        messages.answerNext(overwrite ? MessageAnswer::Yes : MessageAnswer::No);

        bool stillOpen = false;
        QString typed;
        frmPropaty::setTestDriver([&](frmPropaty &dialog) {
            dialog.findChild<QLineEdit *>(QStringLiteral("txtName"))->setText(QStringLiteral("佐藤一郎"));
            memoBox(dialog)->setPlainText(QStringLiteral("管理者のﾒﾓ"));
            DirectoryStore(fixture.directory.databasePath())
                .setMemo(id, QStringLiteral("受付のﾒﾓ"), QDateTime(QDate(2026, 12, 24), QTime(5, 1, 33)));
            click(dialog, QStringLiteral("cmdForm_1"));
            stillOpen = dialog.isVisible();
            typed = memoBox(dialog)->toPlainText();
        });
        ListCommands(fixture.main).mnuOpListItem_Click(30);

        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text,
                 QStringLiteral("このﾒﾓは開いた後に他の場所で変更されました。\r\n上書きしますか？"));
        QCOMPARE(messages.last().icon, MessageIcon::Question);
        // Enter answers いいえ.
        QCOMPARE(messages.last().defaultAnswer, std::optional(MessageAnswer::No));
        QCOMPARE(stillOpen, !overwrite);
        QCOMPARE(typed, QStringLiteral("管理者のﾒﾓ"));
        const MemberRecord stored = *DirectoryStore(fixture.directory.databasePath()).findMember(id);
        QCOMPARE(stored.memoText(), overwrite ? QStringLiteral("管理者のﾒﾓ") : QStringLiteral("受付のﾒﾓ"));
        QCOMPARE(stored.name, overwrite ? QStringLiteral("佐藤一郎") : QStringLiteral("佐藤"));
    }

    void memoChangedElsewhereIsNoQuestionWhileTheMemoIsUntouched()
    {
        Fixture fixture;
        const int id = fixture.directory.addMember(0, QStringLiteral("佐藤"));
        fixture.main.CreateMemberList(0);
        fixture.main.selectItems({keys::memberKey(id)});
        RecordingMessageService messages;
        frmPropaty::setTestDriver([&](frmPropaty &dialog) {
            dialog.findChild<QLineEdit *>(QStringLiteral("txtName"))->setText(QStringLiteral("佐藤一郎"));
            DirectoryStore(fixture.directory.databasePath()).setMemo(id, QStringLiteral("受付のﾒﾓ"), QDateTime());
            click(dialog, QStringLiteral("cmdForm_1"));
        });
        ListCommands(fixture.main).mnuOpListItem_Click(30);
        QCOMPARE(messages.count(), 0);
        const MemberRecord stored = *DirectoryStore(fixture.directory.databasePath()).findMember(id);
        QCOMPARE(stored.memoText(), QStringLiteral("受付のﾒﾓ"));
        QCOMPARE(stored.name, QStringLiteral("佐藤一郎"));
    }

    void twoUpdatesOnNewGroupMakeOneRecordAndOneNode()
    {
        Fixture fixture;
        const int parent = fixture.directory.addGroup(0, QStringLiteral("本社"));
        fixture.main.openAt(keys::groupKey(parent));

        QString caption;
        qint16 type = -1;
        int id = 0;
        frmPropaty::setTestDriver([&](frmPropaty &dialog) {
            box(dialog, "txtName")->setText(QStringLiteral("営業部"));
            box(dialog, "txtFaxNumber")->setText(QStringLiteral("03-1111"));
            click(dialog, QStringLiteral("cmdForm_0"));
            box(dialog, "txtName")->setText(QStringLiteral("営業一課"));
            click(dialog, QStringLiteral("cmdForm_0"));
            caption = dialog.windowTitle();
            type = dialog.PropatyType;
            id = dialog.lngID;
            click(dialog, QStringLiteral("cmdForm_2"));
        });
        ListCommands(fixture.main).mnuOpListItem_Click(1);

        QCOMPARE(fixture.value(QStringLiteral("SELECT COUNT(*) FROM tblGroup WHERE ParentID=%1").arg(parent)).toInt(),
                 1);
        DirectoryStore store(fixture.directory.databasePath());
        const GroupRecord stored = *store.findGroup(id);
        QCOMPARE(stored.name, QStringLiteral("営業一課"));
        QCOMPARE(stored.faxNumber, QStringLiteral("03-1111"));
        QCOMPARE(stored.sortNumber, 1);
        QCOMPARE(stored.memberSort, 0);
        QCOMPARE(fixture.main.addedNodes,
                 QStringList{keys::groupKey(parent) + u'>' + keys::groupKey(id) + QStringLiteral(":営業部")});
        QCOMPARE(fixture.main.nodeText(keys::groupKey(id)), QStringLiteral("営業一課"));
        QCOMPARE(fixture.main.nodeParent(keys::groupKey(id)), keys::groupKey(parent));
        QCOMPARE(type, qint16(frmPropaty::ExistingGroup));
        QCOMPARE(caption, QStringLiteral("新しいｸﾞﾙｰﾌﾟ"));
        QCOMPARE(fixture.main.listTexts(), QStringList{QStringLiteral("営業一課")});
    }

    void groupPropertiesCarryMemberSortAndRenameTheNode_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("saved");
        QTest::newRow("empty") << QStringLiteral("NULL") << false << 0;
        QTest::newRow("0") << QStringLiteral("0") << false << 0;
        QTest::newRow("1") << QStringLiteral("1") << true << 1;
    }

    void groupPropertiesCarryMemberSortAndRenameTheNode()
    {
        QFETCH(QString, stored);
        QFETCH(bool, checked);
        QFETCH(int, saved);
        Fixture fixture;
        GroupRecord group;
        group.name = QStringLiteral("経理部");
        group.personalId = QStringLiteral("K-1");
        group.phoneNumber = QStringLiteral("200");
        group.faxNumber = QStringLiteral("201");
        group.sortNumber = 5;
        const int id = fixture.directory.addGroup(group);
        fixture.directory.execute(QStringLiteral("UPDATE tblGroup SET MemberSort=%1").arg(stored));
        fixture.main.openAt(keys::RootGroupKey);
        fixture.main.selectItems({keys::groupKey(id)});

        QString caption, place, personalId, phone, fax;
        bool isChecked = !checked;
        bool faxShown = false, memoShown = true, sortBoxShown = true;
        frmPropaty::setTestDriver([&](frmPropaty &dialog) {
            caption = dialog.windowTitle();
            place = labelText(dialog, "lblPlace");
            personalId = box(dialog, "txtPersonalID")->text();
            phone = box(dialog, "txtPhoneNumber")->text();
            fax = box(dialog, "txtFaxNumber")->text();
            isChecked = dialog.findChild<QCheckBox *>(QStringLiteral("chkMemberSort"))->isChecked();
            faxShown = box(dialog, "txtFaxNumber")->isVisible();
            memoShown = memoBox(dialog)->isVisible();
            sortBoxShown = dialog.findChild<QCheckBox *>(QStringLiteral("chkMemberSort"))->isVisible();
            box(dialog, "txtName")->setText(QStringLiteral("財務部"));
            click(dialog, QStringLiteral("cmdForm_1"));
        });
        ListCommands(fixture.main).mnuOpListItem_Click(30);

        QCOMPARE(caption, QStringLiteral("経理部のﾌﾟﾛﾊﾟﾃｨ"));
        QCOMPARE(place, QStringLiteral("場   所：  ﾏｲﾌﾞｯｸ"));
        QCOMPARE(personalId, QStringLiteral("K-1"));
        QCOMPARE(phone, QStringLiteral("200"));
        QCOMPARE(fax, QStringLiteral("201"));
        QCOMPARE(isChecked, checked);
        QVERIFY(faxShown);
        QVERIFY(!memoShown);
        QVERIFY(!sortBoxShown);
        QCOMPARE(fixture.value(QStringLiteral("SELECT MemberSort FROM tblGroup")).toInt(), saved);
        QCOMPARE(fixture.value(QStringLiteral("SELECT Name FROM tblGroup")).toString(), QStringLiteral("財務部"));
        QCOMPARE(fixture.value(QStringLiteral("SELECT SortNumber FROM tblGroup")).toInt(), 5);
        QCOMPARE(fixture.main.nodeText(keys::groupKey(id)), QStringLiteral("財務部"));
        QVERIFY(fixture.main.addedNodes.isEmpty());
    }

    void memberOpenedForAnotherGroupKeepsItsParentAndPlaceLine()
    {
        Fixture fixture;
        const int own = fixture.directory.addGroup(0, QStringLiteral("総務部"));
        const int other = fixture.directory.addGroup(0, QStringLiteral("営業部"));
        const int id = fixture.directory.addMember(own, QStringLiteral("田中"), QStringLiteral("300"), 7);
        fixture.directory.addMember(other, QStringLiteral("営業の人"));
        fixture.main.openAt(keys::groupKey(other));

        QString place;
        frmPropaty::setTestDriver([&](frmPropaty &dialog) {
            place = labelText(dialog, "lblPlace");
            box(dialog, "txtPhoneNumber")->setText(QStringLiteral("301"));
            click(dialog, QStringLiteral("cmdForm_1"));
        });
        // As the member search window opens it.
        frmPropaty dialog(fixture.main);
        dialog.lngID = id;
        dialog.ShowMemberPropaty();

        QCOMPARE(place, QStringLiteral("場   所：  ﾏｲﾌﾞｯｸ\\総務部"));
        DirectoryStore store(fixture.directory.databasePath());
        const MemberRecord stored = *store.findMember(id);
        QCOMPARE(stored.parentId, own);
        QCOMPARE(stored.sortNumber, 7);
        QCOMPARE(stored.phoneNumber, QStringLiteral("301"));
        QCOMPARE(store.countMembersUnder(other), 1);
    }

    void tabInTheMemoBoxMovesOnAndTypesNothing()
    {
        Fixture fixture;
        const int id = fixture.directory.addMember(0, QStringLiteral("鈴木"));
        fixture.directory.execute(QStringLiteral("UPDATE tblMember SET Memo='メモ' WHERE ID=%1").arg(id));
        fixture.main.openAt(keys::RootGroupKey);
        fixture.main.selectItems({keys::memberKey(id)});
        QString memo;
        bool changed = true;
        QString focusAfter;
        frmPropaty::setTestDriver([&](frmPropaty &dialog) {
            dialog.activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), &dialog);
            memoBox(dialog)->setFocus();
            QTest::keyClick(memoBox(dialog), Qt::Key_Tab);
            memo = memoBox(dialog)->toPlainText();
            changed = dialog.MemoChanged;
            QVERIFY(QApplication::focusWidget());
            focusAfter = QApplication::focusWidget()->objectName();
            click(dialog, QStringLiteral("cmdForm_2"));
        });
        ListCommands(fixture.main).mnuOpListItem_Click(30);
        QCOMPARE(memo, QStringLiteral("メモ"));
        QVERIFY(!changed);
        QCOMPARE(focusAfter, QStringLiteral("cmdForm_0"));
    }

    void escapeClosesWithoutSaving_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("memo box") << QStringLiteral("txtMemo");
        QTest::newRow("name box") << QStringLiteral("txtName");
        QTest::newRow("update button") << QStringLiteral("cmdForm_0");
    }

    void escapeClosesWithoutSaving()
    {
        QFETCH(QString, focus);
        Fixture fixture;
        fixture.main.CreateMemberList(0);
        bool openBefore = false, openAfter = true;
        frmPropaty::setTestDriver([&](frmPropaty &dialog) {
            box(dialog, "txtName")->setText(QStringLiteral("name"));
            QTest::keyClicks(memoBox(dialog), QStringLiteral("typed memo"));
            openBefore = dialog.isVisible();
            QWidget *target = dialog.findChild<QWidget *>(focus);
            QVERIFY(target);
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
            openAfter = dialog.isVisible();
        });
        ListCommands(fixture.main).mnuOpListItem_Click(0);

        QVERIFY(openBefore);
        QVERIFY(!openAfter);
        QCOMPARE(fixture.value(QStringLiteral("SELECT COUNT(*) FROM tblMember")).toInt(), 0);
        QCOMPARE(fixture.messages.count(), 0);
    }

    // Enter presses the button that has the focus, as the space bar does,
    // and in a text box it presses none, also after a button had the focus.
    void enterPressesTheFocusedButtonAndNoOther_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("saved");
        QTest::addColumn<bool>("open");
        QTest::newRow("更新") << QStringLiteral("cmdForm_0") << 1 << true;
        QTest::newRow("OK") << QStringLiteral("cmdForm_1") << 1 << false;
        QTest::newRow("閉じる") << QStringLiteral("cmdForm_2") << 0 << false;
        QTest::newRow("name box after 閉じる") << QStringLiteral("txtName") << 0 << true;
    }
    void enterPressesTheFocusedButtonAndNoOther()
    {
        QFETCH(QString, focus);
        QFETCH(int, saved);
        QFETCH(bool, open);
        Fixture fixture;
        fixture.main.CreateMemberList(0);
        bool openAfter = !open;
        frmPropaty::setTestDriver([&](frmPropaty &dialog) {
            box(dialog, "txtName")->setText(QStringLiteral("name"));
            dialog.findChild<QWidget *>(QStringLiteral("cmdForm_2"))->setFocus();
            QWidget *target = dialog.findChild<QWidget *>(focus);
            QVERIFY(target);
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
            openAfter = dialog.isVisible();
        });
        ListCommands(fixture.main).mnuOpListItem_Click(0);
        QCOMPARE(openAfter, open);
        QCOMPARE(fixture.value(QStringLiteral("SELECT COUNT(*) FROM tblMember")).toInt(), saved);
        QCOMPARE(fixture.messages.count(), 0);
    }

    void failedSaveKeepsTheDialogAndItsText_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("button");
        QTest::addColumn<DatabaseLock::Kind>("lock");
        QTest::newRow("new member, 更新, file locked")
            << 0 << QStringLiteral("cmdForm_0") << DatabaseLock::Kind::Writer;
        QTest::newRow("new member, OK, file locked") << 0 << QStringLiteral("cmdForm_1") << DatabaseLock::Kind::Writer;
        QTest::newRow("new member, OK, commit refused")
            << 0 << QStringLiteral("cmdForm_1") << DatabaseLock::Kind::Reader;
        QTest::newRow("new group, 更新, file locked") << 1 << QStringLiteral("cmdForm_0") << DatabaseLock::Kind::Writer;
        QTest::newRow("new group, OK, commit refused")
            << 1 << QStringLiteral("cmdForm_1") << DatabaseLock::Kind::Reader;
    }

    void failedSaveKeepsTheDialogAndItsText()
    {
        QFETCH(int, command);
        QFETCH(QString, button);
        QFETCH(DatabaseLock::Kind, lock);
        Fixture fixture;
        fixture.main.CreateMemberList(0);
        const QString table = command == 0 ? QStringLiteral("tblMember") : QStringLiteral("tblGroup");

        bool openAfterFailure = false, openAfterRetry = true;
        QString nameAfterFailure;
        qint16 typeAfterFailure = -1;
        int rowsAfterFailure = -1;
        QStringList nodesAfterFailure, nodesAddedBeforeFailure;
        frmPropaty::setTestDriver([&](frmPropaty &dialog) {
            box(dialog, "txtName")->setText(QStringLiteral("保存されない"));
            {
                DatabaseLock held(fixture.directory.databasePath(), lock);
                click(dialog, button);
                openAfterFailure = dialog.isVisible();
                nameAfterFailure = box(dialog, "txtName")->text();
                typeAfterFailure = dialog.PropatyType;
                nodesAfterFailure = fixture.main.nodeKeys();
                nodesAddedBeforeFailure = fixture.main.addedNodes;
            }
            rowsAfterFailure = fixture.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
            click(dialog, QStringLiteral("cmdForm_1"));
            openAfterRetry = dialog.isVisible();
        });
        ListCommands(fixture.main).mnuOpListItem_Click(command);

        QVERIFY(openAfterFailure);
        QCOMPARE(nameAfterFailure, QStringLiteral("保存されない"));
        QCOMPARE(typeAfterFailure, qint16(command == 0 ? frmPropaty::NewMember : frmPropaty::NewGroup));
        QCOMPARE(rowsAfterFailure, 0);
        QCOMPARE(nodesAfterFailure, QStringList{keys::RootGroupKey});
        // A commit refused after the insert withdraws the node added for it.
        if (command == 1 && lock == DatabaseLock::Kind::Reader)
            QCOMPARE(nodesAddedBeforeFailure.size(), 1);
        QCOMPARE(fixture.messages.count(), 1);
        QCOMPARE(fixture.messages.last().title, DatabaseErrorTitle);
        QCOMPARE(fixture.messages.last().icon, MessageIcon::Critical);
        // Once the file is free again the same dialog stores one record.
        QVERIFY(!openAfterRetry);
        QCOMPARE(fixture.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 1);
        QCOMPARE(fixture.value(QStringLiteral("SELECT Name FROM %1").arg(table)).toString(),
                 QStringLiteral("保存されない"));
        if (command == 1)
            QCOMPARE(fixture.main.nodeKeys().size(), 2);
    }

    void failedSaveOfAnExistingGroupKeepsItsNodeText()
    {
        Fixture fixture;
        const int id = fixture.directory.addGroup(0, QStringLiteral("人事部"));
        fixture.main.openAt(keys::RootGroupKey);
        fixture.main.selectItems({keys::groupKey(id)});
        bool open = false;
        frmPropaty::setTestDriver([&](frmPropaty &dialog) {
            box(dialog, "txtName")->setText(QStringLiteral("人材部"));
            DatabaseLock held(fixture.directory.databasePath(), DatabaseLock::Kind::Writer);
            click(dialog, QStringLiteral("cmdForm_1"));
            open = dialog.isVisible();
        });
        ListCommands(fixture.main).mnuOpListItem_Click(30);

        QVERIFY(open);
        QCOMPARE(fixture.value(QStringLiteral("SELECT Name FROM tblGroup")).toString(), QStringLiteral("人事部"));
        QCOMPARE(fixture.main.nodeText(keys::groupKey(id)), QStringLiteral("人事部"));
        QCOMPARE(fixture.messages.last().title, DatabaseErrorTitle);
    }

    void propertiesOfAVanishedRecordOpenNothing()
    {
        Fixture fixture;
        const int id = fixture.directory.addMember(0, QStringLiteral("消える人"));
        fixture.main.CreateMemberList(0);
        fixture.main.selectItems({keys::memberKey(id)});
        fixture.directory.execute(QStringLiteral("DELETE FROM tblMember"));
        bool shown = false;
        frmPropaty::setTestDriver([&](frmPropaty &) { shown = true; });
        ListCommands(fixture.main).mnuOpListItem_Click(30);
        QVERIFY(!shown);
        QCOMPARE(fixture.messages.count(), 0);
    }

    void eachKindShowsItsOwnControls_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        const QStringList always = {QStringLiteral("lblPlace"),  QStringLiteral("txtPersonalID"),
                                    QStringLiteral("txtName"),   QStringLiteral("txtPhoneNumber"),
                                    QStringLiteral("cmdForm_0"), QStringLiteral("cmdForm_1"),
                                    QStringLiteral("cmdForm_2")};
        const QStringList never = {QStringLiteral("chkMemberSort"), QStringLiteral("txtLastName"),
                                   QStringLiteral("txtFirstName"), QStringLiteral("lblLastName"),
                                   QStringLiteral("lblFirstName")};
        const QStringList memberOnly = {QStringLiteral("lblMemo"), QStringLiteral("txtMemo"),
                                        QStringLiteral("lblDateWritingMemo")};
        const QStringList groupOnly = {QStringLiteral("lblFaxNumber"), QStringLiteral("txtFaxNumber")};
        QTest::newRow("member") << 0 << always + memberOnly << never + groupOnly;
        QTest::newRow("group") << 1 << always + groupOnly << never + memberOnly;
    }

    void eachKindShowsItsOwnControls()
    {
        QFETCH(int, command);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        Fixture fixture;
        QStringList wrong;
        frmPropaty::setTestDriver([&](frmPropaty &dialog) {
            for (const QString &name : shown)
                if (!dialog.findChild<QWidget *>(name) || !dialog.findChild<QWidget *>(name)->isVisible())
                    wrong << name + QStringLiteral(" hidden");
            for (const QString &name : hidden)
                if (!dialog.findChild<QWidget *>(name) || dialog.findChild<QWidget *>(name)->isVisible())
                    wrong << name + QStringLiteral(" shown");
        });
        ListCommands(fixture.main).mnuOpListItem_Click(command);
        QCOMPARE(wrong, QStringList());
    }

    void controlsStandAtTheirPlacesWithTheirTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("place");
        QTest::newRow("lblPersonalID") << QStringLiteral("lblPersonalID") << QStringLiteral("識別番号")
                                       << QRect(105, 480, 855, 375);
        QTest::newRow("txtName") << QStringLiteral("txtName") << QStringLiteral("") << QRect(960, 960, 3615, 375);
        QTest::newRow("lblName") << QStringLiteral("lblName") << QStringLiteral("名  前") << QRect(120, 960, 840, 375);
        QTest::newRow("lblPhoneNumber") << QStringLiteral("lblPhoneNumber") << QStringLiteral("番  号")
                                        << QRect(120, 1440, 840, 375);
        QTest::newRow("lblMemo") << QStringLiteral("lblMemo") << QStringLiteral("メ   モ")
                                 << QRect(120, 1920, 840, 240);
        QTest::newRow("txtMemo") << QStringLiteral("txtMemo") << QStringLiteral("") << QRect(120, 2160, 4455, 1935);
        QTest::newRow("lblDateWritingMemo")
            << QStringLiteral("lblDateWritingMemo") << QStringLiteral("ﾒﾓ記入日時:") << QRect(120, 4200, 4455, 255);
        QTest::newRow("cmdForm_0") << QStringLiteral("cmdForm_0") << QStringLiteral("更新")
                                   << QRect(240, 4680, 1095, 495);
        QTest::newRow("cmdForm_1") << QStringLiteral("cmdForm_1") << QStringLiteral("OK")
                                   << QRect(1800, 4680, 1095, 495);
        QTest::newRow("cmdForm_2") << QStringLiteral("cmdForm_2") << QStringLiteral("閉じる")
                                   << QRect(3360, 4680, 1095, 495);
    }

    void controlsStandAtTheirPlacesWithTheirTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, place);
        Fixture fixture;
        frmPropaty dialog(fixture.main);
        QWidget *control = dialog.findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), twips::toPixels(place.x(), place.y(), place.width(), place.height()));
        QString shownText;
        if (auto *label = qobject_cast<QLabel *>(control))
            shownText = label->text();
        else if (auto *button = qobject_cast<QPushButton *>(control))
            shownText = button->text();
        QCOMPARE(shownText, text);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("ﾌﾟﾛﾊﾟﾃｨ画面"));
    }
};

QTEST_MAIN(PropatyTest)
#include "test_frmPropaty.moc"
