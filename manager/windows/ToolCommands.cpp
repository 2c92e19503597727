#include "manager/windows/ToolCommands.h"

#include "manager/logic/BugDataCleanup.h"
#include "common/core/DirectoryStore.h"
#include "manager/logic/DropImport.h"
#include "manager/logic/FavoritesLocator.h"
#include "common/ui/FixedWindow.h"
#include "common/core/Keys.h"
#include "manager/windows/MainWindowContext.h"
#include "common/core/MessageService.h"
#include "manager/logic/NewRecords.h"
#include "common/core/Program.h"
#include "common/core/ShowDatabaseError.h"
#include "manager/windows/ToolCommandsTexts.h"
#include "manager/windows/frmFind.h"
#include "manager/windows/frmMakePhoneListMain.h"
#include "manager/windows/frmPrintPhoneList.h"
#include "manager/logic/ExportTargets.h"
#include "manager/logic/VCardExport.h"
#include "manager/logic/VCardImport.h"
#include "common/ui/frmSource.h"
#include "common/ui/frmMessage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <memory>

namespace vorla {

namespace {

namespace text = ToolCommandsTexts;

void letMessagesRun()
{
    QCoreApplication::processEvents();
}

// The main window is disabled for the length of a long command.
class MainWindowDisabled {
public:
    explicit MainWindowDisabled(MainWindowContext &main) : m_window(main.dialogParent())
    {
        if (m_window)
            m_window->setEnabled(false);
    }
    ~MainWindowDisabled()
    {
        if (m_window)
            m_window->setEnabled(true);
    }
    MainWindowDisabled(const MainWindowDisabled &) = delete;
    MainWindowDisabled &operator=(const MainWindowDisabled &) = delete;

private:
    QPointer<QWidget> m_window;
};

// The path chosen in the file chooser, preset with path; empty when the
// user closed it or left the box empty.
QString chooseFile(QWidget *owner, const QString &caption, const QString &path)
{
    frmSource chooser(owner);
    chooser.strWindowCaption = caption;
    chooser.strFileExtention = text::VCardPattern;
    chooser.strSelectedFile.clear();
    chooser.txtSource->setText(path);
    chooser.showModal();
    return chooser.strSelectedFile;
}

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

// After the please-wait window has gone, so the box is not hidden behind it.
void showFailure(bool damaged)
{
    if (damaged)
        ShowDatabaseDamaged();
    else
        ShowDatabaseError();
}

} // namespace

ImportHooks ToolCommands::importHooks(MainWindowContext &main)
{
    ImportHooks hooks;
    hooks.groupAdded = [&main](int parentId, int groupId, const QString &name) {
        main.AddNode(keys::groupKey(parentId), keys::groupKey(groupId), name);
    };
    hooks.letMessagesRun = letMessagesRun;
    return hooks;
}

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

void ToolCommands::mnuToolItem_Click(int index)
{
    switch (index) {
    case 0:
        MakePhoneList();
        break;
    case 1:
        importFavorites();
        break;
    case 2:
        DeleteBugData();
        break;
    case 3:
        printPhoneList();
        break;
    case 4:
        exportVCards();
        break;
    case 5:
        importVCards();
        break;
    default:
        break;
    }
}

void ToolCommands::MakePhoneList()
{
    QWidget *owner = m_main.dialogParent();
    frmMakePhoneListMain window(owner);
    window.setDefaultPaths(QDir::currentPath());
    centreOverOwner(window, owner);
    window.LocalDatabaseFile = program().databasePath;
    window.showModal();
}

void ToolCommands::importFavorites()
{
    if (showMessage(text::FavoritesQuestion, text::FavoritesQuestionTitle, MessageButtons::YesNo,
                    MessageIcon::Information)
        != MessageAnswer::Yes)
        return;
    const MainWindowDisabled disabled(m_main);
    const QString folder = findFavoritesFolder(currentFavoritesCandidates());
    if (folder.isEmpty()) {
        showMessage(text::FavoritesNotFound, text::FavoritesNotFoundTitle, MessageButtons::Ok, MessageIcon::Critical);
        return;
    }
    const int parentId = m_main.lvwParentID();
    bool failed = false;
    bool damaged = false;
    {
        const PleaseWait wait(m_main.dialogParent(), text::ImportingFavorites);
        try {
            DirectoryStore store(program().databasePath);
            const int groupId =
                ImportFolder(store, folder, parentId, ShortcutReading::ReadInternetShortcuts, importHooks(m_main));
            // When the folder's group could not be made there is nothing to
            // rename (and the root must keep its name).
            if (groupId != 0) {
                m_main.setNodeText(keys::groupKey(groupId), text::FavoritesGroupName);
                store.setName(RowKind::Group, groupId, text::FavoritesGroupName);
            }
        } catch (const std::exception &error) {
            failed = true;
            damaged = isDamagedDatabase(error);
        }
        m_main.CreateMemberList(parentId);
    }
    if (failed) {
        showFailure(damaged);
        return;
    }
    showMessage(text::FavoritesDone, text::FavoritesDoneTitle, MessageButtons::Ok, MessageIcon::Information);
}

void ToolCommands::DeleteBugData()
{
    if (showMessage(text::CleanupQuestion, text::CleanupQuestionTitle, MessageButtons::YesNo,
                    MessageIcon::Information)
        != MessageAnswer::Yes)
        return;
    const MainWindowDisabled disabled(m_main);
    bool failed = false;
    bool damaged = false;
    {
        const PleaseWait wait(m_main.dialogParent(), text::Cleaning);
        try {
            DirectoryStore store(program().databasePath);
            vorla::DeleteBugData(store, letMessagesRun);
        } catch (const std::exception &error) {
            failed = true;
            damaged = isDamagedDatabase(error);
        }
    }
    if (failed) {
        showFailure(damaged);
        return;
    }
    showMessage(text::CleanupDone, text::CleanupDoneTitle, MessageButtons::Ok, MessageIcon::Information);
}

void ToolCommands::printPhoneList()
{
    QWidget *owner = m_main.dialogParent();
    frmPrintPhoneList window(owner);
    centreOverOwner(window, owner);
    window.LocalDatabaseFile = program().databasePath;
    window.showModal();
}

void ToolCommands::exportVCards()
{
    const QString path = chooseFile(m_main.dialogParent(), text::VCardOutChooserCaption,
                                    QDir::toNativeSeparators(QDir::current().filePath(text::VCardDefaultFileName)));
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
        checkExportSource(program().databasePath);
        ExportVCards(program().databasePath, path);
    } catch (const DatabaseError &error) {
        if (error.isDamaged())
            ShowDatabaseDamaged();
        else
            showMessage(text::VCardOutFailed, text::VCardOutFailedTitle, MessageButtons::Ok, MessageIcon::Information);
        return;
    } catch (const std::exception &) {
        showMessage(text::VCardOutFailed, text::VCardOutFailedTitle, MessageButtons::Ok, MessageIcon::Information);
        return;
    }
    showMessage(text::VCardOutDone, text::VCardOutDoneTitle, MessageButtons::Ok, MessageIcon::Information);
}

void ToolCommands::importVCards()
{
    const QString path = chooseFile(m_main.dialogParent(), text::VCardInChooserCaption, QString());
    if (path.isEmpty())
        return;
    const int parentId = m_main.lvwParentID();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showMessage(text::vCardUnreadable(1), text::VCardInFailedTitle, MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    const QByteArray cards = file.readAll();
    int added = 0;
    try {
        checkExportSource(program().databasePath);
        DirectoryStore store(program().databasePath);
        added = ImportVCards(store, cards, parentId, QDateTime::currentDateTime());
    } catch (const vcard::VCardError &error) {
        showMessage(text::vCardUnreadable(error.line()), text::VCardInFailedTitle, MessageButtons::Ok,
                    MessageIcon::Warning);
        return;
    } catch (const std::exception &failure) {
        ShowDatabaseError(failure);
        return;
    }
    m_main.CreateMemberList(parentId);
    showMessage(text::vCardImported(added), text::VCardInDoneTitle, MessageButtons::Ok, MessageIcon::Information);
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
            importDroppedText(store, dropped, parentId);
        } catch (const DatabaseError &) {
            showNewMemberFailed(dropped);
        }
        m_main.CreateMemberList(parentId);
        return;
    }
    const MainWindowDisabled disabled(m_main);
    const PleaseWait wait(m_main.dialogParent(), text::ImportingFiles);
    try {
        DirectoryStore store(program().databasePath);
        importDroppedPaths(store, paths, parentId, importHooks(m_main));
    } catch (const DatabaseError &error) {
        ShowDatabaseError(error);
    } catch (const std::exception &) {
        // An unreadable entry ends the import; what was made so far stays.
    }
    m_main.CreateMemberList(parentId);
}

} // namespace vorla
