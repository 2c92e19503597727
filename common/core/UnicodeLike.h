#pragma once

#include <QSqlDatabase>

// Replaces SQLite's LIKE on this connection by one that ignores letter case
// beyond ASCII (full-width Latin, Greek, Cyrillic); "%" and "_" keep their
// meaning and ESCAPE still works. Returns false when the driver gives no
// SQLite handle.
bool installUnicodeLike(QSqlDatabase &database);

// The comparison itself: does text match the LIKE pattern?
bool matchesLikePattern(const QString &text, const QString &pattern, QChar escape = QChar());
