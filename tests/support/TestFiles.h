#pragma once

#include <QByteArray>
#include <QString>

// A file of the tests' data folder (the worked examples and their lists).
QString fixture(const QString &name);

// The file's bytes; empty when it cannot be read.
QByteArray readBytes(const QString &path);

// Bytes that no program wrote, the same for the same seed.
QByteArray randomBytes(qsizetype size, quint32 seed);

// Writes the file whole, making its folder first; false when any byte could
// not be written.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &bytes);
