#pragma once

#include <QString>

// The number search compares numbers as digits and letters only: blanks,
// dashes of every width, the long-vowel mark that Japanese input often puts
// for a dash, and brackets are left out on both sides, and full-width digits
// count as ASCII digits. "2041" so finds "03-1234-2041" and "内線 2041".
namespace number_search {

// The key as it is compared; empty when nothing but separators was typed.
QString comparableKey(const QString &key);

// An SQL expression giving the same comparable form of a text column, so the
// comparison runs inside the query without a column of its own.
QString comparableColumn(const QString &column);

} // namespace number_search
