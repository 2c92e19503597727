#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A file of the tests' data folder (the worked examples and their lists).
QString fixture(const QString &name);

// The file's bytes; empty when it cannot be read.
QByteArray readBytes(const QString &path);

// Bytes that no program wrote, the same for the same seed.
QByteArray randomBytes(qsizetype size, quint32 seed);

// Whether a file written now at probePath gets a later modification time
// than time: from then on a write to any file of that file system shows in
// its time. Wait for it with QTRY_VERIFY.
bool fileClockHasPassed(const QString &probePath, const QDateTime &time);

// Writes the file whole, making its folder first; false when any byte could
// not be written.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &bytes);
