#include "common/core/MemoWrite.h"

#include "common/core/CoreTexts.h"
#include "common/core/DirectoryStore.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"

MemoWriteResult writeMemoIfUnchanged(DirectoryStore &store, int memberId, const MemoBaseline &baseline,
                                     const QString &memo, const QDateTime &written)
{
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
