#include "manager/undo/DirectorySteps.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "common/core/UndoRows.h"
#include "manager/logic/GroupDeletion.h"
#include "manager/logic/ItemMoves.h"
#include "manager/logic/SortNumbers.h"
#include "manager/undo/UndoHistory.h"
#include "manager/undo/UndoTexts.h"

namespace vorla {

namespace {

using Side = UndoRows::Side;

QString nameOfRow(DirectoryStore &store, RowKind kind, int id)
{
    if (kind == RowKind::Group) {
        const std::optional<GroupRecord> group = store.findGroup(id);
        return group ? group->name : QString();
    }
    const std::optional<MemberRecord> member = store.findMember(id);
    return member ? member->name : QString();
}

// 「KIND NAME」 for one item, 「KIND N 件」 for more.
QString nameOfItems(DirectoryStore &store, const QString &kind, const QList<int> &members, const QList<int> &groups)
{
    if (members.size() + groups.size() != 1)
        return stepNameOfCount(kind, int(members.size() + groups.size()));
    return members.isEmpty() ? stepName(kind, nameOfRow(store, RowKind::Group, groups.first()))
                             : stepName(kind, nameOfRow(store, RowKind::Member, members.first()));
}

} // namespace

QString stepName(const QString &kind, const QString &itemName)
{
    return kind + u' ' + itemName;
}

QString stepNameOfCount(const QString &kind, int count)
{
    return kind + u' ' + QString::number(count) + UndoTexts::CountSuffix;
}

void deleteItemsStep(UndoHistory *history, DirectoryStore &store, const QStringList &keys, int groupId)
{
    const NamedItems items = namedItems(keys);
    if (items.isEmpty())
        return;
    UndoHistory::runStep(history, store, groupId, [&](UndoRows *rows, QString &name) {
        if (rows) {
            name = nameOfItems(store, UndoTexts::StepDelete, items.members, items.groups);
            rows->nameRows(RowKind::Member, items.members);
            for (const int id : items.groups)
                rows->nameGroupWithContents(id);
            rows->capture(Side::Before);
        }
        deleteItemsWithin(store, keys);
        return true;
    });
}

void moveItemsStep(UndoHistory *history, DirectoryStore &store, const QStringList &keys, const QString &targetKey,
                   int groupId)
{
    QList<int> members;
    QList<int> groups;
    for (const QString &key : keys) {
        if (key.isEmpty() || key == targetKey)
            continue;
        (keys::isMemberKey(key) ? members : groups).append(keys::idOfKey(key));
    }
    if (members.isEmpty() && groups.isEmpty())
        return;
    UndoHistory::runStep(history, store, groupId, [&](UndoRows *rows, QString &name) {
        if (rows) {
            name = nameOfItems(store, UndoTexts::StepMove, members, groups);
            rows->nameRows(RowKind::Member, members);
            rows->nameRows(RowKind::Group, groups);
            rows->capture(Side::Before);
        }
        moveItemsWithin(store, keys, targetKey);
        return true;
    });
}

RenameResult renameItemStep(UndoHistory *history, DirectoryStore &store, const QString &name, const QString &key,
                            int groupId)
{
    if (key.isEmpty())
        return RenameResult::Ignored;
    RenameResult result = RenameResult::Ignored;
    UndoHistory::runStep(history, store, groupId, [&](UndoRows *rows, QString &stepText) {
        if (rows) {
            rows->nameRows(keys::isMemberKey(key) ? RowKind::Member : RowKind::Group, {keys::idOfKey(key)});
            rows->capture(Side::Before);
        }
        result = RenameItem(store, name, key);
        stepText = stepName(UndoTexts::StepRename, name);
        return result == RenameResult::Renamed;
    });
    return result;
}

bool renumberRowsStep(UndoHistory *history, DirectoryStore &store, RowKind kind, int parentId, const QList<int> &ids,
                      int groupId)
{
    bool complete = true;
    UndoHistory::runStep(history, store, groupId, [&](UndoRows *rows, QString &name) {
        if (rows) {
            rows->nameRows(kind, ids);
            rows->capture(Side::Before);
        }
        // A row gone meanwhile ends the walk; the rows before it keep their
        // new numbers, as one step.
        complete = renumberRowsWithin(store, kind, parentId, ids);
        name = UndoTexts::StepSort;
        return true;
    });
    return complete;
}

CleanupResult cleanupStep(UndoHistory *history, DirectoryStore &store, const std::function<void()> &letMessagesRun,
                          int groupId)
{
    // A file that may only be read is checked all the same, and only a
    // removal fails on it.
    if (store.isReadOnly())
        return DeleteBugData(store, letMessagesRun);
    CleanupResult result;
    UndoHistory::runStep(history, store, groupId, [&](UndoRows *rows, QString &name) {
        bool removing = false;
        result = deleteBugDataWithin(store, letMessagesRun, [&](const QList<int> &groups, const QList<int> &members) {
            removing = true;
            if (!rows)
                return;
            rows->nameRows(RowKind::Group, groups);
            rows->nameRows(RowKind::Member, members);
            rows->capture(Side::Before);
        });
        name = UndoTexts::StepCleanup;
        return removing;
    });
    return result;
}

bool propertiesStep(UndoHistory *history, DirectoryStore &store, RowKind kind, int existingId, const QString &name,
                    int groupId, const PropertiesWrite &write)
{
    return UndoHistory::runStep(history, store, groupId, [&](UndoRows *rows, QString &stepText) {
        if (rows && existingId != 0)
            rows->nameRows(kind, {existingId});
        if (rows)
            rows->capture(Side::Before);
        int addedId = 0;
        if (!write(addedId))
            return false;
        if (rows && addedId != 0)
            rows->nameRows(kind, {addedId});
        stepText = stepName(existingId != 0 ? UndoTexts::StepChange : UndoTexts::StepCreate, name);
        return true;
    });
}

} // namespace vorla
