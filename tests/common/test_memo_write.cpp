#include "common/core/DirectoryStore.h"
#include "common/core/MemoWrite.h"
#include "tests/support/TestDirectory.h"

#include <QTest>

namespace {

const QDateTime Morning(QDate(2026, 12, 24), QTime(9, 0, 0));
const QDateTime Noon(QDate(2026, 12, 24), QTime(12, 0, 0));

} // namespace

class MemoWrite : public QObject {
    Q_OBJECT

private slots:
    void memoIsWrittenOnlyOverItsBaseline()
    {
        TestDirectory directory;
        const int id = directory.addMember(0, QStringLiteral("田中"));
        DirectoryStore store(directory.databasePath());
        MemoBaseline baseline = MemoBaseline::of(*store.findMember(id));

        MemoWriteResult first = writeMemoIfUnchanged(store, id, baseline, QStringLiteral("一"), Morning);
        QCOMPARE(first.outcome, MemoWriteOutcome::Written);
        QCOMPARE(first.stored, (MemoBaseline{QStringLiteral("一"), Morning}));

        // A second window still holding the first baseline finds the change
        // and writes nothing.
        MemoWriteResult stale = writeMemoIfUnchanged(store, id, baseline, QStringLiteral("二"), Noon);
        QCOMPARE(stale.outcome, MemoWriteOutcome::ChangedElsewhere);
        QCOMPARE(stale.stored, first.stored);
        QCOMPARE(store.findMember(id)->memoText(), QStringLiteral("一"));

        QCOMPARE(writeMemoIfUnchanged(store, id + 1, baseline, QStringLiteral("三"), Noon).outcome,
                 MemoWriteOutcome::MemberGone);
    }

    void aMemoIsComparedWithTheTextAsStored()
    {
        TestDirectory directory;
        const int id = directory.addMember(0, QStringLiteral("田中"));
        // Another program left no memo and its date in another form.
        directory.execute(
            QStringLiteral("UPDATE tblMember SET Memo = NULL, DateWritingMemo = '2026-12-24 09:00:00' WHERE ID = %1")
                .arg(id));
        DirectoryStore store(directory.databasePath());
        const std::optional<DirectoryStore::StoredMemo> stored = store.storedMemo(id);
        QVERIFY(stored);
        QCOMPARE(*stored, (DirectoryStore::StoredMemo{std::nullopt, QStringLiteral("2026-12-24 09:00:00")}));
        QVERIFY(!store.setMemoIfStored(id, {QStringLiteral(""), QStringLiteral("2026-12-24T09:00:00")},
                                       QStringLiteral("x"), Noon));
        QVERIFY(!store.storedMemo(id)->memo);
        QVERIFY(store.setMemoIfStored(id, *stored, QStringLiteral("x"), Noon));
        QCOMPARE(*store.storedMemo(id),
                 (DirectoryStore::StoredMemo{QStringLiteral("x"), QStringLiteral("2026-12-24T12:00:00")}));
        QVERIFY(!store.storedMemo(id + 1));

        // The window's baseline reads the same memo and date: it is written
        // over, with no question.
        directory.execute(
            QStringLiteral("UPDATE tblMember SET Memo = NULL, DateWritingMemo = '2026-12-24 09:00:00' WHERE ID = %1")
                .arg(id));
        const MemoBaseline baseline = MemoBaseline::of(*store.findMember(id));
        QCOMPARE(baseline, (MemoBaseline{QString(), Morning}));
        const MemoWriteResult result = writeMemoIfUnchanged(store, id, baseline, QStringLiteral("二"), Noon);
        QCOMPARE(result.outcome, MemoWriteOutcome::Written);
        QCOMPARE(result.stored, (MemoBaseline{QStringLiteral("二"), Noon}));
    }

    void onlyTheDateChangingIsAConflictToo()
    {
        TestDirectory directory;
        const int id = directory.addMember(0, QStringLiteral("田中"));
        DirectoryStore store(directory.databasePath());
        const MemoBaseline baseline = MemoBaseline::of(*store.findMember(id));
        QVERIFY(store.setMemo(id, QString(), Morning));
        QCOMPARE(writeMemoIfUnchanged(store, id, baseline, QStringLiteral("x"), Noon).outcome,
                 MemoWriteOutcome::ChangedElsewhere);
    }

    void askingAgainWhenTheMemoChangesOnceMore()
    {
        TestDirectory directory;
        const int id = directory.addMember(0, QStringLiteral("田中"));
        DirectoryStore store(directory.databasePath());
        MemoBaseline baseline = MemoBaseline::of(*store.findMember(id));
        QVERIFY(store.setMemo(id, QStringLiteral("他"), Morning));

        int questions = 0;
        const auto answerYesAfterAnotherChange = [&] {
            ++questions;
            // The other program writes again while the first question waits.
            if (questions == 1)
                store.setMemo(id, QStringLiteral("他2"), Morning.addSecs(1));
            return true;
        };
        const MemoWriteResult result = writeMemoAsking(store, id, baseline, QStringLiteral("私"), Noon,
                                                       answerYesAfterAnotherChange);
        QCOMPARE(questions, 2);
        QCOMPARE(result.outcome, MemoWriteOutcome::Written);
        QCOMPARE(store.findMember(id)->memoText(), QStringLiteral("私"));
        QCOMPARE(baseline, (MemoBaseline{QStringLiteral("私"), Noon}));

        // Declining writes nothing and keeps the baseline.
        QVERIFY(store.setMemo(id, QStringLiteral("他3"), Morning));
        const MemoBaseline before = baseline;
        QCOMPARE(writeMemoAsking(store, id, baseline, QStringLiteral("私2"), Noon, [] { return false; }).outcome,
                 MemoWriteOutcome::ChangedElsewhere);
        QCOMPARE(store.findMember(id)->memoText(), QStringLiteral("他3"));
        QCOMPARE(baseline, before);
    }
};

QTEST_GUILESS_MAIN(MemoWrite)
#include "test_memo_write.moc"
