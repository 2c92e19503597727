#include "manager/logic/VCardExport.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "common/core/NumberKind.h"
#include "manager/logic/PhoneListExport.h"
#include "manager/logic/VCardText.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace vorla {

namespace {

using vcard::appendContentLine;
using vcard::escapeText;
using vcard::structuredValue;

// RFC 4122's namespace for names that are URLs.
const QUuid UrlNamespace(QStringLiteral("{6ba7b811-9dad-11d1-80b4-00c04fd430c8}"));

QString revisionOf(const QDateTime &written)
{
    return written.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

void beginCard(QByteArray &out, VCardVersion version, const QString &uid)
{
    out += version == VCardVersion::Three ? "BEGIN:VCARD\r\nVERSION:3.0\r\n" : "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    appendContentLine(out, "UID", uid);
}

void appendNumber(QByteArray &out, VCardVersion version, const QString &phoneNumber)
{
    const ClassifiedNumber number = classifyNumber(phoneNumber);
    switch (number.kind) {
    case NumberKind::Mail:
        appendContentLine(out, version == VCardVersion::Three ? "EMAIL;TYPE=internet" : "EMAIL",
                          escapeText(number.value));
        break;
    case NumberKind::Web:
        // Escaped as text: readers split unescaped commas and semicolons
        // even in an address.
        appendContentLine(out, "URL", escapeText(number.value));
        break;
    case NumberKind::File:
        appendContentLine(out, "URL", fileUrlOf(number.value));
        break;
    case NumberKind::Telephone:
        appendContentLine(out, "TEL;TYPE=work", escapeText(number.value));
        break;
    }
}

void appendMemberCard(QByteArray &out, VCardVersion version, const MemberRecord &member, const QStringList &groupPath,
                      const QString &uid)
{
    beginCard(out, version, uid);
    appendContentLine(out, "FN", escapeText(member.name));
    const QString last = member.lastName.value_or(QString());
    const QString first = member.firstName.value_or(QString());
    if (!last.isEmpty() || !first.isEmpty())
        appendContentLine(out, "N", structuredValue({last, first, QString(), QString(), QString()}));
    else if (version == VCardVersion::Three)
        // 3.0 requires N, and the phones that read it show N: the whole
        // name as the family name, as they write a name they cannot split.
        appendContentLine(out, "N", structuredValue({member.name, QString(), QString(), QString(), QString()}));
    if (!groupPath.isEmpty())
        appendContentLine(out, "ORG", structuredValue(groupPath));
    if (!member.phoneNumber.isEmpty())
        appendNumber(out, version, member.phoneNumber);
    if (!member.memoText().isEmpty())
        appendContentLine(out, "NOTE", escapeText(member.memoText()));
    if (member.dateWritingMemo.isValid())
        appendContentLine(out, "REV", revisionOf(member.dateWritingMemo));
    out += "END:VCARD\r\n";
}

// 4.0 marks an organisation with KIND:org. 3.0 has no KIND: the card names
// the group as its ORG (its path) and says so the way address books that
// show companies read it (X-ABShowAs), with the N that 3.0 requires.
void appendGroupCard(QByteArray &out, VCardVersion version, const GroupRecord &group, const QStringList &groupPath,
                     const QString &uid)
{
    beginCard(out, version, uid);
    if (version == VCardVersion::Four)
        appendContentLine(out, "KIND", QStringLiteral("org"));
    appendContentLine(out, "FN", escapeText(group.name));
    if (version == VCardVersion::Three) {
        appendContentLine(out, "N", structuredValue({group.name, QString(), QString(), QString(), QString()}));
        appendContentLine(out, "ORG", structuredValue(groupPath));
        appendContentLine(out, "X-ABShowAs", QStringLiteral("COMPANY"));
    }
    if (!group.phoneNumber.isEmpty())
        appendContentLine(out, "TEL;TYPE=work", escapeText(group.phoneNumber));
    if (!group.faxNumber.isEmpty())
        appendContentLine(out, "TEL;TYPE=work,fax", escapeText(group.faxNumber));
    out += "END:VCARD\r\n";
}

} // namespace

QString vCardLocationOf(const QString &databasePath)
{
    return QUrl::fromLocalFile(QFileInfo(databasePath).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

QString vCardUid(const QString &location, const QString &key)
{
    return QStringLiteral("urn:uuid:")
           + QUuid::createUuidV5(UrlNamespace, location + QLatin1Char('#') + key).toString(QUuid::WithoutBraces);
}

QByteArray makeVCards(DirectoryStore &store, const QString &location, VCardVersion version)
{
    // The groups the tree reaches, in the group list's order.
    const GroupListOrder order = MakeGroupList(store);
    std::vector<GroupRecord> groups;
    store.forEachGroup([&](const GroupRecord &group) {
        if (order.placeOf.contains(group.id))
            groups.push_back(group);
    });
    std::sort(groups.begin(), groups.end(), [&order](const GroupRecord &a, const GroupRecord &b) {
        return order.placeOf.value(a.id) < order.placeOf.value(b.id);
    });
    QHash<int, QList<MemberRecord>> members;
    store.forEachMember([&members](const MemberRecord &member) { members[member.parentId].append(member); });
    for (QList<MemberRecord> &siblings : members)
        std::stable_sort(siblings.begin(), siblings.end(), [](const MemberRecord &a, const MemberRecord &b) {
            return a.sortNumber != b.sortNumber ? a.sortNumber < b.sortNumber : a.id < b.id;
        });

    QByteArray out;
    QHash<int, QStringList> paths{{keys::RootGroupID, {}}};
    const auto appendMembers = [&](int groupId) {
        const QStringList &path = paths[groupId];
        for (const MemberRecord &member : members.value(groupId))
            if (member.name != SpacerMemberName)
                appendMemberCard(out, version, member, path, vCardUid(location, keys::memberKey(member.id)));
    };
    appendMembers(keys::RootGroupID);
    for (const GroupRecord &group : groups) {
        paths[group.id] = paths.value(group.parentId) << group.name;
        if (!group.phoneNumber.isEmpty() || !group.faxNumber.isEmpty())
            appendGroupCard(out, version, group, paths.value(group.id), vCardUid(location, keys::groupKey(group.id)));
        appendMembers(group.id);
    }
    return out;
}

void exportVCards(DirectoryStore &store, const QString &outPath, VCardVersion version)
{
    const QByteArray cards = makeVCards(store, vCardLocationOf(store.path()), version);
    QSaveFile file(outPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(cards) != cards.size() || !file.commit())
        throw std::runtime_error("cannot write " + outPath.toStdString() + ": " + file.errorString().toStdString());
}

} // namespace vorla
