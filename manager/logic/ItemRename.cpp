#include "manager/logic/ItemRename.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"

namespace vorla {

RenameResult RenameItem(DirectoryStore &store, const QString &name, const QString &key)
{
    if (key.isEmpty())
        return RenameResult::Ignored;
    const RowKind kind = keys::isMemberKey(key) ? RowKind::Member : RowKind::Group;
    const int id = keys::idOfKey(key);
    const bool exists = kind == RowKind::Group ? store.findGroup(id).has_value() : store.findMember(id).has_value();
    if (!exists)
        return RenameResult::NotFound;
    store.setName(kind, id, name);
    return RenameResult::Renamed;
}

} // namespace vorla
