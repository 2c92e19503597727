#pragma once

#include <QString>

// A real directory (a generated one of a few thousand members) whose file
// was damaged after the header, as a failing disk or a careless copy damages
// one: blocks of the member table overwritten with other blocks of the same
// file. SQLite still opens it, the tree and many reads still work, and
// PRAGMA integrity_check reports errors. Refuses a path that exists.
void writeDamagedDirectory(const QString &path);

// The box both programs show for a damaged file, as the user reads it.
inline const QString DamagedBoxText = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙが壊れています。\r\n"
                                                     "ﾊﾞｯｸｱｯﾌﾟから戻すか、管理者に連絡してください。");
inline const QString DamagedBoxTitle = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｴﾗｰ");

// A file that starts as SQLite but whose header SQLite cannot read past.
inline const QByteArray BrokenHeaderFile = QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\xAB');
