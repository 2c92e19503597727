#pragma once

#include <QString>

// Whether the desktop has a program for addresses of this scheme ("tel",
// "http"), found as the freedesktop.org rules that xdg-open follows find it:
// an application that a mimeapps.list names as the default or an added
// program for "x-scheme-handler/<scheme>", or an installed application whose
// desktop file lists that type, unless a mimeapps.list removes it or the
// desktop file is hidden. The folders are the XDG ones of this session.
bool desktopHasProgramForScheme(const QString &scheme);
