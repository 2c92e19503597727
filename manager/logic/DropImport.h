#pragma once

#include "manager/logic/FolderImport.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

class DirectoryStore;

namespace vorla {

class DropImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A dropped text becomes one member: its name the text cut to 30 bytes, its
// number the whole text. Returns the member's ID, 0 on failure (told to
// hooks.recordFailed). An empty text makes nothing (0); a text of blanks is
// a name.
int importDroppedText(DirectoryStore &store, const QString &text, int parentId, const ImportHooks &hooks = {});

// Dropped files and folders, in the order given: a folder is imported as a
// tree, a file becomes a member holding its path. A path that is neither
// ends the import with DropImportError; what was made so far stays.
void importDroppedPaths(DirectoryStore &store, const QStringList &paths, int parentId,
                        const ImportHooks &hooks = {});

} // namespace vorla
