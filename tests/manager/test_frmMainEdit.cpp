#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "common/ui/JapaneseFonts.h"
#include "common/ui/frmSource.h"
#include "manager/undo/UndoHistory.h"
#include "manager/windows/frmMain.h"
#include "tests/manager/ManagerTestSupport.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestDirectory.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace vorla;

namespace {

// A department with a section and a member in each, as the tree and the
// list show them.
struct Department {
    TestDirectory directory;
    int general = directory.addGroup(0, QStringLiteral("総務部"), 1);
    int section = directory.addGroup(general, QStringLiteral("庶務課"), 1);
    int head = directory.addMember(general, QStringLiteral("部長"), QStringLiteral("1"), 1);
    int clerk = directory.addMember(section, QStringLiteral("係員"), QStringLiteral("2"), 1);
    int other = directory.addGroup(0, QStringLiteral("営業部"), 2);
    int reception = directory.addMember(0, QStringLiteral("受付"), QStringLiteral("3"), 1);
};

QAction *editItem(const frmMain &window, int index)
{
    return window.findChild<QAction *>(QStringLiteral("mnuEditItem_%1").arg(index));
}

QStringList editTexts(const frmMain &window)
{
    // As the menu shows them when it opens.
    emit window.findChild<QMenu *>(QStringLiteral("mnuEdit"))->aboutToShow();
    QStringList texts;
    for (int index : {0, 1})
        texts << editItem(window, index)->text()
                     + (editItem(window, index)->isEnabled() ? QString() : QStringLiteral(" (grey)"));
    return texts;
}

// Deletes the list's item with the key by the Delete key, answering yes.
void deleteListItem(frmMain &window, RecordingMessageService &messages, const QString &key)
{
    clickItem(window.lvwMember, window.lvwMember->item(key));
    messages.answerNext(MessageAnswer::Yes);
    QTest::keyClick(window.lvwMember, Qt::Key_Delete);
}

} // namespace

class FrmMainEditTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (testBackend() == TestBackend::Server && testServerLocation().isEmpty())
            QSKIP("no test server");
        installJapaneseFontSubstitutions();
        UndoHistory::setFolderForTesting(m_cache.path());
    }

    void deletedGroupComesBackWithCtrlZAndGoesAgainWithCtrlY()
    {
        WorkingFolder folder;
        Department d;
        RecordingMessageService messages;
        frmMain window(d.directory.databasePath());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QStringList tree = treeOutline(*window.tvwGroup);
        const QStringList list = listKeys(*window.lvwMember);
        QCOMPARE(editTexts(window),
                 QStringList({QStringLiteral("元に戻す(&U) (grey)"), QStringLiteral("やり直し(&R) (grey)")}));

        deleteListItem(window, messages, keys::groupKey(d.general));
        QVERIFY(!DirectoryStore(d.directory.databasePath()).findMember(d.clerk));
        QVERIFY(!window.hasNode(keys::groupKey(d.section)));
        QCOMPARE(editTexts(window),
                 QStringList({QStringLiteral("元に戻す(&U): 削除 総務部"), QStringLiteral("やり直し(&R) (grey)")}));

        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(treeOutline(*window.tvwGroup), tree);
        QCOMPARE(listKeys(*window.lvwMember), list);
        QCOMPARE(window.selectedNodeKey(), keys::RootGroupKey);
        QCOMPARE(DirectoryStore(d.directory.databasePath()).findMember(d.clerk)->name, QStringLiteral("係員"));
        QCOMPARE(editTexts(window),
                 QStringList({QStringLiteral("元に戻す(&U) (grey)"), QStringLiteral("やり直し(&R): 削除 総務部")}));

        QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(!window.hasNode(keys::groupKey(d.general)));
        QCOMPARE(listKeys(*window.lvwMember), QStringList({keys::memberKey(d.reception), keys::groupKey(d.other)}));
        QVERIFY(!DirectoryStore(d.directory.databasePath()).findGroup(d.section));
        QCOMPARE(editTexts(window),
                 QStringList({QStringLiteral("元に戻す(&U): 削除 総務部"), QStringLiteral("やり直し(&R) (grey)")}));
        // Ctrl+Shift+Z does it again too.
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!window.hasNode(keys::groupKey(d.general)));
        QCOMPARE(messages.count(), 1);
    }

    void changeElsewhereIsRefusedWithTheWarning_data()
    {
        QTest::addColumn<bool>("redo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("undo") << false << QStringLiteral("他の場所で変更されたため、元に戻せません。")
                              << QStringLiteral("元に戻す");
        QTest::newRow("redo") << true << QStringLiteral("他の場所で変更されたため、やり直せません。")
                              << QStringLiteral("やり直し");
    }
    void changeElsewhereIsRefusedWithTheWarning()
    {
        QFETCH(bool, redo);
        QFETCH(QString, text);
        QFETCH(QString, title);
        WorkingFolder folder;
        Department d;
        RecordingMessageService messages;
        frmMain window(d.directory.databasePath());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        deleteListItem(window, messages, keys::memberKey(d.reception));
        if (redo) {
            editItem(window, 0)->trigger();
            // Another manager renames the member that came back.
            DirectoryStore(d.directory.databasePath()).setName(RowKind::Member, d.reception, QStringLiteral("新部長"));
        } else {
            // Another program writes a row under the deleted member's ID.
            d.directory.execute(
                QStringLiteral("INSERT INTO tblMember (ID, ParentID, Name) VALUES (%1, 0, '別人')").arg(d.reception));
        }
        const auto stored = [&] { return DirectoryStore(d.directory.databasePath()).findMember(d.reception)->name; };
        const QString before = stored();
        messages.clear();
        editItem(window, redo ? 1 : 0)->trigger();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, text);
        QCOMPARE(messages.last().title, title);
        QCOMPARE(messages.last().buttons, MessageButtons::Ok);
        QCOMPARE(messages.last().icon, MessageIcon::Warning);
        QCOMPARE(stored(), before);
        QCOMPARE(editTexts(window),
                 QStringList({QStringLiteral("元に戻す(&U) (grey)"), QStringLiteral("やり直し(&R) (grey)")}));
    }

    void editItemsAreGreyedWhileADialogIsOpen()
    {
        WorkingFolder folder;
        Department d;
        RecordingMessageService messages;
        frmMain window(d.directory.databasePath());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        deleteListItem(window, messages, keys::memberKey(d.reception));
        QVERIFY(editItem(window, 0)->isEnabled());
        auto *dialog = new QDialog(&window);
        dialog->show();
        QCOMPARE(editTexts(window), QStringList({QStringLiteral("元に戻す(&U): 削除 受付 (grey)"),
                                                 QStringLiteral("やり直し(&R) (grey)")}));
        // Its shortcut does nothing meanwhile.
        editItem(window, 0)->trigger();
        QVERIFY(!DirectoryStore(d.directory.databasePath()).findMember(d.reception));
        dialog->close();
        QCOMPARE(editTexts(window),
                 QStringList({QStringLiteral("元に戻す(&U): 削除 受付"), QStringLiteral("やり直し(&R) (grey)")}));
        delete dialog;
    }

    void ctrlZAndCtrlYInTheRenameEditorEditItsTextAlone()
    {
        // While a name is edited in place, the keys are the editor's: its
        // own undo and redo win, and no directory step moves.
        WorkingFolder folder;
        Department d;
        RecordingMessageService messages;
        frmMain window(d.directory.databasePath());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        deleteListItem(window, messages, keys::memberKey(d.reception));
        deleteListItem(window, messages, keys::groupKey(d.general));
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window.undoHistory()->stack().index(), 1);

        QTreeWidgetItem *node = window.tvwGroup->node(keys::groupKey(d.other));
        QVERIFY(node);
        window.tvwGroup->setCurrentItem(node, 0);
        QTest::keyClick(window.tvwGroup, Qt::Key_F2);
        QPointer<QLineEdit> editor = window.tvwGroup->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        QTRY_VERIFY(editor->hasFocus());
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("abc"));
        QCOMPARE(editor->text(), QStringLiteral("abc"));
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->text(), QStringLiteral("営業部"));
        QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(editor->text(), QStringLiteral("abc"));
        QCOMPARE(window.undoHistory()->stack().index(), 1);
        QVERIFY(DirectoryStore(d.directory.databasePath()).findGroup(d.section));
        QVERIFY(!DirectoryStore(d.directory.databasePath()).findMember(d.reception));
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!editor);
        QCOMPARE(window.undoHistory()->stack().index(), 1);
    }

    void stepsEndWhenAnotherDirectoryIsOpened()
    {
        WorkingFolder folder;
        Department d;
        RecordingMessageService messages;
        frmMain window(d.directory.databasePath());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        deleteListItem(window, messages, keys::memberKey(d.reception));
        const QString undoFile = window.undoHistory()->undoFilePath();
        QVERIFY(QFileInfo::exists(undoFile));
        Department another;
        frmSource::setTestDriver([&](frmSource &chooser) {
            chooser.txtSource->setText(another.directory.databasePath());
            chooser.cmdForm[0]->click();
        });
        window.findChild<QAction *>(QStringLiteral("mnuFileItem_0"))->trigger();
        frmSource::setTestDriver({});
        QCOMPARE(program().databasePath, another.directory.databasePath());
        QVERIFY(!QFileInfo::exists(undoFile));
        QCOMPARE(editTexts(window),
                 QStringList({QStringLiteral("元に戻す(&U) (grey)"), QStringLiteral("やり直し(&R) (grey)")}));
    }

private:
    QTemporaryDir m_cache;
};

QTEST_MAIN(FrmMainEditTest)
#include "test_frmMainEdit.moc"
