// The Tools menu's cleanup of the records a bug left behind.
#include "manager/windows/ToolCommands.h"

#include "common/core/DirectoryStore.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"
#include "common/core/ShowDatabaseError.h"
#include "common/ui/frmMessage.h"
#include "manager/logic/BugDataCleanup.h"
#include "manager/undo/DirectorySteps.h"
#include "manager/windows/MainWindowContext.h"
#include "manager/windows/ToolCommandsSupport.h"
#include "manager/windows/ToolCommandsTexts.h"

namespace vorla {

namespace {

namespace text = ToolCommandsTexts;

} // namespace

void ToolCommands::DeleteBugData()
{
    if (showMessage(text::CleanupQuestion, text::CleanupQuestionTitle, MessageButtons::YesNo, MessageIcon::Information)
        != MessageAnswer::Yes)
        return;
    const toolcommands::MainWindowDisabled disabled(m_main);
    std::exception_ptr failure;
    {
        const PleaseWait wait(m_main.dialogParent(), text::Cleaning);
        try {
            DirectoryStore store(program().databasePath);
            cleanupStep(m_main.undoHistory(), store, toolcommands::letMessagesRun, m_main.lvwParentID());
        } catch (const std::exception &) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        toolcommands::showFailure(failure);
        return;
    }
    showMessage(text::CleanupDone, text::CleanupDoneTitle, MessageButtons::Ok, MessageIcon::Information);
}

} // namespace vorla
