#pragma once

#include "common/core/Records.h"
#include "manager/logic/LogicTexts.h"

#include <QString>

namespace vorla {

// The memo column's text for a search hit: the memo mark when it has a memo.
inline QString memoMarkOf(const MemberSearchHit &hit)
{
    return hit.hasMemo() ? LogicTexts::MemoMark : QString();
}

} // namespace vorla
