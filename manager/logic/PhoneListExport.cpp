#include "manager/logic/PhoneListExport.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "manager/logic/GroupTreeOrder.h"
#include "manager/logic/PhoneListFiles.h"

namespace vorla {

GroupListOrder MakeGroupList(DirectoryStore &store)
{
    const QList<GroupLink> links = store.groupLinks();
    QList<GroupOutline> outlines;
    outlines.reserve(links.size());
    for (const GroupLink &link : links)
        outlines.append(GroupOutline{link.id, link.parentId, QString()});

    GroupListOrder order;
    const QList<GroupOutline> tree = groupTreeOrder(outlines, keys::RootGroupID);
    order.placeOf.reserve(tree.size() + 1);
    order.isTopLevel.reserve(tree.size() + 1);
    order.placeOf.insert(keys::RootGroupID, 0);
    order.isTopLevel.append(false);
    for (const GroupOutline &group : tree) {
        order.placeOf.insert(group.id, int(order.isTopLevel.size()));
        order.isTopLevel.append(group.parentId == keys::RootGroupID);
    }
    return order;
}

void MakeMemberList(DirectoryStore &store, const GroupListOrder &order, PhoneListSink &files)
{
    // The first separator's empty pair, then the root's members; a directory
    // without groups lists them the same way.
    files.addMemberLine({}, {});
    bool firstSeparator = true;
    // The place whose members are being listed; a member is listed only
    // under its own group's heading.
    int current = 0;
    bool inGroup = false;
    store.forEachPlacedRow(order.placeOf, [&](const PlacedRow &row) {
        if (row.kind == RowKind::Member) {
            if (row.place != current)
                return;
            if (row.name == SpacerMemberName)
                files.addMemberLine({}, {});
            else
                files.addMemberLine(row.name, row.phoneNumber);
            return;
        }
        if (inGroup)
            files.addMemberLine({}, {});
        if (order.isTopLevel.at(row.place)) {
            files.addGroupRecord({}, {}, {});
            if (!firstSeparator) {
                files.addMemberLine({}, {});
                files.addMemberLine(SectionMark, SectionMark);
            }
            firstSeparator = false;
        }
        files.addGroupRecord(row.name, row.phoneNumber, row.faxNumber);
        files.addMemberLine(row.name, row.phoneNumber);
        if (!row.faxNumber.isEmpty())
            files.addMemberLine({}, row.faxNumber);
        current = row.place;
        inGroup = true;
    });
    if (inGroup)
        files.addMemberLine({}, {});
}

void MakePhoneList(DirectoryStore &store, int rows, int columns, const QString &groupPath, const QString &memberPath,
                   const QString &blockPath, const std::function<void()> &letMessagesRun)
{
    if (groupPath.isEmpty() || memberPath.isEmpty())
        throw PhoneListError("a list path is empty");
    const bool withBlockList = !(rows == 0 && columns == 0) && !blockPath.isEmpty();
    PhoneListFiles files(groupPath, memberPath, withBlockList ? blockPath : QString(), rows, columns,
                         letMessagesRun);
    MakeMemberList(store, MakeGroupList(store), files);
    files.commit();
}

} // namespace vorla
