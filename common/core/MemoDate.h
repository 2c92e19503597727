#pragma once

#include <QDateTime>
#include <QString>

// A memo's date and time as both programs show it, in the form a Japanese
// desktop gives a date and time ("2026/12/24 5:01:33": year, month and day
// with two digits, the hour without a leading zero, minutes and seconds),
// whatever the locale the program runs in. Empty for an invalid date.
QString memoDateText(const QDateTime &dateTime);
