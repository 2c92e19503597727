#pragma once

#include <QByteArray>
#include <QString>

// Text in the Japanese ANSI code page (Windows code page 932), in which
// "Phone.ini", Internet shortcut files and the exported lists are stored.
namespace cp932 {

QString decode(const QByteArray &bytes);

// A character that the code page cannot hold becomes "?", as Windows writes it.
QByteArray encode(const QString &text);

// Length of the text in code page bytes (one or two per character).
int byteLength(const QString &text);

// The longest leading part of the text that fits in maxBytes code page bytes;
// it never ends in half of a two-byte character.
QString cutToBytes(const QString &text, int maxBytes);

} // namespace cp932
