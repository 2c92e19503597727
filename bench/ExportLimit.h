#pragma once

#include <QString>

// The phone lists written the shortest way, as the limit of tools.export:
// SQLite's quick check, as the export runs it first, then the same bytes as the export's, from one sorted read of each table on a
// bare SQLite connection, a code page 932 table looked up per character,
// buffered writes and one rename per list. No block list when blockPath is
// empty.
void writeListsDirectly(const QString &databasePath, int rows, int columns, const QString &groupPath,
                        const QString &memberPath, const QString &blockPath);
