// The viewer's memo save against a directory another program holds past
// the busy timeout, a file that may not be written, and a file deleted or
// replaced while the memo window shows its member: the message, the memo
// all old, the window open with the text typed, and the next save works.
#include "tests/manager/DatabaseLock.h"
#include "tests/reliability/FaultSupport.h"
#include "tests/viewer/ViewerFixture.h"

#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestFiles.h"
#include "viewer/windows/frmMemo.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace phone;

using faults::integrityOf;

namespace {

const QString SaveFailed = QStringLiteral("データの変更に失敗しました");

} // namespace

class ViewerFaultsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        fixViewerWorld();
        DirectoryStore::setBusyTimeoutMsForTesting(150);
    }

    void failedMemoSaveKeepsTheOldMemoAndTheTypedText_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("writer lock") << QStringLiteral("writer");
        QTest::newRow("exclusive lock") << QStringLiteral("exclusive");
        QTest::newRow("reader holding commits back") << QStringLiteral("reader");
        QTest::newRow("read-only file") << QStringLiteral("read-only");
        QTest::newRow("file deleted") << QStringLiteral("deleted");
        QTest::newRow("file replaced by text") << QStringLiteral("replaced");
    }
    void failedMemoSaveKeepsTheOldMemoAndTheTypedText()
    {
        QFETCH(QString, fault);
        TestDirectory directory;
        program().databasePath = directory.databasePath();
        const QDateTime written(QDate(2024, 1, 2), QTime(3, 4, 5));
        const int id = directory.addMember(memberWithMemo(0, QStringLiteral("山田"), QStringLiteral("1234"),
                                                          QStringLiteral("古いメモ"), written));
        const QString path = directory.databasePath();
        const QByteArray original = readBytes(path);
        RecordingMessageService messages;
        bool openAfterFault = false;
        QString textAfterFault;
        bool openAfterSave = true;
        frmMemo::setTestDriver([&](frmMemo &memo) {
            memo.txtMemo->setPlainText(QStringLiteral("新しいメモ"));
            {
                std::unique_ptr<DatabaseLock> lock;
                if (fault == QStringLiteral("writer"))
                    lock = std::make_unique<DatabaseLock>(path, DatabaseLock::Kind::Writer);
                else if (fault == QStringLiteral("exclusive"))
                    lock = std::make_unique<DatabaseLock>(path, DatabaseLock::Kind::Exclusive);
                else if (fault == QStringLiteral("reader"))
                    lock = std::make_unique<DatabaseLock>(path, DatabaseLock::Kind::Reader);
                else if (fault == QStringLiteral("read-only"))
                    QVERIFY(faults::makeReadOnly(path));
                else
                    QVERIFY(QFile::remove(path));
                if (fault == QStringLiteral("replaced"))
                    QVERIFY(writeFile(path, "not a database"));
                memo.cmdForm[0]->click();
                memo.cmdForm[1]->click();
            }
            openAfterFault = memo.isVisible();
            textAfterFault = memo.txtMemo->toPlainText();
            // The fault ends: the same window saves.
            if (fault == QStringLiteral("read-only"))
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            if (fault == QStringLiteral("deleted") || fault == QStringLiteral("replaced")) {
                QFile::remove(path);
                QVERIFY(writeFile(path, original));
            }
            QVERIFY(QFile::exists(path));
            QCOMPARE(integrityOf(path), QStringLiteral("ok"));
            const MemberRecord before = *DirectoryStore(path).findMember(id);
            QCOMPARE(before.memoText(), QStringLiteral("古いメモ"));
            QCOMPARE(before.dateWritingMemo, written);
            memo.cmdForm[1]->click();
            openAfterSave = memo.isVisible();
        });
        frmMemo memo;
        QCOMPARE(memo.SetMember(id), QStringLiteral(" %1").arg(id));
        memo.showModal();
        frmMemo::setTestDriver({});

        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.requests().at(0).text, SaveFailed);
        QCOMPARE(messages.requests().at(1).text, SaveFailed);
        QVERIFY(openAfterFault);
        QCOMPARE(textAfterFault, QStringLiteral("新しいメモ"));
        QVERIFY(!openAfterSave);
        const MemberRecord after = *DirectoryStore(path).findMember(id);
        QCOMPARE(after.memoText(), QStringLiteral("新しいメモ"));
        QCOMPARE(after.dateWritingMemo, FixedNow);
        program().databasePath.clear();
    }
};

int main(int argc, char *argv[])
{
    if (!faults::dropRootPrivileges())
        return 2;
    QApplication application(argc, argv);
    ViewerFaultsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_viewer_faults.moc"
