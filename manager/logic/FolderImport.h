#pragma once

#include "manager/logic/NewRecords.h"

#include <QString>

#include <functional>

class DirectoryStore;

namespace vorla {

// What an import tells the window while it runs.
struct ImportHooks {
    // A group was made for a folder (its ID, its parent's, the cut name).
    std::function<void(int parentId, int groupId, const QString &name)> groupAdded;
    // Lets pending window messages run between files and folders.
    std::function<void()> letMessagesRun;
    // A group or member could not be made; told before the import goes on
    // to the next entry.
    RecordFailed recordFailed;
};

// How files become members.
enum class ShortcutReading {
    ReadInternetShortcuts, // favourites: a ".url" file's member holds its target
    FilePathsOnly,         // drops: every file's member holds the file's path
};

// Imports a folder tree under parentId: the folder becomes a group, its files
// members, its subfolders groups below it. Files and folders are taken in
// name order, hidden and system entries left out. Returns the folder's group
// ID, or 0 when that group could not be made (its contents are then skipped).
int ImportFolder(DirectoryStore &store, const QString &folderPath, int parentId,
                 ShortcutReading reading, const ImportHooks &hooks = {});

// The member for one file: name and number as the import stores them.
struct FileMember {
    QString name;
    QString number;
};
FileMember memberForFile(const QString &filePath, ShortcutReading reading);

} // namespace vorla
