#pragma once

#include <QString>

// The memo column separates a memo's lines by CR LF, as the manager has
// always written them; a text box separates them by a line feed. Both
// programs' memo boxes convert through these two.
QString memoForBox(QString memo);
QString memoForColumn(QString text);

// The most characters a memo holds, as the column stores it (a line break
// counts as its CR and LF); a character outside the Basic Multilingual Plane
// counts once, as SQLite's length() and PostgreSQL's char_length() count.
inline constexpr qsizetype MemoMaxLength = 65535;
qsizetype memoLength(QStringView columnText);
