#include "manager/logic/VCardImport.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "common/core/MemoText.h"
#include "manager/logic/NewRecords.h"
#include "manager/logic/SortNumbers.h"

#include <QHash>
#include <QSet>

#include <optional>
#include <stdexcept>

namespace vorla {

namespace {

using vcard::VCardError;

// The names of the groups from below the root down to groupId.
QStringList pathOf(DirectoryStore &store, int groupId)
{
    QStringList path;
    QSet<int> seen;
    int id = groupId;
    while (id != keys::RootGroupID && !seen.contains(id)) {
        seen.insert(id);
        const std::optional<GroupRecord> group = store.findGroup(id);
        if (!group)
            break;
        path.prepend(group->name);
        id = group->parentId;
    }
    return path;
}

// The memo a card gives its member, refused at the card's line when it is
// too long.
QString memoOf(const VCardContact &contact, bool placedByOrganisation, const QStringList &groupPath)
{
    // A path our own export wrote, of the group the card lands in, says
    // nothing the tree does not.
    QString memo = contact.memo(!placedByOrganisation && contact.organisation != groupPath);
    if (memoLength(memo) > MemoMaxLength)
        throw VCardError(contact.line, "the memo of \"" + contact.name.toStdString() + "\" is longer than "
                                           + std::to_string(MemoMaxLength) + " characters");
    return memo;
}

void fillMember(MemberRecord &member, const VCardContact &contact, int parentId, QString memo, const QDateTime &now,
                int sortNumber)
{
    member.parentId = parentId;
    member.personalId = QString();
    member.name = contact.name;
    member.lastName = contact.lastName;
    member.firstName = contact.firstName;
    member.phoneNumber = contact.phoneNumber;
    member.memo = std::move(memo);
    member.dateWritingMemo = contact.revision.isValid() ? contact.revision : now;
    member.sortNumber = sortNumber;
}

// The members of a streamed import written this many at a time: few enough
// to stay in the cache, enough that the statement is prepared seldom.
constexpr qsizetype StreamBatch = 256;

QString memberKey(const QString &name, const QString &number)
{
    return name + QChar(u'\0') + number;
}

// The groups and members the import finds and makes, read once a group.
class Places {
public:
    explicit Places(DirectoryStore &store) : m_store(store) {}

    // The subgroup of parentId that an ORG part names, by its whole name or
    // as an import cuts it, or 0 when there is none.
    int childNamed(int parentId, const QString &part)
    {
        const QHash<QString, int> &names = children(parentId);
        return names.value(part, names.value(importedName(part), 0));
    }

    // The group the ORG path names below groupId, or 0 when part of it is
    // still to be made.
    int existing(int groupId, const QStringList &path)
    {
        int id = groupId;
        for (const QString &part : path) {
            id = childNamed(id, part);
            if (id == 0)
                return 0;
        }
        return id;
    }

    // The same, making the missing groups in order.
    int made(int groupId, const QStringList &path, QList<VCardNewGroup> &madeGroups)
    {
        int id = groupId;
        for (const QString &part : path) {
            int child = childNamed(id, part);
            if (child == 0) {
                const QString name = importedName(part);
                child = addEmptyGroup(m_store, name, id);
                children(id).insert(name, child);
                m_members.insert(child, {});
                madeGroups.append({id, child, name});
            }
            id = child;
        }
        return id;
    }

    bool holdsAlike(int groupId, const QString &name, const QString &number)
    {
        auto found = m_members.find(groupId);
        if (found == m_members.end()) {
            QSet<QString> keys;
            for (const MemberRecord &member : m_store.membersUnder(groupId))
                keys.insert(memberKey(member.name, member.phoneNumber));
            found = m_members.insert(groupId, keys);
        }
        return !found->isEmpty() && found->contains(memberKey(name, number));
    }

private:
    QHash<QString, int> &children(int parentId)
    {
        auto found = m_children.find(parentId);
        if (found == m_children.end()) {
            QHash<QString, int> names;
            for (const GroupRecord &group : m_store.groupsUnder(parentId))
                if (!names.contains(group.name))
                    names.insert(group.name, group.id);
            found = m_children.insert(parentId, names);
        }
        return *found;
    }

    DirectoryStore &m_store;
    QHash<int, QHash<QString, int>> m_children;
    // The members there before the import, as name and number.
    QHash<int, QSet<QString>> m_members;
};

} // namespace

bool anyOrganisation(const QList<VCardContact> &contacts)
{
    for (const VCardContact &contact : contacts)
        if (!contact.organisation.isEmpty())
            return true;
    return false;
}

VCardImportResult importVCardContacts(DirectoryStore &store, const QList<VCardContact> &contacts, int groupId,
                                      const QDateTime &now, const VCardImportOptions &options)
{
    if (groupId != keys::RootGroupID && !store.findGroup(groupId))
        throw std::invalid_argument("no group " + std::to_string(groupId));
    const QStringList groupPath = pathOf(store, groupId);
    Places places(store);

    // Everything is decided before the first row is written.
    VCardImportResult result;
    QList<QString> memos;
    QList<bool> alike;
    memos.reserve(contacts.size());
    alike.reserve(contacts.size());
    for (const VCardContact &contact : contacts) {
        const bool placedByOrganisation = options.byOrganisation && !contact.organisation.isEmpty();
        QString memo = memoOf(contact, placedByOrganisation, groupPath);
        const int landing = placedByOrganisation ? places.existing(groupId, contact.organisation) : groupId;
        // A group still to be made holds no member yet.
        const bool same = (!placedByOrganisation || landing != 0)
                          && places.holdsAlike(landing, contact.name, contact.phoneNumber);
        memos << std::move(memo);
        alike << same;
        if (same)
            ++result.alike;
    }
    bool skipAlike = false;
    if (result.alike > 0 && options.askAlike) {
        switch (options.askAlike(result.alike)) {
        case AlikeCards::Cancel:
            result.cancelled = true;
            return result;
        case AlikeCards::Skip:
            skipAlike = true;
            break;
        case AlikeCards::Import:
            break;
        }
    }

    DirectoryStore::Transaction transaction(store);
    // Each new member goes to the end of its group: the count before it,
    // plus one.
    QHash<int, int> sortNumbers;
    QList<MemberRecord> members;
    members.reserve(contacts.size());
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        if (skipAlike && alike.at(i))
            continue;
        const VCardContact &contact = contacts.at(i);
        const int parentId = options.byOrganisation && !contact.organisation.isEmpty()
                                 ? places.made(groupId, contact.organisation, result.groups)
                                 : groupId;
        auto sortNumber = sortNumbers.find(parentId);
        if (sortNumber == sortNumbers.end())
            sortNumber = sortNumbers.insert(parentId, store.countMembersUnder(parentId));
        fillMember(members.emplace_back(), contact, parentId, std::move(memos[i]), now, ++*sortNumber);
    }
    store.addMembers(members);
    result.added = int(members.size());
    transaction.commit();
    return result;
}

VCardImportResult importVCardFile(DirectoryStore &store, const QByteArray &file, int groupId, const QDateTime &now,
                                  const VCardImportOptions &options)
{
    // A missing group is named after the file is read, as importVCardContacts
    // names it; a question is asked only once every card is known.
    if (options.byOrganisation || (groupId != keys::RootGroupID && !store.findGroup(groupId))
        || store.countMembersUnder(groupId) > 0)
        return importVCardContacts(store, readVCardContacts(file), groupId, now, options);

    // No card can be alike to a member there, so none is asked about: each
    // is added as it is read. The first card that cannot be read ends it;
    // a memo too long is named once the whole file has been read, as the
    // reading comes first in importVCardContacts; either rolls back.
    const QStringList groupPath = pathOf(store, groupId);
    VCardImportResult result;
    DirectoryStore::Transaction transaction(store);
    QList<MemberRecord> members;
    members.reserve(StreamBatch);
    int sortNumber = 0;
    std::optional<VCardError> refused;
    forEachVCardContact(file, [&](VCardContact &&contact) {
        if (refused)
            return;
        try {
            QString memo = memoOf(contact, false, groupPath);
            fillMember(members.emplace_back(), contact, groupId, std::move(memo), now, ++sortNumber);
        } catch (const VCardError &error) {
            refused = error;
            return;
        }
        if (members.size() == StreamBatch) {
            store.addMembers(members);
            result.added += int(members.size());
            members.clear();
        }
    });
    if (refused)
        throw *refused;
    store.addMembers(members);
    result.added += int(members.size());
    transaction.commit();
    return result;
}

int importVCards(DirectoryStore &store, const QByteArray &file, int groupId, const QDateTime &now)
{
    return importVCardFile(store, file, groupId, now).added;
}

} // namespace vorla
