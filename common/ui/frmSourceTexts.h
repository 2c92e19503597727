#pragma once

#include <QString>

// Every text the file chooser shows before its caller sets its own caption
// and pattern.
namespace frmSourceTexts {

inline const QString DesignCaption = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽを開く");
inline const QString DesignPattern = QStringLiteral("*.mdb");
inline const QString Ok = QStringLiteral("OK");
inline const QString Close = QStringLiteral("閉じる");
// The controls' names for a screen reader: they have no labels.
inline const QString FileNameBox = QStringLiteral("ﾌｧｲﾙ名");
inline const QString FolderList = QStringLiteral("ﾌｫﾙﾀﾞ");
inline const QString FileList = QStringLiteral("ﾌｧｲﾙ");
inline const QString DriveBox = QStringLiteral("ﾄﾞﾗｲﾌﾞ");

} // namespace frmSourceTexts
