#pragma once

#include <QString>

#include <string>

struct sqlite3;

// The number search compares numbers as digits and letters only: blanks,
// dashes of every width, the long-vowel mark that Japanese input often puts
// for a dash, and brackets are left out on both sides, and full-width digits
// count as ASCII digits. "2041" so finds "03-1234-2041" and "内線 2041".
namespace number_search {

// The SQL function, on a file's connection and in a server's schema alike,
// giving the comparable form of a text: ComparableNumberFunction(PhoneNumber).
inline constexpr char ComparableNumberFunction[] = "comparable_number";

// The key as it is compared; empty when nothing but separators was typed.
QString comparableKey(const QString &key);

// The comparable form of UTF-8 text, computed on its bytes in one pass: the
// same bytes as comparableKey's result in UTF-8.
void appendComparableUtf8(const char *text, qsizetype length, std::string &out);

// An SQL expression giving the same comparable form of a text column built
// from SQL's REPLACE alone, for a server directory made without the
// function.
QString comparableColumn(const QString &column);

// Registers ComparableNumberFunction on a file's connection (deterministic,
// so SQLite may compute it once per row); false when SQLite refuses.
bool installComparableNumber(sqlite3 *connection);

// The server's function, immutable, in plain SQL, which PostgreSQL inlines:
// the same text as ours. No B-tree index is made of it: a B-tree refuses an
// entry past about 2.7 kB, which a number may be, and cannot serve a search
// inside the text.
QString serverFunctionStatement();

} // namespace number_search
