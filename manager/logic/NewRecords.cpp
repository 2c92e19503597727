#include "manager/logic/NewRecords.h"

#include "common/core/Cp932.h"
#include "common/core/DirectoryStore.h"
#include "manager/logic/SortNumbers.h"

#include <QDateTime>

namespace vorla {

namespace {

int addMember(DirectoryStore &store, const QString &name, const QString &number, int parentId)
{
    MemberRecord member;
    member.parentId = parentId;
    member.name = name;
    member.personalId = QStringLiteral("");
    member.phoneNumber = number;
    member.memo = QStringLiteral("");
    member.dateWritingMemo = QDateTime::currentDateTime();
    member.sortNumber = nextSortNumber(store, RowKind::Member, parentId);
    return store.addMember(member);
}

void tell(const RecordFailed &failed, RowKind kind, const QString &name)
{
    if (failed)
        failed(kind, QString(name).remove(QChar(u'\0')));
}

// A file keeps a NUL inside a text where a server refuses it; no reader
// shows text past one. Such an entry cannot be made on either.
bool holdsNul(const QString &text)
{
    return text.contains(QChar(u'\0'));
}

} // namespace

QString importedName(const QString &name)
{
    return cp932::cutToBytes(name, ImportedNameBytes);
}

int CreateNewGroup(DirectoryStore &store, QString &strName, int lngParentID, const RecordFailed &failed)
{
    strName = importedName(strName);
    if (holdsNul(strName)) {
        tell(failed, RowKind::Group, strName);
        return 0;
    }
    try {
        return addEmptyGroup(store, strName, lngParentID);
    } catch (const std::exception &) {
        tell(failed, RowKind::Group, strName);
        return 0;
    }
}

int CreateNewMember(DirectoryStore &store, QString &strName, const QString &strNumber, int lngParentID,
                    const RecordFailed &failed)
{
    const QString number = strNumber;
    strName = importedName(strName);
    if (holdsNul(strName) || holdsNul(number)) {
        tell(failed, RowKind::Member, strName);
        return 0;
    }
    try {
        return addMember(store, strName, number, lngParentID);
    } catch (const std::exception &) {
        tell(failed, RowKind::Member, strName);
        return 0;
    }
}

int addEmptyGroup(DirectoryStore &store, const QString &name, int parentId)
{
    GroupRecord group;
    group.parentId = parentId;
    group.name = name;
    group.personalId = QStringLiteral("");
    group.phoneNumber = QStringLiteral("");
    group.faxNumber = QStringLiteral("");
    group.sortNumber = nextSortNumber(store, RowKind::Group, parentId);
    return store.addGroup(group);
}

} // namespace vorla
