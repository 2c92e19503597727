#include "manager/logic/DropImport.h"

#include "manager/logic/NewRecords.h"

#include <QFileInfo>

namespace vorla {

int importDroppedText(DirectoryStore &store, const QString &text, int parentId, const ImportHooks &hooks)
{
    if (text.isEmpty())
        return 0;
    QString name = text;
    return CreateNewMember(store, name, text, parentId, hooks.recordFailed);
}

void importDroppedPaths(DirectoryStore &store, const QStringList &paths, int parentId, const ImportHooks &hooks)
{
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            ImportFolder(store, path, parentId, ShortcutReading::FilePathsOnly, hooks);
        } else if (info.isFile()) {
            const FileMember member = memberForFile(path, ShortcutReading::FilePathsOnly);
            QString name = member.name;
            CreateNewMember(store, name, member.number, parentId, hooks.recordFailed);
        } else {
            throw DropImportError("cannot read " + path.toStdString());
        }
        if (hooks.letMessagesRun)
            hooks.letMessagesRun();
    }
}

} // namespace vorla
