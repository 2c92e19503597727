#include "viewer/logic/MemoAge.h"

#include "common/core/DirectoryStore.h"

namespace phone {

namespace {

std::function<QDateTime()> &clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}

MemoIcon iconForDays(qint64 days)
{
    if (days < 3)
        return MemoIcon::Blue;
    if (days < 7)
        return MemoIcon::Yellow;
    return MemoIcon::Red;
}

} // namespace

QDateTime viewerNow()
{
    const auto &clock = clockFunction();
    return clock ? clock() : QDateTime::currentDateTime();
}

void setViewerClockForTesting(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

qint64 memoDays(const QDateTime &written, const QDateTime &now)
{
    return written.toLocalTime().date().daysTo(now.toLocalTime().date());
}

MemoIcon memoIconFor(const QDateTime &written, const QDateTime &now)
{
    if (!written.isValid())
        return MemoIcon::Red;
    return iconForDays(memoDays(written, now));
}

MemoIcons::MemoIcons(const QDateTime &now) : m_now(now), m_today(now.toLocalTime().date()) {}

MemoIcon MemoIcons::forStored(const QString &storedDate)
{
    // No date reads as a missing one.
    if (storedDate.isEmpty())
        return MemoIcon::Red;
    QDate date;
    QTime time;
    if (plainStoredDate(QStringView(storedDate), &date, &time))
        return forWritten(date, time);
    return memoIconFor(dateFromStored(QVariant(storedDate)), m_now);
}

MemoIcon MemoIcons::forWritten(QDate date, QTime time)
{
    if (isSteadyDay(date))
        return iconForDays(date.daysTo(m_today));
    return memoIconFor(QDateTime(date, time), m_now);
}

// A day whose local midnights both exist and lie 24 hours apart at the
// same offset from UTC: every time of day on it is read as written, so its
// local date is the written one. Days with a change of the clock are not.
bool MemoIcons::isSteadyDay(QDate day)
{
    // Rows written on the same day often follow each other.
    if (day == m_lastDay)
        return m_lastSteady;
    m_lastDay = day;
    const auto known = m_steadyDays.constFind(day.toJulianDay());
    if (known != m_steadyDays.constEnd()) {
        m_lastSteady = *known;
        return *known;
    }
    const QTime midnight(0, 0);
    const QDateTime start(day, midnight);
    const QDateTime end(day.addDays(1), midnight);
    const bool steady = start.isValid() && end.isValid() && start.time() == midnight && end.time() == midnight
                        && start.date() == day && end.date() == day.addDays(1) && start.secsTo(end) == 24 * 60 * 60
                        && start.offsetFromUtc() == end.offsetFromUtc();
    m_steadyDays.insert(day.toJulianDay(), steady);
    m_lastSteady = steady;
    return steady;
}

} // namespace phone
