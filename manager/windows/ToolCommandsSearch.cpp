// The member search and the number search of the menu bar.
#include "manager/windows/ToolCommands.h"

#include "common/core/Program.h"
#include "manager/windows/MainWindowContext.h"
#include "manager/windows/frmFind.h"

namespace vorla {

void ToolCommands::mnuFind_Click()
{
    showSearchWindow(m_findWindow, MemberSearchKind::ByName);
}

void ToolCommands::mnuFindNumber_Click()
{
    showSearchWindow(m_numberFindWindow, MemberSearchKind::ByNumber);
}

void ToolCommands::showSearchWindow(QPointer<frmFind> &window, MemberSearchKind kind)
{
    if (!isDatabaseOpen())
        return;
    if (!window)
        window = new frmFind(m_main, m_main.dialogParent(), kind);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace vorla
