#pragma once

#include <QString>

namespace phone {

// Mouse state in the convention of the menu windows' press handler.
inline constexpr int LeftButton = 1;
inline constexpr int ShiftAlone = 1;

// A member's number that the menu windows open instead of showing: the name
// of an existing file, or a text containing "http://", "www." or "mailto:"
// (case-sensitive).
bool isLinkNumber(const QString &number);

// A bare mail address (ASCII letters, digits, dots and a single "@" not at
// the start) gets "mailto:" in front; any other text comes back unchanged.
// A text with two "@" is shown in a message box first.
QString CheckMailto(const QString &target);

// Opens the target through the shell opener when button is the left one and
// Shift alone is held. Returns the opener's result when it opened something,
// else 0.
int OpenLink(int button, int shift, const QString &target);

} // namespace phone
