#pragma once

#include <QString>

// "Phone.ini": key lines "Key=Value" in code page 932, ended by CR LF.
inline const QString SettingsFileName = QStringLiteral("Phone.ini");
inline const QString DatabaseFileKey = QStringLiteral("DatabaseFile");

// The value of the first occurrence of key (ignoring case, anywhere in the
// text) up to the next line separator, blanks trimmed; empty when the key or
// its "=" is missing. Appends a line separator to text when it lacks one.
QString GetSettingValue(const QString &key, QString &text);

// The program folder: the current folder, else the program file's folder,
// without a trailing separator (the root folder becomes empty).
QString findProgramFolder();

// Full path of "Phone.ini" in the given program folder.
QString settingsFilePath(const QString &programFolder);

// Finds the program folder, reads "Phone.ini" and stores its DatabaseFile in
// the database path: read in code page 932, or, when that names no file and
// the same bytes read as UTF-8 name an existing file, that file. Returns the settings file's path, or empty when there
// is none (after the missing-file message) or it could not be read.
QString ReadSettings();
