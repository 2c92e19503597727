#pragma once

#include "common/core/Records.h"
#include "manager/logic/BugDataCleanup.h"
#include "manager/logic/ItemRename.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DirectoryStore;

namespace vorla {

class UndoHistory;

// The manager's changes as steps that Edit takes back: each runs the logic
// function that does the work in one write transaction and, with a history
// (null: nothing is kept), keeps it as one step made in the group groupId.
// Each throws what its logic function throws; nothing is kept then.

// A step's name: its kind and an item's name, or the number of items.
QString stepName(const QString &kind, const QString &itemName);
QString stepNameOfCount(const QString &kind, int count);

// The list's delete of the items the keys name, each group with everything
// below it (deleteItems): 「削除 NAME」 or 「削除 N 件」.
void deleteItemsStep(UndoHistory *history, DirectoryStore &store, const QStringList &keys, int groupId);

// A drop's move of the items onto the target group (MoveItems):
// 「移動 NAME」 or 「移動 N 件」.
void moveItemsStep(UndoHistory *history, DirectoryStore &store, const QStringList &keys, const QString &targetKey,
                   int groupId);

// A rename in place (RenameItem): 「名前の変更 NAME」, the new name.
RenameResult renameItemStep(UndoHistory *history, DirectoryStore &store, const QString &name, const QString &key,
                            int groupId);

// The sort window's new order (renumberRows): 「並べ替え」. Its answer is
// renumberRows's.
bool renumberRowsStep(UndoHistory *history, DirectoryStore &store, RowKind kind, int parentId, const QList<int> &ids,
                      int groupId);

// The cleanup of the records a bug left behind (DeleteBugData):
// 「登録ﾐｽﾃﾞｰﾀの削除」, kept only when it removed anything.
CleanupResult cleanupStep(UndoHistory *history, DirectoryStore &store, const std::function<void()> &letMessagesRun,
                          int groupId);

// What the properties window writes within the step's transaction: false
// rolls it back; a new record's ID goes to addedId.
using PropertiesWrite = std::function<bool(int &addedId)>;
// The properties window's store of a record of that kind: the existing one
// with existingId (「変更 NAME」) or a new one (existingId 0, 「作成 NAME」).
bool propertiesStep(UndoHistory *history, DirectoryStore &store, RowKind kind, int existingId, const QString &name,
                    int groupId, const PropertiesWrite &write);

} // namespace vorla
