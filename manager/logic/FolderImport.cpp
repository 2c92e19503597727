#include "manager/logic/FolderImport.h"

#include "manager/logic/NewRecords.h"
#include "manager/logic/ShortcutFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace vorla {

namespace {

QString withoutTrailingSeparators(QString path)
{
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(QDir::separator())))
        path.chop(1);
    return path;
}

void letMessagesRun(const ImportHooks &hooks)
{
    if (hooks.letMessagesRun)
        hooks.letMessagesRun();
}

// Name order, ignoring case, which is the order Windows lists a folder in.
constexpr QDir::SortFlags ListingOrder = QDir::Name | QDir::IgnoreCase;

int importFolder(DirectoryStore &store, const QString &folderPath, int parentId, ShortcutReading reading,
                 const ImportHooks &hooks, QSet<QString> &entered)
{
    const QString folder = withoutTrailingSeparators(folderPath);
    QString name = QFileInfo(folder).fileName();
    const int groupId = CreateNewGroup(store, name, parentId, hooks.recordFailed);
    if (groupId == 0)
        return 0;
    if (hooks.groupAdded)
        hooks.groupAdded(parentId, groupId, name);

    // A folder reached again through a link would import itself forever.
    entered.insert(QFileInfo(folder).canonicalFilePath());

    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files, ListingOrder);
    for (const QFileInfo &file : files) {
        const FileMember member = memberForFile(file.filePath(), reading);
        QString memberName = member.name;
        CreateNewMember(store, memberName, member.number, groupId, hooks.recordFailed);
        letMessagesRun(hooks);
    }

    // Every subfolder is collected before the first of them is imported.
    QStringList subfolders;
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, ListingOrder);
    for (const QFileInfo &entry : entries) {
        if (!entered.contains(entry.canonicalFilePath()))
            subfolders << entry.filePath();
        letMessagesRun(hooks);
    }
    for (const QString &subfolder : subfolders) {
        letMessagesRun(hooks);
        importFolder(store, subfolder, groupId, reading, hooks, entered);
    }
    return groupId;
}

} // namespace

FileMember memberForFile(const QString &filePath, ShortcutReading reading)
{
    const QString fileName = QFileInfo(filePath).fileName();
    const QString nativePath = QDir::toNativeSeparators(filePath);
    if (reading == ShortcutReading::ReadInternetShortcuts && isInternetShortcutName(fileName)) {
        bool readable = false;
        const QString target = readShortcutTarget(filePath, &readable);
        // A shortcut that cannot be read still becomes a member, holding its path.
        return FileMember{withoutExtension(fileName), readable ? target : nativePath};
    }
    if (isShellLinkName(fileName))
        return FileMember{withoutExtension(fileName), nativePath};
    return FileMember{fileName, nativePath};
}

int ImportFolder(DirectoryStore &store, const QString &folderPath, int parentId, ShortcutReading reading,
                 const ImportHooks &hooks)
{
    QSet<QString> entered;
    return importFolder(store, folderPath, parentId, reading, hooks, entered);
}

} // namespace vorla
