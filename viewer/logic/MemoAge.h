#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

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

// The memo icons of many rows against one reading of the clock, from the
// dates as stored: the same icons as memoIconFor(dateFromStored(text), now).
// A date in the format the programs write on a day whose local time runs
// without a jump is counted by its written day; only other texts and days
// are converted through the local time zone, each day once.
class MemoIcons {
public:
    explicit MemoIcons(const QDateTime &now);
    MemoIcon forStored(const QString &storedDate);
    // A date stored in the programs' own format, by its parts
    // (plainStoredDate).
    MemoIcon forWritten(QDate date, QTime time);

private:
    bool isSteadyDay(QDate day);

    QDateTime m_now;
    QDate m_today;
    QHash<qint64, bool> m_steadyDays; // by Julian day
    QDate m_lastDay;
    bool m_lastSteady = false;
};

} // namespace phone
