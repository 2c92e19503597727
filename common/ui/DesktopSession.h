#pragma once

#include "common/ui/DesktopShellOpener.h"
#include "common/ui/WidgetMessageService.h"
#include "common/ui/WindowRequestWaiter.h"

// What a window program sets up once its QApplication exists: the Japanese
// desktop, message boxes shown as windows, targets handed to the desktop and
// the store's requests waited for with the windows kept painted.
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
    WindowRequestWaiter m_waiter;
};
