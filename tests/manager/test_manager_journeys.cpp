// Whole journeys through the manager's real windows wired together: the main
// window, the properties and sort dialogs, the member search, the export
// window and the Tools commands, driven as a user drives them.
#include "tests/manager/ManagerTestSupport.h"

#include "common/core/Cp932.h"
#include "common/core/DirectoryStore.h"
#include "common/ui/JapaneseFonts.h"
#include "common/core/Keys.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestDirectory.h"
#include "manager/windows/frmFind.h"
#include "manager/windows/frmMakePhoneListMain.h"
#include "manager/windows/frmPropaty.h"
#include "manager/windows/frmSort.h"
#include "common/ui/frmSource.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <functional>

using namespace vorla;

using namespace frmMainTexts;

namespace {

// What the user types into the properties dialog before pressing a button.
struct PropertyInput {
    QString name;
    QString number;
    QString fax;
    QString memo;
    bool setMemo = false;
};

QString readCp932(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return cp932::decode(file.readAll());
}

} // namespace

class ManagerJourneyTest : public QObject {
    Q_OBJECT

private:
    // Every properties dialog the journey opened: its caption and place line.
    QStringList m_captions;
    QStringList m_places;

    static void show(frmMain &window)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    static QAction *action(const QObject &owner, const QString &name)
    {
        return owner.findChild<QAction *>(name);
    }

    // The properties dialog takes the input and presses the button.
    void propertiesAnswer(const PropertyInput &input, int button)
    {
        frmPropaty::setTestDriver([this, input, button](frmPropaty &dialog) {
            m_captions << dialog.windowTitle();
            m_places << dialog.findChild<QLabel *>(QStringLiteral("lblPlace"))->text();
            if (!input.name.isNull())
                dialog.findChild<QLineEdit *>(QStringLiteral("txtName"))->setText(input.name);
            if (!input.number.isNull())
                dialog.findChild<QLineEdit *>(QStringLiteral("txtPhoneNumber"))->setText(input.number);
            if (!input.fax.isNull())
                dialog.findChild<QLineEdit *>(QStringLiteral("txtFaxNumber"))->setText(input.fax);
            if (input.setMemo)
                dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtMemo"))->setPlainText(input.memo);
            dialog.findChild<QPushButton *>(QStringLiteral("cmdForm_%1").arg(button))->click();
        });
    }

    // Right-clicks the list (on the item when one is given, else below the
    // rows), then chooses the command of the pop-up menu as the menu closes.
    static void chooseFromListMenu(frmMain &window, const QString &command, QTreeWidgetItem *on = nullptr)
    {
        QTreeWidget *list = window.lvwMember;
        const QPoint at = on ? visiblePointOf(list, on) : QPoint(list->viewport()->width() / 2,
                                                                  list->viewport()->height() - 5);
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
        QVERIFY2(window.mnuOpList->isVisible(), "the list menu did not open");
        QAction *chosen = window.mnuOpList->findChild<QAction *>(command);
        QVERIFY2(chosen && chosen->isVisible() && chosen->isEnabled(), qPrintable(command));
        window.mnuOpList->close();
        chosen->trigger();
    }

    static QTreeWidgetItem *listItem(const frmMain &window, const QString &key)
    {
        return window.lvwMember->item(key);
    }

    static QStringList listTexts(const frmMain &window, int column = 0)
    {
        QStringList texts;
        for (int row = 0; row < window.lvwMember->topLevelItemCount(); ++row)
            texts << window.lvwMember->topLevelItem(row)->text(column);
        return texts;
    }

private Q_SLOTS:
    void initTestCase() { installJapaneseFontSubstitutions(); }

    void init()
    {
        m_captions.clear();
        m_places.clear();
    }

    void cleanup()
    {
        frmPropaty::setTestDriver(nullptr);
        frmSource::setTestDriver({});
        frmMakePhoneListMain::setTestDriver({});
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<frmFind *>(widget))
                widget->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void groupFromCreationToCleanupThroughTheWindows()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int general = directory.addGroup(0, QStringLiteral("総務部"), 1);
        const int aoki = directory.addMember(general, QStringLiteral("青木"), QStringLiteral("1001"), 1);
        directory.addMember(0, QStringLiteral("受付"), QStringLiteral("100"), 1);
        // A member whose group is gone: the tree cannot reach it.
        const int stray = directory.addMember(9999, QStringLiteral("迷子"), QStringLiteral("999"));
        const QString path = directory.databasePath();

        RecordingMessageService messages;
        frmMain window{QString()};
        show(window);
        QCOMPARE(window.tvwGroup->topLevelItemCount(), 0);

        // File > open, answered in the file chooser.
        frmSource::setTestDriver([path](frmSource &chooser) {
            chooser.txtSource->setText(path);
            chooser.cmdForm[0]->click();
        });
        action(window, QStringLiteral("mnuFileItem_0"))->trigger();
        QCOMPARE(program().databasePath, path);
        QCOMPARE(window.lblFileName->text(), OpenFilePrompt + path);
        QCOMPARE(window.windowTitle(), expectedCaption(keys::RootGroupName));
        QCOMPARE(treeOutline(*window.tvwGroup), QStringList({"0G", QStringLiteral("  %1G").arg(general)}));
        QCOMPARE(listTexts(window), QStringList({"受付", "総務部"}));
        QVERIFY(action(window, QStringLiteral("mnuFind"))->isEnabled());

        // A new group in the root, through the pop-up and the dialog's OK.
        propertiesAnswer({QStringLiteral("開発部"), QStringLiteral("300"), QStringLiteral("301"), {}, false}, 1);
        chooseFromListMenu(window, QStringLiteral("mnuOpListItem_1"));
        QCOMPARE(m_captions.last(), QStringLiteral("新しいｸﾞﾙｰﾌﾟ"));
        QCOMPARE(m_places.last(), QStringLiteral("場  所：  ﾏｲﾌﾞｯｸ"));
        const int development =
            directory.queryValue(QStringLiteral("SELECT ID FROM tblGroup WHERE Name='開発部'")).toInt();
        QVERIFY(development > 0);
        {
            DirectoryStore store(path);
            const std::optional<GroupRecord> group = store.findGroup(development);
            QVERIFY(group);
            QCOMPARE(group->parentId, 0);
            QCOMPARE(group->phoneNumber, QStringLiteral("300"));
            QCOMPARE(group->faxNumber, QStringLiteral("301"));
            QCOMPARE(group->sortNumber, 2);
        }
        const QString developmentKey = keys::groupKey(development);
        QCOMPARE(treeOutline(*window.tvwGroup),
                 QStringList({"0G", QStringLiteral("  %1G").arg(general), "  " + developmentKey}));
        QCOMPARE(listTexts(window), QStringList({"受付", "総務部", "開発部"}));
        QCOMPARE(window.lvwParentID(), 0);

        // Into the new group by its tree node.
        clickItem(window.tvwGroup, nodeOf(window, developmentKey));
        QCOMPARE(window.lvwParentID(), development);
        QCOMPARE(window.windowTitle(), expectedCaption(QStringLiteral("ﾏｲﾌﾞｯｸ\\開発部")));
        QCOMPARE(window.lvwMember->topLevelItemCount(), 0);

        // Two members in it.
        propertiesAnswer({QStringLiteral("佐藤"), QStringLiteral("3001"), {}, {}, false}, 1);
        chooseFromListMenu(window, QStringLiteral("mnuOpListItem_0"));
        QCOMPARE(m_places.last(), QStringLiteral("場  所：  ﾏｲﾌﾞｯｸ\\開発部"));
        propertiesAnswer({QStringLiteral("鈴木"), QStringLiteral("3002"), {}, {}, false}, 1);
        chooseFromListMenu(window, QStringLiteral("mnuOpListItem_0"));
        const int sato = directory.queryValue(QStringLiteral("SELECT ID FROM tblMember WHERE Name='佐藤'")).toInt();
        const int suzuki = directory.queryValue(QStringLiteral("SELECT ID FROM tblMember WHERE Name='鈴木'")).toInt();
        {
            DirectoryStore store(path);
            QCOMPARE(store.findMember(sato)->parentId, development);
            QCOMPARE(store.findMember(sato)->sortNumber, 1);
            QCOMPARE(store.findMember(suzuki)->parentId, development);
            QCOMPARE(store.findMember(suzuki)->sortNumber, 2);
        }
        QCOMPARE(listKeys(*window.lvwMember), QStringList({keys::memberKey(sato), keys::memberKey(suzuki)}));

        // One member's memo, through the properties of the clicked item.
        clickItem(window.lvwMember, listItem(window, keys::memberKey(sato)));
        PropertyInput memo;
        memo.memo = QStringLiteral("午後は外出\n携帯へ");
        memo.setMemo = true;
        propertiesAnswer(memo, 1);
        chooseFromListMenu(window, QStringLiteral("mnuOpListItem_30"), listItem(window, keys::memberKey(sato)));
        QCOMPARE(m_captions.last(), QStringLiteral("佐藤のﾌﾟﾛﾊﾟﾃｨ"));
        QCOMPARE(m_places.last(), QStringLiteral("場   所：  ﾏｲﾌﾞｯｸ\\開発部"));
        {
            DirectoryStore store(path);
            const std::optional<MemberRecord> member = store.findMember(sato);
            QCOMPARE(member->memoText(), QStringLiteral("午後は外出\r\n携帯へ"));
            QVERIFY(member->dateWritingMemo.isValid());
        }
        QCOMPARE(listTexts(window), QStringList({"佐藤", "鈴木"}));
        QVERIFY(listItem(window, keys::memberKey(sato))->text(3).startsWith(QStringLiteral("午後は外出")));

        // The members sorted by hand: the second moves up, then OK.
        chooseFromListMenu(window, QStringLiteral("mnuSubSort_0"));
        frmSort *sort = window.findChild<frmSort *>();
        QVERIFY(sort && sort->isVisible());
        QCOMPARE(sort->findChild<QLabel *>(QStringLiteral("lblParentGroup"))->text(),
                 QStringLiteral("ﾏｲﾌﾞｯｸ\\開発部"));
        auto *names = sort->findChild<QListWidget *>(QStringLiteral("lstMember"));
        QCOMPARE(names->count(), 2);
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(names->item(1)).center());
        QCOMPARE(names->currentRow(), 1);
        sort->findChild<QPushButton *>(QStringLiteral("cmdMoveMember_0"))->click();
        QCOMPARE(names->item(0)->text(), QStringLiteral("鈴木"));
        sort->findChild<QPushButton *>(QStringLiteral("cmdForm_1"))->click();
        QVERIFY(!sort->isVisible());
        {
            DirectoryStore store(path);
            QCOMPARE(store.findMember(suzuki)->sortNumber, 0);
            QCOMPARE(store.findMember(sato)->sortNumber, 1);
        }
        QCOMPARE(listTexts(window), QStringList({"鈴木", "佐藤"}));
        QCOMPARE(window.lvwParentID(), development);

        // The member search, and a hit in another group opened from it.
        action(window, QStringLiteral("mnuFind"))->trigger();
        frmFind *find = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *candidate = qobject_cast<frmFind *>(widget); candidate && candidate->isVisible())
                find = candidate;
        QVERIFY(find);
        QCOMPARE(action(window, QStringLiteral("mnuFind"))->text(), QStringLiteral("ﾒﾝﾊﾞｰ検索"));
        // Japanese comes through the input method, not as key clicks.
        find->txtKey->setText(QStringLiteral("木"));
        QTest::keyClick(find->txtKey, Qt::Key_Return);
        QStringList hits;
        for (int row = 0; row < find->lstName->count(); ++row)
            hits << find->lstGroupName->item(row)->text() + u'/' + find->lstName->item(row)->text();
        QCOMPARE(hits, QStringList({"総務部/青木", "開発部/鈴木"}));
        propertiesAnswer({{}, QStringLiteral("1009"), {}, {}, false}, 1);
        QListWidget *found = find->lstName;
        const QPoint hit = found->visualItemRect(found->item(0)).center();
        QTest::mouseClick(found->viewport(), Qt::LeftButton, {}, hit);
        QTest::mouseDClick(found->viewport(), Qt::LeftButton, {}, hit);
        QCOMPARE(m_captions.last(), QStringLiteral("青木のﾌﾟﾛﾊﾟﾃｨ"));
        QCOMPARE(m_places.last(), QStringLiteral("場   所：  ﾏｲﾌﾞｯｸ\\総務部"));
        {
            DirectoryStore store(path);
            const std::optional<MemberRecord> member = store.findMember(aoki);
            QCOMPARE(member->parentId, general);
            QCOMPARE(member->phoneNumber, QStringLiteral("1009"));
            QCOMPARE(member->sortNumber, 1);
            QCOMPARE(store.countMembersUnder(development), 2);
        }
        // The list still shows the tree's group.
        QCOMPARE(window.lvwParentID(), development);
        QCOMPARE(listTexts(window), QStringList({"鈴木", "佐藤"}));
        QCOMPARE(window.windowTitle(), expectedCaption(QStringLiteral("ﾏｲﾌﾞｯｸ\\開発部")));
        find->close();

        // The three lists through the Tools menu, into the current folder.
        messages.clear();
        QStringList defaults;
        frmMakePhoneListMain::setTestDriver([&defaults](frmMakePhoneListMain &exporter) {
            for (int index = 0; index < 3; ++index)
                defaults << exporter.txtFileNameBox[index]->text();
            exporter.cmdForm[0]->click();
            exporter.cmdForm[1]->click();
        });
        action(window, QStringLiteral("mnuToolItem_0"))->trigger();
        QCOMPARE(defaults, QStringList({QDir(folder.path()).filePath(QStringLiteral("GroupLt.CSV")),
                                        QDir(folder.path()).filePath(QStringLiteral("MemberLt.CSV")),
                                        QDir(folder.path()).filePath(QStringLiteral("BlockLt.CSV"))}));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("ﾘｽﾄの出力が終了しました"));
        const QString groups = readCp932(defaults.at(0));
        const QString members = readCp932(defaults.at(1));
        const QString blocks = readCp932(defaults.at(2));
        QVERIFY2(groups.contains(QStringLiteral("開発部")) && groups.contains(QStringLiteral("総務部")),
                 qPrintable(groups));
        QVERIFY2(members.indexOf(QStringLiteral("鈴木")) < members.indexOf(QStringLiteral("佐藤"))
                     && members.contains(QStringLiteral("1009")),
                 qPrintable(members));
        QVERIFY(!members.contains(QStringLiteral("迷子")));
        QVERIFY(blocks.contains(QStringLiteral("佐藤")));

        // Back at the root, the group is deleted through the pop-up.
        clickItem(window.tvwGroup, nodeOf(window, keys::RootGroupKey));
        QCOMPARE(window.windowTitle(), expectedCaption(keys::RootGroupName));
        QTreeWidgetItem *groupItem = listItem(window, developmentKey);
        QVERIFY(groupItem);
        clickItem(window.lvwMember, groupItem);
        messages.clear();
        messages.answerNext(MessageAnswer::Yes);
        chooseFromListMenu(window, QStringLiteral("mnuOpListItem_20"), groupItem);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("グループ 開発部 を削除します。\r\nよろしいですか？"));
        QCOMPARE(messages.last().title, QStringLiteral("グループ削除確認"));
        {
            DirectoryStore store(path);
            QVERIFY(!store.findGroup(development));
            QVERIFY(!store.findMember(sato));
            QVERIFY(!store.findMember(suzuki));
            QVERIFY(store.findMember(aoki));
        }
        QVERIFY(!window.tvwGroup->node(developmentKey));
        QCOMPARE(listTexts(window), QStringList({"受付", "総務部"}));
        QCOMPARE(window.windowTitle(), expectedCaption(keys::RootGroupName));

        // The cleanup removes the member that no group holds.
        messages.clear();
        messages.answerNext(MessageAnswer::Yes);
        action(window, QStringLiteral("mnuToolItem_2"))->trigger();
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.requests().at(0).title, QStringLiteral("登録ミスデータ削除確認画面"));
        QCOMPARE(messages.last().title, QStringLiteral("登録ミスデータ削除終了画面"));
        {
            DirectoryStore store(path);
            QVERIFY(!store.findMember(stray));
            QVERIFY(store.findMember(aoki));
            QVERIFY(store.findGroup(general));
        }
        QVERIFY(window.isEnabled());
        QCOMPARE(treeOutline(*window.tvwGroup), QStringList({"0G", QStringLiteral("  %1G").arg(general)}));
        QCOMPARE(listTexts(window), QStringList({"受付", "総務部"}));
    }

    void sortStoredAfterAnotherGroupWasClickedLeavesTheListOnTheClickedGroup()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int sales = directory.addGroup(0, QStringLiteral("営業部"), 1);
        const int plant = directory.addGroup(0, QStringLiteral("工場"), 2);
        const int first = directory.addMember(sales, QStringLiteral("青木"), QStringLiteral("1"), 1);
        const int second = directory.addMember(sales, QStringLiteral("井上"), QStringLiteral("2"), 2);
        directory.addMember(plant, QStringLiteral("上田"), QStringLiteral("3"), 1);
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        show(window);

        clickItem(window.tvwGroup, nodeOf(window, keys::groupKey(sales)));
        chooseFromListMenu(window, QStringLiteral("mnuSubSort_0"));
        frmSort *sort = window.findChild<frmSort *>();
        QVERIFY(sort && sort->isVisible());
        // The dialog is not modal: the user turns to another group meanwhile.
        clickItem(window.tvwGroup, nodeOf(window, keys::groupKey(plant)));
        QCOMPARE(listTexts(window), QStringList({"上田"}));
        auto *names = sort->findChild<QListWidget *>(QStringLiteral("lstMember"));
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(names->item(1)).center());
        sort->findChild<QPushButton *>(QStringLiteral("cmdMoveMember_0"))->click();
        sort->findChild<QPushButton *>(QStringLiteral("cmdForm_1"))->click();
        {
            DirectoryStore store(directory.databasePath());
            QCOMPARE(store.findMember(second)->sortNumber, 0);
            QCOMPARE(store.findMember(first)->sortNumber, 1);
        }
        // The list goes on showing the group that the tree and caption name,
        // so the next new member lands where the list says.
        QCOMPARE(window.lvwParentID(), plant);
        QCOMPARE(listTexts(window), QStringList({"上田"}));
        QCOMPARE(window.windowTitle(), expectedCaption(QStringLiteral("ﾏｲﾌﾞｯｸ\\工場")));
        propertiesAnswer({QStringLiteral("江藤"), QStringLiteral("4"), {}, {}, false}, 1);
        chooseFromListMenu(window, QStringLiteral("mnuOpListItem_0"));
        QCOMPARE(directory.queryValue(QStringLiteral("SELECT SortNumber FROM tblMember WHERE Name='江藤'")).toInt(), 2);
        QCOMPARE(listTexts(window), QStringList({"上田", "江藤"}));
    }

    void openingAnotherDatabaseLeavesNoWindowWorkingOnTheFirst()
    {
        WorkingFolder folder;
        TestDirectory first;
        TestDirectory second;
        // The same IDs in both files, as two directories built alike have.
        for (TestDirectory *directory : {&first, &second}) {
            directory->addMember(0, directory == &first ? QStringLiteral("青木") : QStringLiteral("別人1"),
                                 QStringLiteral("1"), 1);
            directory->addMember(0, directory == &first ? QStringLiteral("井上") : QStringLiteral("別人2"),
                                 QStringLiteral("2"), 2);
        }
        RecordingMessageService messages;
        frmMain window(first.databasePath());
        show(window);
        chooseFromListMenu(window, QStringLiteral("mnuSubSort_0"));
        QPointer<frmSort> sort = window.findChild<frmSort *>();
        QVERIFY(sort && sort->isVisible());
        action(window, QStringLiteral("mnuFind"))->trigger();
        QPointer<frmFind> find = window.findChild<frmFind *>();
        QVERIFY(find && find->isVisible());
        find->txtKey->setText(QStringLiteral("井上"));
        QTest::keyClick(find->txtKey, Qt::Key_Return);
        QCOMPARE(find->lstName->count(), 1);

        const QString secondPath = second.databasePath();
        frmSource::setTestDriver([secondPath](frmSource &chooser) {
            chooser.txtSource->setText(secondPath);
            chooser.cmdForm[0]->click();
        });
        action(window, QStringLiteral("mnuFileItem_0"))->trigger();
        QCOMPARE(program().databasePath, secondPath);
        QCOMPARE(listTexts(window), QStringList({"別人1", "別人2"}));

        // Whatever is still open of the first file must not write its rows'
        // IDs into the second.
        bool propertiesShown = false;
        frmPropaty::setTestDriver([&propertiesShown](frmPropaty &dialog) {
            propertiesShown = true;
            dialog.findChild<QLineEdit *>(QStringLiteral("txtPhoneNumber"))->setText(QStringLiteral("999"));
            dialog.findChild<QPushButton *>(QStringLiteral("cmdForm_1"))->click();
        });
        if (sort && sort->isVisible()) {
            auto *names = sort->findChild<QListWidget *>(QStringLiteral("lstMember"));
            names->setCurrentRow(1);
            sort->findChild<QPushButton *>(QStringLiteral("cmdMoveMember_0"))->click();
            sort->findChild<QPushButton *>(QStringLiteral("cmdForm_1"))->click();
        }
        if (find && find->isVisible()) {
            find->lstName->setCurrentRow(0);
            find->ShowFoundMember();
        }
        QVERIFY(!propertiesShown);
        QCOMPARE(second.queryValue(QStringLiteral("SELECT SortNumber FROM tblMember WHERE Name='別人1'")).toInt(), 1);
        QCOMPARE(second.queryValue(QStringLiteral("SELECT SortNumber FROM tblMember WHERE Name='別人2'")).toInt(), 2);
        QCOMPARE(second.queryValue(QStringLiteral("SELECT PhoneNumber FROM tblMember WHERE Name='別人2'")).toString(),
                 QStringLiteral("2"));
        QCOMPARE(listTexts(window), QStringList({"別人1", "別人2"}));
    }
};

// The manager's half of the journeys that need both programs: the viewer's
// journey test starts this program as "--step NAME DATABASE ARGUMENTS..." and
// reads the answers it prints, one a line.
namespace step {

void print(const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

QTreeWidgetItem *nodeNamed(const frmMain &window, const QString &name)
{
    for (QTreeWidgetItemIterator it(window.tvwGroup); *it; ++it)
        if ((*it)->text(0) == name)
            return *it;
    return nullptr;
}

QString memoShown(const frmMain &window, const QString &memberName)
{
    for (int row = 0; row < window.lvwMember->topLevelItemCount(); ++row)
        if (window.lvwMember->topLevelItem(row)->text(0) == memberName)
            return QStringLiteral("memo:") + window.lvwMember->topLevelItem(row)->text(3);
    return QStringLiteral("missing");
}

// watch-memo DATABASE GROUP MEMBER: shows the group, prints the member's memo
// column, waits for a line on the standard input, shows the group again (the
// list's next fill) and prints the column again.
int watchMemo(const QStringList &arguments)
{
    frmMain window(arguments.at(0));
    window.show();
    QTreeWidgetItem *node = nodeNamed(window, arguments.at(1));
    if (!node)
        return 2;
    clickItem(window.tvwGroup, node);
    print(memoShown(window, arguments.at(2)));
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 3;
    clickItem(window.tvwGroup, nodeOf(window, keys::RootGroupKey));
    clickItem(window.tvwGroup, nodeNamed(window, arguments.at(1)));
    print(memoShown(window, arguments.at(2)));
    return 0;
}

// create-group DATABASE NAME: a group in the root through the list's pop-up
// and the properties dialog; prints the tree's top-level group names.
int createGroup(const QStringList &arguments)
{
    frmMain window(arguments.at(0));
    window.show();
    const QString name = arguments.at(1);
    frmPropaty::setTestDriver([name](frmPropaty &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("txtName"))->setText(name);
        dialog.findChild<QPushButton *>(QStringLiteral("cmdForm_1"))->click();
    });
    QTreeWidget *list = window.lvwMember;
    const QPoint below(list->viewport()->width() / 2, list->viewport()->height() - 5);
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, below);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, below);
    if (!window.mnuOpList->isVisible())
        return 2;
    window.mnuOpList->close();
    window.mnuOpList->findChild<QAction *>(QStringLiteral("mnuOpListItem_1"))->trigger();
    frmPropaty::setTestDriver(nullptr);
    QStringList names;
    QTreeWidgetItem *root = nodeOf(window, keys::RootGroupKey);
    for (int child = 0; root && child < root->childCount(); ++child)
        names << root->child(child)->text(0);
    print(names.join(u'|'));
    return 0;
}

} // namespace step

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() >= 3 && arguments.at(1) == QStringLiteral("--step")) {
        installJapaneseFontSubstitutions();
        RecordingMessageService messages;
        WorkingFolder folder;
        const QString name = arguments.at(2);
        const QStringList rest = arguments.mid(3);
        if (name == QStringLiteral("watch-memo") && rest.size() == 3)
            return step::watchMemo(rest);
        if (name == QStringLiteral("create-group") && rest.size() == 2)
            return step::createGroup(rest);
        return 1;
    }
    ManagerJourneyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_manager_journeys.moc"
