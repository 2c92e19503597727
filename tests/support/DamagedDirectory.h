#pragma once

#include <QString>

// A real directory (a generated one of a few thousand members) whose file
// was damaged after the header, as a failing disk or a careless copy damages
// one: blocks of the member table overwritten with other blocks of the same
// file. SQLite still opens it, the tree and many reads still work, and
// PRAGMA integrity_check reports errors. Refuses a path that exists.
void writeDamagedDirectory(const QString &path);

// A generated directory of a few thousand members, sound page by page (the
// quick check passes), whose member index disagrees with its table: one
// member added under group 77 (ID IndexMismatchMemberId) and, in the index
// page that holds its entry, that one byte changed to 78. Only SQLite's full
// integrity check finds it. Refuses a path that exists.
void writeIndexMismatchDirectory(const QString &path);
inline constexpr int IndexMismatchMemberId = 4001;

// The two damaged directories as a table's rows: "blocks overwritten" and
// "an index byte changed", each written by writeDamagedOf.
void addDamagedDirectoryRows();
void writeDamagedOf(const QString &path, bool indexMismatch);

// The box both programs show for a damaged file, as the user reads it.
inline const QString DamagedBoxText = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙが壊れています。\r\n"
                                                     "ﾊﾞｯｸｱｯﾌﾟから戻すか、管理者に連絡してください。");
inline const QString DamagedBoxTitle = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｴﾗｰ");

// A file that starts as SQLite but whose header SQLite cannot read past.
inline const QByteArray BrokenHeaderFile = QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\xAB');
