// The Tools menu's LDAP entries: the settings window and the sync of the
// open directory to the LDAP server those settings name.
#include "manager/windows/ToolCommands.h"

#include "common/core/DatabaseError.h"
#include "common/core/DirectoryStore.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"
#include "common/core/RequestWaiter.h"
#include "common/ldap/LdapSync.h"
#include "common/ui/FixedWindow.h"
#include "common/ui/frmMessage.h"
#include "manager/logic/ExportTargets.h"
#include "manager/logic/LdapSettings.h"
#include "manager/windows/MainWindowContext.h"
#include "manager/windows/ToolCommandsSupport.h"
#include "manager/windows/frmLdapSettings.h"
#include "manager/windows/frmLdapSettingsTexts.h"

namespace vorla {

namespace {

namespace text = frmLdapSettingsTexts;

// The window has no StartTLS switch: a bind DN on a plain ldap:// URI is
// always sent after StartTLS, as the password must never travel in the
// clear; ldaps:// and ldapi:// need none.
LdapSyncRequest requestOf(const LdapSettings &settings)
{
    LdapSyncRequest request;
    request.uri = settings.uri;
    request.base = settings.baseDn;
    request.bindDn = settings.bindDn;
    request.passwordFile = settings.passwordFile;
    request.withMemos = settings.withMemos;
    request.startTls = !settings.bindDn.isEmpty()
                       && settings.uri.startsWith(QStringLiteral("ldap://"), Qt::CaseInsensitive);
    return request;
}

} // namespace

bool ToolCommands::openLdapSettings()
{
    QWidget *owner = m_main.dialogParent();
    frmLdapSettings window(owner, program().databasePath);
    centreOverOwner(window, owner);
    return window.showModal() == QDialog::Accepted;
}

void ToolCommands::syncToLdap()
{
    LdapSettings settings = readLdapSettings(program().databasePath);
    // Without a server or a base there is nothing to send to: the settings
    // window asks for them first.
    if (settings.uri.isEmpty() || settings.baseDn.isEmpty()) {
        if (!openLdapSettings())
            return;
        settings = readLdapSettings(program().databasePath);
    }
    const toolcommands::MainWindowDisabled disabled(m_main);
    std::exception_ptr databaseFailure;
    QString ldapFailure;
    LdapSyncCounts counts;
    {
        const PleaseWait wait(m_main.dialogParent(), text::Syncing);
        try {
            const LdapSyncRequest request = requestOf(settings);
            checkLdapSyncRequest(request);
            WantedEntries wanted;
            {
                DirectoryStore store(program().databasePath, DirectoryStore::Access::ReadOnly);
                checkExportSource(store);
                wanted = wantedEntries(store, LdapEntryOptions{request.withMemos});
            }
            // The server's part on the waiter's thread, so the windows stay
            // painted however long it takes; it touches no window and no
            // store.
            std::exception_ptr sendFailure;
            requestWaiter().wait([&] {
                try {
                    counts = sendToLdap(request, wanted);
                } catch (...) {
                    sendFailure = std::current_exception();
                }
                return true;
            });
            if (sendFailure)
                std::rethrow_exception(sendFailure);
        } catch (const DatabaseError &) {
            databaseFailure = std::current_exception();
        } catch (const std::exception &failure) {
            ldapFailure = QString::fromStdString(failure.what());
        }
    }
    if (databaseFailure) {
        toolcommands::showFailure(databaseFailure);
        return;
    }
    if (!ldapFailure.isEmpty()) {
        showMessage(ldapFailure, text::SyncFailedTitle, MessageButtons::Ok, MessageIcon::Critical);
        return;
    }
    showMessage(text::syncDone(counts.added, counts.changed, counts.moved, counts.deleted), text::SyncDoneTitle,
                MessageButtons::Ok, MessageIcon::Information);
}

} // namespace vorla
