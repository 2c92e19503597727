// The Tools menu's exports: the phone lists, their printing and the vCard
// file.
#include "manager/windows/ToolCommands.h"

#include "common/core/DirectoryStore.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"
#include "common/ui/FixedWindow.h"
#include "manager/logic/ExportTargets.h"
#include "manager/logic/VCardExport.h"
#include "manager/windows/ExportFailure.h"
#include "manager/windows/MainWindowContext.h"
#include "manager/windows/ToolCommandsSupport.h"
#include "manager/windows/ToolCommandsTexts.h"
#include "manager/windows/frmMakePhoneListMain.h"
#include "manager/windows/frmPrintPhoneList.h"

#include <QDir>
#include <QFileInfo>

namespace vorla {

namespace {

namespace text = ToolCommandsTexts;

} // namespace

void ToolCommands::MakePhoneList()
{
    QWidget *owner = m_main.dialogParent();
    frmMakePhoneListMain window(owner);
    window.setDefaultPaths(QDir::currentPath());
    centreOverOwner(window, owner);
    window.LocalDatabaseFile = program().databasePath;
    window.showModal();
}

void ToolCommands::printPhoneList()
{
    QWidget *owner = m_main.dialogParent();
    frmPrintPhoneList window(owner);
    centreOverOwner(window, owner);
    window.LocalDatabaseFile = program().databasePath;
    window.showModal();
}

void ToolCommands::exportVCards(VCardVersion version)
{
    const QString path = toolcommands::chooseVCardFile(m_main.dialogParent(), text::VCardOutChooserCaption,
                                                       QDir::toNativeSeparators(
                                                           QDir::current().filePath(text::VCardDefaultFileName)));
    if (path.isEmpty())
        return;
    if (!checkExportTargets(program().databasePath, {path}).passes()) {
        showMessage(text::VCardTargetIsDatabase, text::VCardTargetRefusedTitle, MessageButtons::Ok,
                    MessageIcon::Critical);
        return;
    }
    if (QFileInfo(path).isFile()
        && showMessage(text::VCardOverwrite, text::VCardOverwriteTitle, MessageButtons::YesNo, MessageIcon::Critical)
               == MessageAnswer::No)
        return;
    try {
        DirectoryStore store(program().databasePath, DirectoryStore::Access::ReadOnly);
        checkExportSource(store);
        vorla::exportVCards(store, path, version);
    } catch (const std::exception &failure) {
        showExportFailed(failure, text::VCardOutFailed, text::VCardOutFailedTitle);
        return;
    }
    showMessage(text::VCardOutDone, text::VCardOutDoneTitle, MessageButtons::Ok, MessageIcon::Information);
}

} // namespace vorla
