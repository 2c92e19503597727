#include "common/ldap/LdapSync.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// How many requests the sync sends before it waits for the first answer.
constexpr qsizetype SentAhead = 64;

// An entry's place: under the base, under another marked entry, or under an
// entry that is not ours (kept by its DN).
constexpr int UnderBase = -1;
constexpr int UnderForeign = -2;

struct Placed {
    QString rdn; // as it is spelt in lower case, our key
    int parent = UnderBase;
    QString foreignParentDn;
    QHash<QByteArray, QStringList> values;
    bool wanted = false;
};

// The first RDN of a comparable DN and the rest, split at the first comma
// that no backslash escapes.
std::pair<QString, QString> splitFirstRdn(const QString &dn)
{
    qsizetype backslashes = 0;
    for (qsizetype i = 0; i < dn.size(); ++i) {
        const QChar c = dn.at(i);
        if (c == u',' && backslashes % 2 == 0)
            return {dn.left(i), dn.mid(i + 1)};
        backslashes = c == u'\\' ? backslashes + 1 : 0;
    }
    return {dn, QString()};
}

bool sameValues(QStringList a, QStringList b)
{
    if (a.size() != b.size())
        return false;
    a.sort();
    b.sort();
    return a == b;
}

class Planner {
public:
    Planner(const QString &base, const QList<LdapFoundEntry> &existing) : m_base(base)
    {
        const QString comparableBase = comparableDn(base);
        static const QRegularExpression ownRdn(QStringLiteral("^(ou=g|uid=m)(0|[1-9][0-9]*)$"));
        QHash<QString, int> byDn;
        QList<std::pair<int, QString>> parents;
        for (const LdapFoundEntry &found : existing) {
            const QString dn = comparableDn(found.dn);
            if (dn.isEmpty() || dn == comparableBase)
                continue;
            const auto [rdn, parentDn] = splitFirstRdn(dn);
            Placed placed;
            placed.rdn = rdn;
            placed.values = found.values;
            if (parentDn != comparableBase) {
                placed.parent = UnderForeign;
                placed.foreignParentDn = splitFirstRdn(found.dn).second.trimmed();
            }
            const int index = int(m_placed.size());
            m_placed.append(placed);
            byDn.insert(dn, index);
            parents.append({index, parentDn});
            // Our key once; a second entry of the same key, or a marked
            // entry of another name, is not the directory's and goes.
            if (ownRdn.match(rdn).hasMatch() && !m_byRdn.contains(rdn))
                m_byRdn.insert(rdn, index);
        }
        for (const auto &[index, parentDn] : parents) {
            const auto parent = byDn.constFind(parentDn);
            if (parent != byDn.cend())
                m_placed[index].parent = *parent;
        }
    }

    LdapSyncPlan plan(const WantedEntries &wanted)
    {
        LdapSyncPlan plan;
        plan.counts.membersLeftOut = wanted.membersLeftOut;
        plan.counts.numbersLeftOut = wanted.numbersLeftOut;
        for (const LdapEntry &entry : wanted.entries) {
            const int parent = entry.parentRdn.isEmpty() ? UnderBase : m_byRdn.value(entry.parentRdn, UnderBase);
            const auto found = m_byRdn.constFind(entry.rdn);
            if (found == m_byRdn.cend()) {
                Placed placed;
                placed.rdn = entry.rdn;
                placed.parent = parent;
                placed.wanted = true;
                const int index = int(m_placed.size());
                m_placed.append(placed);
                m_byRdn.insert(entry.rdn, index);
                plan.operations.append({LdapOperation::Kind::Add, dnOf(index), addedAttributes(entry), {}, {}});
                ++plan.counts.added;
                continue;
            }
            const int index = *found;
            m_placed[index].wanted = true;
            if (m_placed.at(index).parent != parent) {
                const QString from = dnOf(index);
                m_placed[index].parent = parent;
                m_placed[index].foreignParentDn.clear();
                plan.operations.append(
                    {LdapOperation::Kind::Move, from, {}, entry.rdn, parent == UnderBase ? m_base : dnOf(parent)});
                ++plan.counts.moved;
            }
            LdapAttributes changes;
            for (const auto &[name, values] : entry.attributes) {
                if (!sameValues(m_placed.at(index).values.value(name.toLower()), values))
                    changes.append({name, values});
            }
            if (!changes.isEmpty()) {
                plan.operations.append({LdapOperation::Kind::Change, dnOf(index), changes, {}, {}});
                ++plan.counts.changed;
            }
        }
        // Deepest first, so an entry goes before the one above it.
        QList<std::pair<int, int>> unwanted;
        for (int index = 0; index < m_placed.size(); ++index)
            if (!m_placed.at(index).wanted)
                unwanted.append({depthOf(index), index});
        std::stable_sort(unwanted.begin(), unwanted.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        for (const auto &[depth, index] : unwanted) {
            plan.operations.append({LdapOperation::Kind::Delete, dnOf(index), {}, {}, {}});
            ++plan.counts.deleted;
        }
        return plan;
    }

private:
    QString dnOf(int index) const
    {
        QString dn;
        for (int at = index;; at = m_placed.at(at).parent) {
            dn += m_placed.at(at).rdn + QLatin1Char(',');
            if (m_placed.at(at).parent == UnderBase)
                return dn + m_base;
            if (m_placed.at(at).parent == UnderForeign)
                return dn + m_placed.at(at).foreignParentDn;
        }
    }

    int depthOf(int index) const
    {
        int depth = 0;
        for (int at = index; at >= 0; at = m_placed.at(at).parent)
            ++depth;
        return depth;
    }

    QString m_base;
    QList<Placed> m_placed;
    QHash<QString, int> m_byRdn;
};

// What the server's schema must know for the entries to be added.
const QStringList NeededClasses{QStringLiteral("organizationalUnit"), QStringLiteral("inetOrgPerson")};
const QStringList NeededAttributes{QStringLiteral("businessCategory"), QStringLiteral("displayName"),
                                   QStringLiteral("labeledURI"), QStringLiteral("mail"), QStringLiteral("uid")};

// The names of a schema description ("( 2.5.6.5 NAME 'organizationalUnit' ...").
QSet<QString> namesIn(const QStringList &descriptions)
{
    static const QRegularExpression names(QStringLiteral("NAME\\s+(?:'([^']+)'|\\(([^)]*)\\))"));
    QSet<QString> found;
    for (const QString &description : descriptions) {
        const QRegularExpressionMatch match = names.match(description);
        if (!match.hasMatch())
            continue;
        const QString list = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        for (QString name : list.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            found.insert(name.remove(QLatin1Char('\'')).toLower());
    }
    return found;
}

void checkSchema(LdapConnection &connection, const QString &base)
{
    QString subschema;
    connection.search(base, LdapConnection::Scope::Base, QStringLiteral("(objectClass=*)"), {"subschemaSubentry"},
                      [&subschema](const LdapFoundEntry &entry) {
                          subschema = entry.values.value("subschemasubentry").value(0);
                      });
    if (subschema.isEmpty())
        return; // a server that publishes no schema is trusted to have it
    QStringList classes;
    QStringList attributes;
    connection.search(subschema, LdapConnection::Scope::Base, QStringLiteral("(objectClass=subschema)"),
                      {"objectClasses", "attributeTypes"}, [&](const LdapFoundEntry &entry) {
                          classes = entry.values.value("objectclasses");
                          attributes = entry.values.value("attributetypes");
                      });
    const QSet<QString> classNames = namesIn(classes);
    for (const QString &name : NeededClasses)
        if (!classNames.contains(name.toLower()))
            throw LdapError(QStringLiteral("the LDAP server's schema has no object class %1 "
                                           "(load the core, cosine and inetorgperson schemas)")
                                .arg(name));
    const QSet<QString> attributeNames = namesIn(attributes);
    for (const QString &name : NeededAttributes)
        if (!attributeNames.contains(name.toLower()))
            throw LdapError(QStringLiteral("the LDAP server's schema has no attribute %1 "
                                           "(load the core, cosine and inetorgperson schemas)")
                                .arg(name));
}

} // namespace

QString ownEntriesFilter()
{
    return QStringLiteral("(%1=%2)").arg(QLatin1String(MarkAttribute), OwnEntryMark);
}

QList<QByteArray> readAttributes()
{
    QList<QByteArray> attributes = managedAttributes(false);
    for (const QByteArray &name : managedAttributes(true))
        if (!attributes.contains(name))
            attributes.append(name);
    return attributes;
}

LdapSyncPlan planLdapSync(const QString &base, const QList<LdapFoundEntry> &existing, const WantedEntries &wanted)
{
    return Planner(base, existing).plan(wanted);
}

QList<LdapFoundEntry> readOwnEntries(LdapConnection &connection, const QString &base)
{
    if (!connection.exists(base))
        throw LdapError(QStringLiteral("the base %1 does not exist on the LDAP server").arg(base));
    checkSchema(connection, base);
    QList<LdapFoundEntry> entries;
    connection.search(base, LdapConnection::Scope::Subtree, ownEntriesFilter(), readAttributes(),
                      [&entries](const LdapFoundEntry &entry) { entries.append(entry); });
    return entries;
}

void applyLdapSync(LdapConnection &connection, const LdapSyncPlan &plan)
{
    // Requests go out together, up to SentAhead unanswered, as long as none
    // depends on one still unanswered: an entry's add before its children's,
    // a change after the entry's add, a delete after its children's. A move
    // waits for everything before it and is answered before the next goes.
    QSet<QString> unanswered;
    QSet<QString> unansweredParents;
    const auto waitForAll = [&] {
        connection.collect();
        unanswered.clear();
        unansweredParents.clear();
    };
    for (const LdapOperation &operation : plan.operations) {
        const QString dn = comparableDn(operation.dn);
        const QString parent = splitFirstRdn(dn).second;
        if (connection.pending() >= SentAhead || unanswered.contains(dn) || unanswered.contains(parent)
            || unansweredParents.contains(dn))
            waitForAll();
        switch (operation.kind) {
        case LdapOperation::Kind::Add:
            connection.send(LdapConnection::Request::Add, operation.dn, operation.attributes);
            break;
        case LdapOperation::Kind::Change:
            connection.send(LdapConnection::Request::Replace, operation.dn, operation.attributes);
            break;
        case LdapOperation::Kind::Move:
            waitForAll();
            connection.move(operation.dn, operation.rdn, operation.newSuperior);
            continue;
        case LdapOperation::Kind::Delete:
            connection.send(LdapConnection::Request::Remove, operation.dn);
            break;
        }
        unanswered.insert(dn);
        unansweredParents.insert(parent);
    }
    waitForAll();
}

QStringList ldapSyncSummary(const LdapSyncCounts &counts, bool dryRun)
{
    QStringList lines;
    if (counts.noChange())
        lines.append(QStringLiteral("no change: the entries match the directory"));
    else
        lines.append(QStringLiteral("added %1, changed %2, moved %3, deleted %4 entries")
                         .arg(counts.added)
                         .arg(counts.changed)
                         .arg(counts.moved)
                         .arg(counts.deleted));
    if (counts.membersLeftOut > 0)
        lines.append(
            QStringLiteral("left out %1 members: separators (\"-\") or without a name").arg(counts.membersLeftOut));
    if (counts.numbersLeftOut > 0)
        lines.append(
            QStringLiteral("left out %1 numbers that no LDAP attribute holds as they are").arg(counts.numbersLeftOut));
    if (dryRun)
        lines.append(QStringLiteral("dry run: nothing was changed on the server"));
    return lines;
}
