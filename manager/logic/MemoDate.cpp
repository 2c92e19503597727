#include "manager/logic/MemoDate.h"

#include <QLocale>

namespace vorla {

namespace {

// The locale's short time form leaves the seconds out ("H:mm"); they are put
// in after the minutes, where the long form has them.
QString timeFormatWithSeconds(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (format.contains(u's'))
        return format;
    const qsizetype minutes = format.lastIndexOf(QStringLiteral("mm"));
    if (minutes < 0)
        return locale.timeFormat(QLocale::LongFormat);
    format.insert(minutes + 2, QStringLiteral(":ss"));
    return format;
}

} // namespace

QString memoDateText(const QDateTime &dateTime, const QLocale &locale)
{
    if (!dateTime.isValid())
        return QString();
    const QDateTime local = dateTime.toLocalTime();
    return locale.toString(local.date(), QLocale::ShortFormat) + u' '
           + locale.toString(local.time(), timeFormatWithSeconds(locale));
}

} // namespace vorla
