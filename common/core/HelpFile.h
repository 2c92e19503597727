#pragma once

#include <QString>

// What the help command opens. The program's own help file (helpFileName in
// the program folder) when it stands there; otherwise the page of the
// installed manual (manualPage, relative to the manual's folder) when that
// page exists; when neither stands, the help file's path all the same, which
// the shell cannot open, so nothing visible happens.
QString helpTarget(const QString &helpFileName, const QString &manualPage);

// The folder of the installed manual: share/doc/kobaru/manual one level above
// the folder of the program file, where `cmake --install` puts it beside
// bin/ and where the build puts a copy beside the programs' folders.
QString manualFolder();
// An empty folder goes back to the one beside the program file.
void setManualFolderForTesting(const QString &folder);
