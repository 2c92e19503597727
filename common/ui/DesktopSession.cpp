#include "common/ui/DesktopSession.h"

#include "common/ui/JapaneseDesktop.h"

DesktopSession::DesktopSession()
{
    installJapaneseDesktop();
    installMessageService(&m_messages);
    installShellOpener(&m_opener);
}

DesktopSession::~DesktopSession()
{
    installShellOpener(nullptr);
    installMessageService(nullptr);
}
