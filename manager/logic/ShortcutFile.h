#pragma once

#include <QString>

namespace vorla {

// Internet shortcut (.url) files: key lines in code page 932. The target is
// the value of the first "URL" key anywhere in the text, so a BASEURL line of
// a [DEFAULT] section before the [InternetShortcut] section's URL line wins.
QString shortcutTargetOf(const QString &text);

// Reads the file whole; empty text when it cannot be read or is larger than
// any shortcut (1 MiB).
QString readShortcutTarget(const QString &path, bool *readable = nullptr);

// Which files an import treats as shortcuts: an Internet shortcut's name
// contains ".url" in lower case, a shell link's ".lnk" in any case.
bool isInternetShortcutName(const QString &fileName);
bool isShellLinkName(const QString &fileName);

// The member name of a file: shortcuts and links lose their last four characters.
QString withoutExtension(const QString &fileName);

} // namespace vorla
