// The member list of the manager's main window: its fill, double-click,
// pop-up menu and drop highlight.
#include "tests/manager/ManagerTestSupport.h"

#include "common/core/DirectoryStore.h"
#include "common/ui/JapaneseFonts.h"
#include "common/core/Keys.h"
#include "manager/windows/ScreenReaderTexts.h"
#include "manager/windows/MemberImages.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestDirectory.h"
#include "manager/windows/frmPropaty.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <utility>

using namespace vorla;

using namespace frmMainTexts;

namespace {

// A group and a member that the store gave the same ID, both in the root,
// shown in a main window.
struct SameIdWindow {
    WorkingFolder folder;
    TestDirectory directory;
    int group = directory.addGroup(0, QStringLiteral("G"));
    int member = directory.addMember(0, QStringLiteral("M"));
    RecordingMessageService messages;
    frmMain window{directory.databasePath()};
};

} // namespace

class FrmMainListTest : public QObject {
    Q_OBJECT

private:
    static void show(frmMain &window)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    static QAction *opListItem(const frmMain &window, const QString &name)
    {
        return window.mnuOpList->findChild<QAction *>(name);
    }
    static void rightClickList(frmMain &window)
    {
        QTreeWidget *list = window.lvwMember;
        const QPoint at = list->topLevelItemCount() > 0 ? visiblePointOf(list, list->topLevelItem(0)) : QPoint(20, 20);
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
    }
    // The ways to the list's pop-up menu: the right button on the first
    // item, or a key with the first item current.
    static void addMenuGestures()
    {
        QTest::addColumn<int>("gesture");
        QTest::newRow("right button") << int(RightButton);
        QTest::newRow("Menu key") << int(MenuKey);
        QTest::newRow("Shift+F10") << int(ShiftF10);
    }
    enum MenuGesture { RightButton, MenuKey, ShiftF10 };
    static void openListMenu(frmMain &window, int gesture)
    {
        QTreeWidget *list = window.lvwMember;
        if (gesture == RightButton) {
            rightClickList(window);
            return;
        }
        list->setFocus();
        if (list->topLevelItemCount() > 0)
            list->setCurrentItem(list->topLevelItem(0));
        if (gesture == MenuKey)
            QTest::keyClick(list, Qt::Key_Menu);
        else
            QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    }

private Q_SLOTS:
    void initTestCase() { installJapaneseFontSubstitutions(); }

    void listShowsMembersThenGroupsEachBySortNumber()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("総務部"));
        const int subLate = directory.addGroup(group, QStringLiteral("庶務課"), 0);
        MemberRecord late;
        late.parentId = group;
        late.name = QStringLiteral("鈴木");
        late.phoneNumber = QStringLiteral("2002");
        late.memo = QStringLiteral("午後のみ");
        late.sortNumber = 7;
        const int lateId = directory.addMember(late);
        MemberRecord early = late;
        early.name = QStringLiteral("佐藤");
        early.phoneNumber = QStringLiteral("2001");
        early.memo = std::nullopt;
        early.sortNumber = 3;
        const int earlyId = directory.addMember(early);
        RecordingMessageService messages;
        frmMain window(directory.databasePath());

        window.CreateMemberList(group);
        QCOMPARE(window.lvwParentID(), group);
        QCOMPARE(listKeys(*window.lvwMember),
                 QStringList({keys::memberKey(earlyId), keys::memberKey(lateId), keys::groupKey(subLate)}));
        const auto row = [&](int index) {
            const QTreeWidgetItem *item = window.lvwMember->topLevelItem(index);
            return QStringList({item->text(0), item->text(1), item->text(2), item->text(3)});
        };
        QCOMPARE(row(0), QStringList({QStringLiteral("佐藤"), KindMember, QStringLiteral("2001"), QString()}));
        QCOMPARE(row(1),
                 QStringList({QStringLiteral("鈴木"), KindMember, QStringLiteral("2002"), QStringLiteral("午後のみ")}));
        QCOMPARE(row(2), QStringList({QStringLiteral("庶務課"), KindGroup, QString(), QString()}));
        const QIcon memberIcon = window.imgMember.icon(MemberImages::Member);
        const QIcon groupIcon = window.imgMember.icon(MemberImages::CloseGroup);
        QCOMPARE(window.lvwMember->topLevelItem(0)->icon(0).cacheKey(), memberIcon.cacheKey());
        QCOMPARE(window.lvwMember->topLevelItem(2)->icon(0).cacheKey(), groupIcon.cacheKey());
        // A screen reader is told what each picture shows, and of a memo.
        const auto picture = [&](int index) {
            return window.lvwMember->topLevelItem(index)->data(0, Qt::AccessibleDescriptionRole).toString();
        };
        QCOMPARE(picture(0), screenReaderTexts::MemberPicture);
        QCOMPARE(picture(1), screenReaderTexts::MemberPicture + u' ' + screenReaderTexts::WithMemo);
        QCOMPARE(picture(2), screenReaderTexts::GroupPicture);
    }

    void memoOfSeveralLinesKeepsTheRowsOneLineHigh()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int severalLines = directory.addGroup(0, QStringLiteral("A"));
        const int oneLine = directory.addGroup(0, QStringLiteral("B"));
        const QString memo = QStringLiteral("一行目\r\n二行目\r\n三行目");
        MemberRecord member;
        member.parentId = severalLines;
        member.name = QStringLiteral("佐藤");
        member.memo = memo;
        directory.addMember(member);
        member.memo = QStringLiteral("一行目");
        directory.addMember(member);
        member.parentId = oneLine;
        directory.addMember(member);
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        show(window);
        QTreeWidget *list = window.lvwMember;

        window.CreateMemberList(oneLine);
        const int lineHeight = list->visualItemRect(list->topLevelItem(0)).height();
        window.CreateMemberList(severalLines);
        QCOMPARE(list->visualItemRect(list->topLevelItem(0)).height(), lineHeight);
        QCOMPARE(list->visualItemRect(list->topLevelItem(1)).height(), lineHeight);
        QCOMPARE(list->topLevelItem(0)->text(3), memo);
    }

    void groupAndMemberWithTheSameIdStandSideBySide()
    {
        SameIdWindow fixture;
        QCOMPARE(fixture.group, fixture.member);
        const frmMain &window = fixture.window;
        QCOMPARE(listKeys(*window.lvwMember),
                 QStringList({keys::memberKey(fixture.member), keys::groupKey(fixture.group)}));
        QCOMPARE(window.listItems().size(), 2);
        QCOMPARE(window.listItems().at(1).text, QStringLiteral("G"));
    }

    void itemsAndNodesAreFoundByTheirExactKey()
    {
        SameIdWindow fixture;
        QCOMPARE(fixture.group, fixture.member);
        const int group = fixture.group;
        frmMain &window = fixture.window;
        MemberListWidget *list = window.lvwMember;
        QCOMPARE(list->item(keys::memberKey(fixture.member))->text(0), QStringLiteral("M"));
        QCOMPARE(list->item(keys::groupKey(group))->text(0), QStringLiteral("G"));
        QCOMPARE(window.tvwGroup->node(keys::groupKey(group))->text(0), QStringLiteral("G"));
        for (const QString &key : {QStringLiteral("0%1G").arg(group), QStringLiteral("%1").arg(group),
                                   QStringLiteral("G"), QString(), QStringLiteral("%1X").arg(group)}) {
            QVERIFY2(!list->item(key), qPrintable(key));
            QVERIFY2(!window.tvwGroup->node(key), qPrintable(key));
        }
    }

    void failedFillKeepsItsPartAndThePreviousGroup()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int shown = directory.addGroup(0, QStringLiteral("表示中"));
        const int broken = directory.addGroup(0, QStringLiteral("壊れ"));
        directory.addGroup(broken, QStringLiteral("子"));
        const int member = directory.addMember(broken, QStringLiteral("山田"));
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        window.CreateMemberList(shown);
        QCOMPARE(window.lvwParentID(), shown);

        // Reading the subgroups of the broken group now fails half-way.
        directory.execute(QStringLiteral("ALTER TABLE tblGroup RENAME TO tblGroupRows"));
        directory.execute(
            QStringLiteral(
                "CREATE VIEW tblGroup AS SELECT ID, ParentID, PersonalID, Name, PhoneNumber, FaxNumber, "
                "CASE WHEN ParentID=%1 THEN abs(-9223372036854775807 - 1) ELSE SortNumber END AS SortNumber, "
                "MemberSort FROM tblGroupRows")
                .arg(broken));
        window.CreateMemberList(broken);
        QCOMPARE(listKeys(*window.lvwMember), QStringList({keys::memberKey(member)}));
        QCOMPARE(window.lvwParentID(), shown);
        QCOMPARE(messages.count(), 0);
    }

    void failedFillAfterANodeClickTakesTheTreeBackToTheListedGroup()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int shown = directory.addGroup(0, QStringLiteral("表示中"), 1);
        const int other = directory.addGroup(0, QStringLiteral("他"), 2);
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        show(window);
        clickItem(window.tvwGroup, nodeOf(window, keys::groupKey(shown)));
        QCOMPARE(window.lvwParentID(), shown);

        QVERIFY(QFile::remove(directory.databasePath()));
        clickItem(window.tvwGroup, nodeOf(window, keys::groupKey(other)));
        QCOMPARE(window.lvwParentID(), shown);
        QCOMPARE(window.tvwGroup->currentItem(), nodeOf(window, keys::groupKey(shown)));
        QVERIFY(nodeOf(window, keys::groupKey(shown))->isSelected());
        QCOMPARE(window.windowTitle(), expectedCaption(QStringLiteral("ﾏｲﾌﾞｯｸ\\表示中")));
        QCOMPARE(messages.count(), 0);
    }

    void fillOfAFileThatNoLongerOpensEmptiesTheListAndKeepsThePreviousGroup()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int shown = directory.addGroup(0, QStringLiteral("表示中"));
        directory.addMember(shown, QStringLiteral("山田"));
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        window.CreateMemberList(shown);
        QCOMPARE(window.lvwMember->topLevelItemCount(), 1);

        QVERIFY(QFile::remove(directory.databasePath()));
        window.CreateMemberList(keys::RootGroupID);
        QCOMPARE(window.lvwMember->topLevelItemCount(), 0);
        QCOMPARE(window.lvwParentID(), shown);
        QCOMPARE(messages.count(), 0);
    }

    // Enter on the current item does what a double click on it does.
    static void addOpenGestures()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("double click") << false;
        QTest::newRow("Enter") << true;
    }
    static void openListItem(frmMain &window, QTreeWidgetItem *item, bool byEnter)
    {
        if (!byEnter) {
            doubleClickItem(window.lvwMember, item);
            return;
        }
        clickItem(window.lvwMember, item);
        QTest::keyClick(window.lvwMember, Qt::Key_Return);
    }

    void doubleClickOnSubgroupOpensItInTreeAndList_data() { addOpenGestures(); }
    void doubleClickOnSubgroupOpensItInTreeAndList()
    {
        QFETCH(bool, byEnter);
        WorkingFolder folder;
        TestDirectory directory;
        const int general = directory.addGroup(0, QStringLiteral("総務部"));
        const int personnel = directory.addGroup(general, QStringLiteral("人事課"));
        directory.addGroup(personnel, QStringLiteral("採用係"));
        const int member = directory.addMember(personnel, QStringLiteral("山田"));
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        show(window);
        clickItem(window.tvwGroup, nodeOf(window, keys::groupKey(general)));
        QTreeWidgetItem *listed = window.lvwMember->item(keys::groupKey(personnel));
        QVERIFY(listed);
        openListItem(window, listed, byEnter);

        QCOMPARE(window.lvwParentID(), personnel);
        QCOMPARE(window.lvwMember->topLevelItem(0)->data(0, Qt::UserRole).toString(), keys::memberKey(member));
        QTreeWidgetItem *node = nodeOf(window, keys::groupKey(personnel));
        QCOMPARE(window.tvwGroup->currentItem(), node);
        QVERIFY(node->isExpanded());
        // Never clicked in the tree: selected, it still shows its image.
        QVERIFY(showsImage(window, node, MemberImages::CloseGroup));
        QCOMPARE(node->data(0, GroupTreeWidget::ExpandedImageRole).toString(), MemberImages::OpenGroup);
        QCOMPARE(nodeOf(window, keys::groupKey(general))->data(0, GroupTreeWidget::ExpandedImageRole).toString(),
                 MemberImages::CloseGroup);
        QCOMPARE(window.windowTitle(), expectedCaption(QStringLiteral("ﾏｲﾌﾞｯｸ\\総務部\\人事課")));
    }

    void doubleClickOnMemberShowsItsProperties_data() { addOpenGestures(); }
    void doubleClickOnMemberShowsItsProperties()
    {
        QFETCH(bool, byEnter);
        WorkingFolder folder;
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("総務部"));
        directory.addMember(group, QStringLiteral("佐藤"), QString(), 1);
        const int member = directory.addMember(group, QStringLiteral("山田"), QString(), 2);
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        show(window);
        clickItem(window.tvwGroup, nodeOf(window, keys::groupKey(group)));
        QList<std::pair<int, int>> shown; // the dialog's kind and record
        frmPropaty::setTestDriver([&shown](frmPropaty &dialog) {
            shown.append({dialog.PropatyType, dialog.lngID});
            dialog.reject();
        });
        openListItem(window, window.lvwMember->topLevelItem(1), byEnter);
        frmPropaty::setTestDriver(nullptr);
        QCOMPARE(shown, (QList<std::pair<int, int>>{{frmPropaty::ExistingMember, member}}));
        QCOMPARE(window.lvwParentID(), group);
        QCOMPARE(window.selectedNodeKey(), keys::groupKey(group));
        QCOMPARE(window.windowTitle(), expectedCaption(QStringLiteral("ﾏｲﾌﾞｯｸ\\総務部")));
    }

    void listMenuWithoutDatabaseShowsTheMessageAndNoMenu_data() { addMenuGestures(); }
    void listMenuWithoutDatabaseShowsTheMessageAndNoMenu()
    {
        QFETCH(int, gesture);
        WorkingFolder folder;
        RecordingMessageService messages;
        frmMain window{QString()};
        show(window);
        openListMenu(window, gesture);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽが開かれていません"));
        QCOMPARE(messages.last().title, ApplicationTitle);
        QCOMPARE(messages.last().buttons, MessageButtons::Ok);
        QCOMPARE(messages.last().icon, MessageIcon::None);
        QVERIFY(!window.mnuOpList->isVisible());
    }

    void listMenuShowsItsItems_data()
    {
        QTest::addColumn<int>("gesture");
        QTest::addColumn<bool>("withItems");
        for (const auto &[name, gesture] : {std::pair{"right button", RightButton}, std::pair{"Menu key", MenuKey},
                                            std::pair{"Shift+F10", ShiftF10}}) {
            QTest::addRow("%s, empty group", name) << int(gesture) << false;
            QTest::addRow("%s, group with a member", name) << int(gesture) << true;
        }
    }
    void listMenuShowsItsItems()
    {
        QFETCH(int, gesture);
        QFETCH(bool, withItems);
        WorkingFolder folder;
        TestDirectory directory;
        if (withItems)
            directory.addMember(0, QStringLiteral("山田"));
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        show(window);
        openListMenu(window, gesture);
        QVERIFY(window.mnuOpList->isVisible());
        // A key opens it on the current item, or at the list's corner.
        if (gesture != RightButton) {
            QWidget *viewport = window.lvwMember->viewport();
            const QRect place = withItems ? window.lvwMember->visualItemRect(window.lvwMember->topLevelItem(0))
                                          : QRect(0, 0, 1, 1);
            const QRect onScreen(viewport->mapToGlobal(place.topLeft()), place.size());
            QVERIFY2(onScreen.contains(window.mnuOpList->pos()),
                     qPrintable(QStringLiteral("menu at %1,%2").arg(window.mnuOpList->x()).arg(window.mnuOpList->y())));
        }
        QCOMPARE(messages.count(), 0);
        QCOMPARE(opListItem(window, QStringLiteral("mnuOpListItem_30"))->isEnabled(), withItems);
        window.mnuOpList->close();

        QStringList shown;
        for (QAction *action : window.mnuOpList->actions())
            shown << QStringLiteral("%1%2%3").arg(action->objectName(), action->isVisible() ? "" : " hidden",
                                                  action->isSeparator() ? " separator" : "");
        QCOMPARE(shown,
                 QStringList({"mnuOpListItem_0", "mnuOpListItem_1", "mnuOpListItem_10", "mnuOpListItem_11 hidden",
                              "mnuOpListItem_19 hidden separator", "mnuOpListItem_20", "mnuOpListItem_30"}));
        const auto caption = [&](const char *name) { return opListItem(window, QLatin1String(name))->text(); };
        QCOMPARE(window.mnuOpList->title(), QStringLiteral("ﾘｽﾄ操作"));
        QCOMPARE(caption("mnuOpListItem_0"), QStringLiteral("ﾒﾝﾊﾞｰ作成(&M)"));
        QCOMPARE(caption("mnuOpListItem_1"), QStringLiteral("ｸﾞﾙｰﾌﾟ作成(&G)"));
        QCOMPARE(caption("mnuOpListItem_10"), QStringLiteral("並べ替え"));
        QCOMPARE(caption("mnuOpListItem_11"), QStringLiteral("ｸﾞﾙｰﾌﾟへ移動"));
        QCOMPARE(caption("mnuOpListItem_20"), QStringLiteral("削除(&D)"));
        QCOMPARE(caption("mnuOpListItem_30"), QStringLiteral("ﾌﾟﾛﾊﾟﾃｨ(&R)"));
        QMenu *sort = opListItem(window, QStringLiteral("mnuOpListItem_10"))->menu();
        QVERIFY(sort);
        QCOMPARE(sort->actions().size(), 2);
        QCOMPARE(sort->actions().at(0)->objectName(), QStringLiteral("mnuSubSort_0"));
        QCOMPARE(sort->actions().at(0)->text(), QStringLiteral("ﾒﾝﾊﾞｰ並べ替え"));
        QCOMPARE(sort->actions().at(1)->text(), QStringLiteral("ｸﾞﾙｰﾌﾟ並べ替え"));
        // Never on the menu bar.
        for (QAction *top : window.menuBar()->actions())
            QVERIFY(top->menu() != window.mnuOpList);
    }

    void deleteKeyRunsTheMenusDelete_data()
    {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::newRow("yes") << MessageAnswer::Yes;
        QTest::newRow("no") << MessageAnswer::No;
    }
    void deleteKeyRunsTheMenusDelete()
    {
        QFETCH(MessageAnswer, answer);
        WorkingFolder folder;
        TestDirectory directory;
        const int kept = directory.addMember(0, QStringLiteral("佐藤"), QString(), 1);
        const int chosen = directory.addMember(0, QStringLiteral("山田"), QString(), 2);
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        show(window);
        clickItem(window.lvwMember, window.lvwMember->item(keys::memberKey(chosen)));
        messages.answerNext(answer);
        QTest::keyClick(window.lvwMember, Qt::Key_Delete);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, QStringLiteral("メンバー削除確認"));
        QVERIFY(messages.last().text.startsWith(QStringLiteral("メンバー 山田 を削除します。")));
        const QStringList left = answer == MessageAnswer::Yes
                                     ? QStringList{keys::memberKey(kept)}
                                     : QStringList{keys::memberKey(kept), keys::memberKey(chosen)};
        QCOMPARE(listKeys(*window.lvwMember), left);
        QCOMPARE(DirectoryStore(directory.databasePath()).findMember(chosen).has_value(), answer == MessageAnswer::No);
    }

    void dropHighlightClearsOnKeysAndMouseRelease_data()
    {
        QTest::addColumn<int>("event");
        QTest::newRow("key pressed") << int(QEvent::KeyPress);
        QTest::newRow("key released") << int(QEvent::KeyRelease);
        QTest::newRow("mouse released") << int(QEvent::MouseButtonRelease);
    }
    void dropHighlightClearsOnKeysAndMouseRelease()
    {
        QFETCH(int, event);
        WorkingFolder folder;
        TestDirectory directory;
        directory.addMember(0, QStringLiteral("山田"));
        directory.addGroup(0, QStringLiteral("総務部"));
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        show(window);
        MemberListWidget *list = window.lvwMember;
        QTreeWidgetItem *target = list->topLevelItem(1);
        list->setDropHighlight(target);
        QCOMPARE(list->dropHighlight(), target);
        QVERIFY(target->data(0, Qt::BackgroundRole).isValid());
        if (event == QEvent::KeyPress)
            QTest::keyPress(list, Qt::Key_Shift);
        else if (event == QEvent::KeyRelease)
            QTest::keyRelease(list, Qt::Key_Shift);
        else
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(list->dropHighlight(), nullptr);
        QVERIFY(!target->data(0, Qt::BackgroundRole).isValid());
    }

    void commandsSeeTheListAsItIs()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int first = directory.addMember(0, QStringLiteral("A"), QString(), 1);
        const int second = directory.addMember(0, QStringLiteral("B"), QString(), 2);
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        QCOMPARE(window.selectedListKey(), QString());
        window.selectListItem(keys::memberKey(second));
        QCOMPARE(window.selectedListKey(), keys::memberKey(second));
        window.selectListItem(keys::memberKey(first));
        const QList<ListItemInfo> items = window.listItems();
        QCOMPARE(items.size(), 2);
        QVERIFY(items.at(0).selected && items.at(1).selected);
        QCOMPARE(window.selectedListKey(), keys::memberKey(first));
    }
};

QTEST_MAIN(FrmMainListTest)
#include "test_frmMainList.moc"
