#pragma once

#include "common/core/ShellOpener.h"

#include <QUrl>

// Hands a target to the desktop (QDesktopServices), which opens it with the
// program registered for it; an address of a scheme for which no program is
// registered fails as the shell fails on it.
class DesktopShellOpener final : public ShellOpener {
public:
    int open(const QString &target) override;
};

// What the desktop opener would hand to the desktop: an existing file, an
// address with a scheme, or a "www." address as a web address. Anything else
// (an extension number such as "1234", a blank) gives an empty URL.
QUrl desktopTargetFor(const QString &target);
