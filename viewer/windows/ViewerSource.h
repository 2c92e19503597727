#pragma once

#include <QString>

class QWidget;

namespace phone {

// The database choice: the file chooser "ファイル選択", preset with the
// database path; OK takes the path in its text box for the rest of the run
// and writes it to "Phone.ini". Returns true after OK.
bool chooseViewerDatabase(QWidget *mainWindow);

// Takes the path as the database path and rewrites "Phone.ini" with it.
// When the file cannot be written, or cannot hold the path's characters, the
// user is told, and the path is still used until the program ends. A path
// with blanks at its ends is written with them and used without them, as the
// settings reader reads it back.
void WriteSettings(const QString &databasePath);

} // namespace phone
