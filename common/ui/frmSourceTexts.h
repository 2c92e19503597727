#pragma once

#include <QString>

// Every text the file chooser shows before its caller sets its own caption
// and pattern.
namespace frmSourceTexts {

inline const QString DesignCaption = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽを開く");
inline const QString DesignPattern = QStringLiteral("*.mdb");
inline const QString Ok = QStringLiteral("OK");
inline const QString Close = QStringLiteral("閉じる");

} // namespace frmSourceTexts
