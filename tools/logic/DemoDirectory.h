#pragma once

#include <QDateTime>
#include <QString>

class DirectoryStore;

namespace kobaru {

// A sample organisation: departments, sections and teams with their phone
// and fax numbers, people, members whose number is a web address, a mail
// address or a file, memos of several ages, a spacer and members under the
// root. documentPath is the number of the member that names a file.
void fillDemoDirectory(DirectoryStore &store, const QDateTime &now, const QString &documentPath);

// The file the demo's document member names: "社内規程.txt" beside the database.
QString demoDocumentPath(const QString &databasePath);

// Writes the demo directory to a new file (refusing one that exists).
void writeDemoDirectory(const QString &path);

} // namespace kobaru
