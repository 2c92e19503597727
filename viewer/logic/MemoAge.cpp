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

// Reads digits [from, from + count) of text; -1 when one is no ASCII digit.
int digitsAt(const QString &text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t code = text.at(i).unicode();
        if (code < u'0' || code > u'9')
            return -1;
        value = value * 10 + (code - u'0');
    }
    return value;
}

// The written date and time of a text in exactly the format the programs
// store, "yyyy-MM-ddTHH:mm:ss", naming a valid date and a time of day
// (24:00 is left to the general reading, which takes it as the next day).
bool readPlainStoredDate(const QString &text, QDate *date, QTime *time)
{
    if (text.size() != 19 || text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u'T' || text.at(13) != u':'
        || text.at(16) != u':')
        return false;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return false;
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second))
        return false;
    *date = QDate(year, month, day);
    *time = QTime(hour, minute, second);
    return true;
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
    if (readPlainStoredDate(storedDate, &date, &time) && isSteadyDay(date))
        return iconForDays(date.daysTo(m_today));
    return memoIconFor(dateFromStored(QVariant(storedDate)), m_now);
}

// A day whose local midnights both exist and lie 24 hours apart at the
// same offset from UTC: every time of day on it is read as written, so its
// local date is the written one. Days with a change of the clock are not.
bool MemoIcons::isSteadyDay(QDate day)
{
    const auto known = m_steadyDays.constFind(day.toJulianDay());
    if (known != m_steadyDays.constEnd())
        return *known;
    const QTime midnight(0, 0);
    const QDateTime start(day, midnight);
    const QDateTime end(day.addDays(1), midnight);
    const bool steady = start.isValid() && end.isValid() && start.time() == midnight && end.time() == midnight
                        && start.date() == day && end.date() == day.addDays(1) && start.secsTo(end) == 24 * 60 * 60
                        && start.offsetFromUtc() == end.offsetFromUtc();
    m_steadyDays.insert(day.toJulianDay(), steady);
    return steady;
}

} // namespace phone
