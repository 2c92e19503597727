#pragma once

#include "Records.h"

#include <QString>

// The mark that a search hit with a memo carries in the memo column.
inline const QString MemoMark = QStringLiteral("ﾒﾓ");

inline QString memoMarkOf(const MemberSearchHit &hit)
{
    return hit.hasMemo() ? MemoMark : QString();
}
