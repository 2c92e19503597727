#pragma once

#include <QDateTime>

#include <functional>

namespace phone {

// The memo icon's picture, by the age of the memo.
enum class MemoIcon { Blue, Yellow, Red };

// The viewer's clock: the current local date and time, replaceable so that
// memo ages can be tested on fixed dates. An empty function restores it.
QDateTime viewerNow();
void setViewerClockForTesting(std::function<QDateTime()> clock);

// Day boundaries crossed from written to now (a memo written late yesterday
// is one day old in the morning).
qint64 memoDays(const QDateTime &written, const QDateTime &now);

// Under 3 days blue, under 7 yellow, else red; a missing date counts as old.
MemoIcon memoIconFor(const QDateTime &written, const QDateTime &now);

} // namespace phone
