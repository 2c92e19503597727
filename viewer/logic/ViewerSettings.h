#pragma once

#include <QString>

namespace phone {

// Rewrites "Phone.ini" in the program folder with the one line
// "DatabaseFile=" path CR LF in code page 932. The new file is written beside
// the old one and renamed over it, so a failure leaves the old file whole.
// Returns false when the file could not be written.
bool writeDatabaseSetting(const QString &programFolder, const QString &databasePath);

} // namespace phone
