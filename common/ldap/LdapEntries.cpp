#include "common/ldap/LdapEntries.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "common/core/NumberKind.h"

#include <QHash>
#include <QUrl>

#include <algorithm>

namespace {

// The menus' separator: a member the viewer draws as a line.
const QString SeparatorName = QStringLiteral("-");

bool isPrintableStringCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
        return true;
    return QStringView(u" '()+,-./:=?").contains(c);
}

template <typename Record>
void sortSiblings(QList<Record> &siblings)
{
    std::stable_sort(siblings.begin(), siblings.end(), [](const Record &a, const Record &b) {
        return a.sortNumber != b.sortNumber ? a.sortNumber < b.sortNumber : a.id < b.id;
    });
}

QString groupRdn(int id)
{
    return QStringLiteral("ou=g%1").arg(id);
}

QString memberRdn(int id)
{
    return QStringLiteral("uid=m%1").arg(id);
}

QStringList present(const QString &value)
{
    return value.isEmpty() ? QStringList() : QStringList{value};
}

} // namespace

QString ldapTelephoneNumber(const QString &number)
{
    QString text;
    text.reserve(number.size());
    for (QChar c : number) {
        char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E) // full-width ASCII
            u = char16_t(u - 0xFEE0);
        else if (u == 0x3000)
            u = u' ';
        else if (u == 0x2212 || (u >= 0x2010 && u <= 0x2015) || u == 0x30FC || u == 0xFF70)
            u = u'-';
        if (QStringView(u"()[]{}\u3010\u3011\u3014\u3015").contains(QChar(u)))
            u = u'-';
        text.append(QChar(u));
    }
    const auto isEdge = [](QChar c) { return c == u'-' || c == u' '; };
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && isEdge(text.at(first)))
        ++first;
    while (end > first && isEdge(text.at(end - 1)))
        --end;
    text = text.mid(first, end - first);
    if (!std::all_of(text.cbegin(), text.cend(), isPrintableStringCharacter))
        return QString();
    return text;
}

const QList<QByteArray> &managedAttributes(bool group)
{
    static const QList<QByteArray> groupAttributes{"description", "telephoneNumber", "facsimileTelephoneNumber"};
    static const QList<QByteArray> memberAttributes{"cn",   "sn",         "displayName", "telephoneNumber",
                                                    "mail", "labeledURI", "ou",          "description"};
    return group ? groupAttributes : memberAttributes;
}

WantedEntries wantedEntries(DirectoryStore &store, const LdapEntryOptions &options)
{
    QHash<int, QList<GroupRecord>> subgroups;
    store.forEachGroup([&subgroups](const GroupRecord &group) {
        if (group.id != keys::RootGroupID)
            subgroups[group.parentId].append(group);
    });
    QHash<int, QList<MemberRecord>> members;
    store.forEachMember([&members](const MemberRecord &member) { members[member.parentId].append(member); });

    WantedEntries wanted;
    const auto telephone = [&wanted](const QString &number) {
        if (number.isEmpty())
            return QStringList();
        const QString written = ldapTelephoneNumber(number);
        if (written.isEmpty())
            ++wanted.numbersLeftOut;
        return present(written);
    };
    const auto addMembers = [&](int groupId, const QString &parentRdn, const QString &groupName) {
        QList<MemberRecord> &list = members[groupId];
        sortSiblings(list);
        for (const MemberRecord &member : list) {
            if (member.name.trimmed().isEmpty() || member.name == SeparatorName) {
                ++wanted.membersLeftOut;
                continue;
            }
            QStringList phone;
            QStringList mail;
            QStringList uri;
            if (!member.phoneNumber.isEmpty()) {
                const ClassifiedNumber number = classifyNumber(member.phoneNumber);
                switch (number.kind) {
                case NumberKind::Telephone:
                    phone = telephone(number.value);
                    break;
                case NumberKind::Mail: {
                    // A mail attribute is IA5 text: ASCII only.
                    const bool ascii = std::all_of(number.value.cbegin(), number.value.cend(),
                                                   [](QChar c) { return c.unicode() < 128; });
                    if (ascii && !number.value.isEmpty())
                        mail = QStringList{number.value};
                    else
                        ++wanted.numbersLeftOut;
                    break;
                }
                case NumberKind::Web:
                    uri = QStringList{number.value};
                    break;
                case NumberKind::File:
                    uri = QStringList{fileUrlOf(number.value)};
                    break;
                }
            }
            LdapEntry entry;
            entry.rdn = memberRdn(member.id);
            entry.parentRdn = parentRdn;
            entry.attributes = {{"cn", {member.name}},
                                {"sn", {member.name}},
                                {"displayName", {member.name}},
                                {"telephoneNumber", phone},
                                {"mail", mail},
                                {"labeledURI", uri},
                                {"ou", present(groupName)},
                                {"description", options.withMemos ? present(member.memoText()) : QStringList()}};
            wanted.entries.append(entry);
        }
    };

    // The root's members carry no ou: the root is the viewer's own label,
    // no unit of the organisation. Depth first, by an explicit stack, so a
    // tree of any depth is walked.
    addMembers(keys::RootGroupID, QString(), QString());
    struct Pending {
        GroupRecord group;
        QString parentRdn;
    };
    QList<Pending> stack;
    const auto pushChildren = [&](int groupId, const QString &rdn) {
        QList<GroupRecord> &children = subgroups[groupId];
        sortSiblings(children);
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            stack.append({*child, rdn});
    };
    QSet<int> reached{keys::RootGroupID};
    pushChildren(keys::RootGroupID, QString());
    while (!stack.isEmpty()) {
        const Pending next = stack.takeLast();
        const GroupRecord &group = next.group;
        if (reached.contains(group.id))
            continue;
        reached.insert(group.id);
        LdapEntry entry;
        entry.rdn = groupRdn(group.id);
        entry.parentRdn = next.parentRdn;
        entry.group = true;
        entry.attributes = {{"description", present(group.name)},
                            {"telephoneNumber", telephone(group.phoneNumber)},
                            {"facsimileTelephoneNumber", telephone(group.faxNumber)}};
        wanted.entries.append(entry);
        addMembers(group.id, entry.rdn, group.name);
        pushChildren(group.id, entry.rdn);
    }
    return wanted;
}

LdapAttributes addedAttributes(const LdapEntry &entry)
{
    LdapAttributes attributes;
    if (entry.group) {
        attributes.append({"objectClass", {QStringLiteral("top"), QStringLiteral("organizationalUnit")}});
        attributes.append({"ou", {entry.rdn.mid(3)}});
    } else {
        attributes.append({"objectClass",
                           {QStringLiteral("top"), QStringLiteral("person"), QStringLiteral("organizationalPerson"),
                            QStringLiteral("inetOrgPerson")}});
        attributes.append({"uid", {entry.rdn.mid(4)}});
    }
    for (const auto &attribute : entry.attributes)
        if (!attribute.second.isEmpty())
            attributes.append(attribute);
    attributes.append({MarkAttribute, {OwnEntryMark}});
    return attributes;
}
