#pragma once

#include "common/core/Records.h"

#include <QString>

namespace vorla {

// The mark that a search hit with a memo carries in the memo column.
inline const QString MemoMark = QStringLiteral("ﾒﾓ");

inline QString memoMarkOf(const MemberSearchHit &hit)
{
    return hit.hasMemo() ? MemoMark : QString();
}

} // namespace vorla
