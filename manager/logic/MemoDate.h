#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace vorla {

// A memo's date and time as the windows show it: the locale's short date, a
// blank and its time with seconds (2026/12/24 9:05:00 on a Japanese system).
// Empty for an invalid date.
QString memoDateText(const QDateTime &dateTime, const QLocale &locale = QLocale::system());

} // namespace vorla
