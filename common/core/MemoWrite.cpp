#include "common/core/MemoWrite.h"

#include "common/core/CoreTexts.h"
#include "common/core/DirectoryStore.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"

namespace {

MemoBaseline baselineOf(const DirectoryStore::StoredMemo &stored)
{
    return {stored.memo.value_or(QString()), dateFromStored(stored.date ? QVariant(*stored.date) : QVariant())};
}

// On a server a memo save takes no writers' turn: the stored memo is read
// as it stands, and the write is one conditional statement over exactly
// that, so a change that comes between makes it write nothing and the read
// is made again.
MemoWriteResult writeMemoOnServer(DirectoryStore &store, int memberId, const MemoBaseline &baseline,
                                  const QString &memo, const QDateTime &written)
{
    constexpr int Attempts = 3;
    MemoBaseline stored;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        const std::optional<DirectoryStore::StoredMemo> current = store.storedMemo(memberId);
        if (!current)
            return {MemoWriteOutcome::MemberGone, {}};
        stored = baselineOf(*current);
        if (stored != baseline)
            return {MemoWriteOutcome::ChangedElsewhere, stored};
        if (store.setMemoIfStored(memberId, *current, memo, written))
            return {MemoWriteOutcome::Written,
                    baselineOf({memo.isNull() ? QStringLiteral("") : memo, storedDateText(written)})};
    }
    // Changed each time between the read and the write: asked as a change.
    return {MemoWriteOutcome::ChangedElsewhere, stored};
}

} // namespace

MemoWriteResult writeMemoIfUnchanged(DirectoryStore &store, int memberId, const MemoBaseline &baseline,
                                     const QString &memo, const QDateTime &written)
{
    if (store.isServer())
        return writeMemoOnServer(store, memberId, baseline, memo, written);
    DirectoryStore::Transaction transaction(store);
    const std::optional<MemberRecord> member = store.findMember(memberId);
    if (!member)
        return {MemoWriteOutcome::MemberGone, {}};
    const MemoBaseline stored = MemoBaseline::of(*member);
    if (stored != baseline)
        return {MemoWriteOutcome::ChangedElsewhere, stored};
    if (!store.setMemo(memberId, memo, written))
        return {MemoWriteOutcome::MemberGone, {}};
    // Read back within the transaction, so the baseline holds the text and
    // date exactly as stored and no other write can come between.
    const std::optional<MemberRecord> rewritten = store.findMember(memberId);
    transaction.commit();
    return {MemoWriteOutcome::Written, rewritten ? MemoBaseline::of(*rewritten) : MemoBaseline{memo, written}};
}

bool askOverwriteChangedMemo()
{
    // Enter keeps the other writer's memo: writing over it takes a choice.
    return showMessage(MessageRequest{
               CoreTexts::MemoChangedElsewhereFirst + LineSeparator + CoreTexts::MemoChangedElsewhereSecond,
               program().applicationTitle, MessageButtons::YesNo, MessageIcon::Question, MessageAnswer::No})
           == MessageAnswer::Yes;
}
