#include "common/core/MemoDate.h"

#include <QLocale>

QString memoDateText(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString();
    // The format's letters are read the same in every locale; the C locale
    // only keeps the digits plain.
    return QLocale::c().toString(dateTime.toLocalTime(), QStringLiteral("yyyy/MM/dd H:mm:ss"));
}
