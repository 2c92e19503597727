#pragma once

#include "common/core/Records.h"

#include <QList>
#include <QString>

#include <optional>

class DirectoryStore;

namespace vorla {

// SortNumber orders the siblings of one kind: groups among the groups,
// members among the members of one parent.

// The SortNumber of a new row of that kind under parentId: one more than the
// number of rows already there, so that it goes after them (also after
// siblings that the sort dialog numbered from 0).
int nextSortNumber(DirectoryStore &store, RowKind kind, int parentId);

// The rows that the sort dialog's strSourceTable names (schema::MemberTable
// or schema::GroupTable). Any other name sorts nothing.
std::optional<RowKind> sortedKindOfTable(const QString &table);

// One row as the sort dialog lists it.
struct SortEntry {
    QString name;
    int id = 0;
};

// The rows of that kind under parentId, in the order the lists show them.
QList<SortEntry> sortEntriesUnder(DirectoryStore &store, RowKind kind, int parentId);

// Stores the order of ids as SortNumber 0, 1, 2, ..., in one transaction. A
// row that is gone or no longer under parentId ends the walk at once and
// answers false: the rows before it keep their new numbers, it and the rest
// their old ones.
bool renumberRows(DirectoryStore &store, RowKind kind, int parentId, const QList<int> &ids);
// renumberRows within the caller's transaction.
bool renumberRowsWithin(DirectoryStore &store, RowKind kind, int parentId, const QList<int> &ids);

} // namespace vorla
