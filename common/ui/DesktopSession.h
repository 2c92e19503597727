#pragma once

#include "common/ui/DesktopShellOpener.h"
#include "common/ui/WidgetMessageService.h"

// What a window program sets up once its QApplication exists: the Japanese
// desktop, message boxes shown as windows and targets handed to the desktop.
// The two services stay installed while the session lives, so create it
// before the first window and let it end after the last.
class DesktopSession final {
public:
    DesktopSession();
    ~DesktopSession();

    DesktopSession(const DesktopSession &) = delete;
    DesktopSession &operator=(const DesktopSession &) = delete;

private:
    WidgetMessageService m_messages;
    DesktopShellOpener m_opener;
};
