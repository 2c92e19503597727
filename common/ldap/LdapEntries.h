#pragma once

#include "common/ldap/LdapConnection.h"

#include <QList>
#include <QString>

class DirectoryStore;

// The directory as LDAP entries under a base DN. Each group below the root
// is an organizationalUnit "ou=g<ID>" nested as the tree is, each member an
// inetOrgPerson "uid=m<ID>" under its group's entry; the root's members and
// groups stand directly under the base. RDNs hold only these keys, never a
// name, so a rename changes an attribute and a move changes the superior.

// The mark of kobaru's own entries: every entry the sync writes carries this
// businessCategory value, and only entries that carry it are ever changed
// or deleted. Both organizationalUnit and inetOrgPerson may hold
// businessCategory in the schemas every slapd ships, so the server needs no
// schema of ours.
inline const QString OwnEntryMark = QStringLiteral("kobaru");
inline const QByteArray MarkAttribute = QByteArrayLiteral("businessCategory");

struct LdapEntry {
    QString rdn;       // "ou=g12", "uid=m345"
    QString parentRdn; // the group's entry; empty directly under the base
    bool group = false;
    // The attributes the sync keeps equal to the directory, the RDN's own
    // and the mark left out; an attribute without values is one the entry
    // must not have.
    LdapAttributes attributes;
};

struct LdapEntryOptions {
    bool withMemos = false;
};

struct WantedEntries {
    // In tree order: a group's entry before its members and subgroups.
    QList<LdapEntry> entries;
    // Members left out: the menus' separators ("-") and members without a
    // name, which LDAP cannot give a cn.
    int membersLeftOut = 0;
    // Numbers no attribute can hold as they are: a telephone number with
    // characters besides digits, letters, blanks and punctuation that a
    // telephoneNumber allows, or a mail address that is not ASCII.
    int numbersLeftOut = 0;
};

// The entries of the groups and members the tree reaches, read through the
// store's reads only.
WantedEntries wantedEntries(DirectoryStore &store, const LdapEntryOptions &options);

// The attributes whose values the sync compares, by kind of entry.
const QList<QByteArray> &managedAttributes(bool group);

// A number as a telephoneNumber holds it: full-width digits, letters and
// punctuation made half-width, brackets turned into hyphens (a server's
// telephone-number matching ignores only blanks and hyphens, so a search by
// the digits then finds it), the hyphens and blanks at either end dropped.
// Empty when what remains has characters a telephoneNumber (a
// PrintableString) cannot hold.
QString ldapTelephoneNumber(const QString &number);

// The whole entry as it is added: its object classes, the RDN's own
// attribute, the mark and the attributes that have values.
LdapAttributes addedAttributes(const LdapEntry &entry);
