#include "viewer/logic/MemoAge.h"

namespace phone {

namespace {

std::function<QDateTime()> &clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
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
    const qint64 days = memoDays(written, now);
    if (days < 3)
        return MemoIcon::Blue;
    if (days < 7)
        return MemoIcon::Yellow;
    return MemoIcon::Red;
}

} // namespace phone
