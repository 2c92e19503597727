#pragma once

#include <QString>

namespace phone {

// Rewrites "Phone.ini" in the program folder with the one line
// "DatabaseFile=" path CR LF in code page 932. The new file is written beside
// the old one and renamed over it, so a failure leaves the old file whole.
// Returns false when the file could not be written.
bool writeDatabaseSetting(const QString &programFolder, const QString &databasePath);

// Whether "Phone.ini" can hold the path: code page 932 has every character
// of it (one it lacks would be written as "?" and name another file).
bool canStoreDatabaseSetting(const QString &databasePath);

// The database path that the settings reader will take from the line written
// for databasePath at the next start: its blanks at both ends trimmed.
QString databaseSettingAsRead(const QString &databasePath);

} // namespace phone
