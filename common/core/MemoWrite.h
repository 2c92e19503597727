#pragma once

#include "common/core/Records.h"

#include <QDateTime>
#include <QString>

class DirectoryStore;

// A memo as a window last read or wrote it: the baseline against which a
// later write finds out whether someone else changed the memo meanwhile.
struct MemoBaseline {
    QString memo;
    QDateTime written; // invalid when never written

    static MemoBaseline of(const MemberRecord &member) { return {member.memoText(), member.dateWritingMemo}; }
    bool operator==(const MemoBaseline &) const = default;
};

enum class MemoWriteOutcome { Written, ChangedElsewhere, MemberGone };

struct MemoWriteResult {
    MemoWriteOutcome outcome = MemoWriteOutcome::MemberGone;
    // What is stored now: the new baseline after a write, or the other
    // writer's memo when it changed elsewhere.
    MemoBaseline stored;
};

// Writes the memo only while the stored memo and its date are still the
// baseline, comparing and writing in one transaction; the transaction is over
// when this returns, so no lock is held while the user is asked what to do.
MemoWriteResult writeMemoIfUnchanged(DirectoryStore &store, int memberId, const MemoBaseline &baseline,
                                     const QString &memo, const QDateTime &written);

// Asks whether to write over a memo that changed after the window read it;
// true for yes. いいえ is the default button.
bool askOverwriteChangedMemo();

// Writes the memo, asking askOverwrite each time the stored memo turned out
// changed since the baseline. True when written; baseline becomes what was
// written. False when the member is gone or the user declined.
template <typename AskOverwrite>
MemoWriteResult writeMemoAsking(DirectoryStore &store, int memberId, MemoBaseline &baseline, const QString &memo,
                                const QDateTime &written, AskOverwrite askOverwrite)
{
    for (;;) {
        const MemoWriteResult result = writeMemoIfUnchanged(store, memberId, baseline, memo, written);
        if (result.outcome != MemoWriteOutcome::ChangedElsewhere) {
            if (result.outcome == MemoWriteOutcome::Written)
                baseline = result.stored;
            return result;
        }
        if (!askOverwrite())
            return result;
        // Overwrite what was there when the user said yes, and no later change.
        baseline = result.stored;
    }
}
