// The imports: Internet Explorer's favourites and a vCard file from the
// Tools menu, and texts, files and folders dropped on the member list from
// other programs.
#include "manager/windows/ToolCommands.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"
#include "common/core/ShowDatabaseError.h"
#include "common/ui/frmMessage.h"
#include "manager/logic/DropImport.h"
#include "manager/logic/ExportTargets.h"
#include "manager/logic/FavoritesLocator.h"
#include "manager/logic/NewRecords.h"
#include "manager/logic/VCardImport.h"
#include "manager/undo/UndoHistory.h"
#include "manager/windows/MainWindowContext.h"
#include "manager/windows/ToolCommandsSupport.h"
#include "manager/windows/ToolCommandsTexts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <optional>

namespace vorla {

namespace {

namespace text = ToolCommandsTexts;

// The local files and folders of a drop, in the order given.
QStringList droppedPaths(const QMimeData &data)
{
    QStringList paths;
    if (!data.hasUrls())
        return paths;
    for (const QUrl &url : data.urls())
        if (url.isLocalFile())
            paths << QDir::toNativeSeparators(url.toLocalFile());
    return paths;
}

// The box of one record an import could not make, without the please-wait
// window; the import goes on once the user has answered it.
void showRecordFailed(RowKind kind, const QString &name)
{
    const PleaseWaitHidden hidden;
    if (kind == RowKind::Group)
        showMessage(text::GroupFailedText, program().applicationTitle);
    else
        showMessage(text::MemberFailedPrefix + name + text::MemberFailedSuffix, program().applicationTitle);
}

} // namespace

ImportHooks ToolCommands::importHooks(MainWindowContext &main)
{
    ImportHooks hooks;
    hooks.groupAdded = [&main](int parentId, int groupId, const QString &name) {
        main.AddNode(keys::groupKey(parentId), keys::groupKey(groupId), name);
    };
    hooks.letMessagesRun = toolcommands::letMessagesRun;
    hooks.recordFailed = showRecordFailed;
    return hooks;
}

void ToolCommands::importFavorites()
{
    if (showMessage(text::FavoritesQuestion, text::FavoritesQuestionTitle, MessageButtons::YesNo,
                    MessageIcon::Information)
        != MessageAnswer::Yes)
        return;
    const toolcommands::MainWindowDisabled disabled(m_main);
    const QString folder = findFavoritesFolder(currentFavoritesCandidates());
    if (folder.isEmpty()) {
        showMessage(text::FavoritesNotFound, text::FavoritesNotFoundTitle, MessageButtons::Ok, MessageIcon::Critical);
        return;
    }
    const int parentId = m_main.lvwParentID();
    std::exception_ptr failure;
    {
        const PleaseWait wait(m_main.dialogParent(), text::ImportingFavorites);
        try {
            DirectoryStore store(program().databasePath);
            UndoHistory::runAddingStep(m_main.undoHistory(), store, parentId, [&] {
                const int groupId = ImportFolder(store, folder, parentId, ShortcutReading::ReadInternetShortcuts,
                                                 importHooks(m_main));
                // When the folder's group could not be made there is nothing
                // to rename (and the root must keep its name).
                if (groupId != 0) {
                    m_main.setNodeText(keys::groupKey(groupId), text::FavoritesGroupName);
                    store.setName(RowKind::Group, groupId, text::FavoritesGroupName);
                }
            });
        } catch (const std::exception &) {
            failure = std::current_exception();
        }
        m_main.CreateMemberList(parentId);
    }
    if (failure) {
        toolcommands::showFailure(failure);
        return;
    }
    showMessage(text::FavoritesDone, text::FavoritesDoneTitle, MessageButtons::Ok, MessageIcon::Information);
}

void ToolCommands::importVCards()
{
    const QString path = toolcommands::chooseVCardFile(m_main.dialogParent(), text::VCardInChooserCaption, QString());
    if (path.isEmpty())
        return;
    const int parentId = m_main.lvwParentID();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showMessage(text::vCardUnreadable(1), text::VCardInFailedTitle, MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    const QByteArray cards = file.readAll();
    VCardImportResult result;
    try {
        // A damaged directory gets no new rows.
        DirectoryStore store(program().databasePath);
        checkExportSource(store);
        const QList<VCardContact> contacts = readVCardContacts(cards);
        VCardImportOptions options;
        if (anyOrganisation(contacts)) {
            const MessageAnswer answer = showMessage(text::VCardByOrganisationQuestion, text::VCardInQuestionTitle,
                                                     MessageButtons::YesNoCancel, MessageIcon::Question);
            if (answer == MessageAnswer::Cancel)
                return;
            options.byOrganisation = answer == MessageAnswer::Yes;
        }
        options.askAlike = [](int alike) {
            switch (showMessage(text::vCardAlikeQuestion(alike), text::VCardInQuestionTitle,
                                MessageButtons::YesNoCancel, MessageIcon::Question)) {
            case MessageAnswer::Yes:
                return AlikeCards::Import;
            case MessageAnswer::No:
                return AlikeCards::Skip;
            default:
                return AlikeCards::Cancel;
            }
        };
        UndoHistory::runAddingStep(m_main.undoHistory(), store, parentId, [&] {
            result = importVCardContacts(store, contacts, parentId, QDateTime::currentDateTime(), options);
        });
    } catch (const vcard::VCardError &error) {
        showMessage(text::vCardUnreadable(error.line()), text::VCardInFailedTitle, MessageButtons::Ok,
                    MessageIcon::Warning);
        return;
    } catch (const std::exception &failure) {
        ShowDatabaseError(failure);
        return;
    }
    if (result.cancelled)
        return;
    for (const VCardNewGroup &group : result.groups)
        m_main.AddNode(keys::groupKey(group.parentId), keys::groupKey(group.groupId), group.name);
    m_main.CreateMemberList(parentId);
    showMessage(text::vCardImported(result.added), text::VCardInDoneTitle, MessageButtons::Ok,
                MessageIcon::Information);
}

bool ToolCommands::canImportDrop(const QMimeData &data)
{
    return !droppedPaths(data).isEmpty() || !data.text().isEmpty();
}

void ToolCommands::importDrop(const QMimeData &data)
{
    if (!isDatabaseOpen())
        return;
    const int parentId = m_main.lvwParentID();
    // File managers offer the paths as text too: files and folders win, so
    // that a dropped file is imported as a file.
    const QStringList paths = droppedPaths(data);
    if (paths.isEmpty()) {
        // An empty text would make a member without name or number. Blanks
        // are a name, as renaming allows.
        const QString dropped = data.text();
        if (dropped.isEmpty())
            return;
        try {
            DirectoryStore store(program().databasePath);
            UndoHistory::runAddingStep(m_main.undoHistory(), store, parentId,
                                       [&] { importDroppedText(store, dropped, parentId, importHooks(m_main)); });
        } catch (const DatabaseError &) {
            showRecordFailed(RowKind::Member, importedName(dropped));
        }
        m_main.CreateMemberList(parentId);
        return;
    }
    const toolcommands::MainWindowDisabled disabled(m_main);
    std::optional<PleaseWait> wait(std::in_place, m_main.dialogParent(), text::ImportingFiles);
    try {
        DirectoryStore store(program().databasePath);
        UndoHistory::runAddingStep(m_main.undoHistory(), store, parentId,
                                   [&] { importDroppedPaths(store, paths, parentId, importHooks(m_main)); });
    } catch (const DatabaseError &error) {
        wait.reset();
        ShowDatabaseError(error);
    } catch (const std::exception &) {
        // An unreadable entry ends the import; what was made so far stays.
    }
    m_main.CreateMemberList(parentId);
}

} // namespace vorla
