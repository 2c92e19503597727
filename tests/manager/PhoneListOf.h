#pragma once

#include "common/core/DirectoryStore.h"
#include "manager/logic/PhoneListExport.h"

#include <QString>

namespace vorla {

// The phone lists of the directory at databasePath, opened for reading only
// as the export window and kobaru export open it.
inline void makePhoneListOf(const QString &databasePath, int rows, int columns, const QString &groupPath,
                            const QString &memberPath, const QString &blockPath)
{
    DirectoryStore store(databasePath, DirectoryStore::Access::ReadOnly);
    MakePhoneList(store, rows, columns, groupPath, memberPath, blockPath);
}

} // namespace vorla
