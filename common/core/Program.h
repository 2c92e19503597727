#pragma once

#include <QString>

// Program-wide values shared by every window of one program.
struct Program {
    // The database file in use; empty while none is chosen.
    QString databasePath;
    // Folder in which the program was started, without a trailing separator;
    // "Phone.ini" and the help files are looked up there.
    QString programFolder;
    // Title of every message box that names no title of its own.
    QString applicationTitle;
};

Program &program();

// Joins the lines of multi-line messages and ends the lines of the files
// the programs write.
inline const QString LineSeparator = QStringLiteral("\r\n");

// The manager's rule: the database counts as open when its path is not
// empty and a file of that name exists.
bool isDatabaseOpen();
