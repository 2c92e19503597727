#pragma once

#include "common/ldap/LdapConnection.h"
#include "common/ldap/LdapEntries.h"

#include <QList>
#include <QString>

class DirectoryStore;

// Making the entries under a base equal to the directory: the marked
// entries found there are compared with the wanted ones, and only marked
// entries are added, changed, moved or deleted. The plan is made first, so a
// dry run counts what a real run does.

struct LdapOperation {
    enum class Kind { Add, Change, Move, Delete };
    Kind kind;
    QString dn;
    LdapAttributes attributes; // Add: the whole entry; Change: the replaced attributes
    QString rdn;               // Move: the entry's RDN
    QString newSuperior;       // Move
};

struct LdapSyncCounts {
    int added = 0;
    int changed = 0;
    int moved = 0;
    int deleted = 0;
    int membersLeftOut = 0;
    int numbersLeftOut = 0;

    bool noChange() const { return added == 0 && changed == 0 && moved == 0 && deleted == 0; }
};

struct LdapSyncPlan {
    // Adds and moves top down, each entry's changes after its place is
    // right, then the deletions bottom up.
    QList<LdapOperation> operations;
    LdapSyncCounts counts;
};

// The entries the sync reads back: the marked ones anywhere under the base.
QString ownEntriesFilter();
QList<QByteArray> readAttributes();

// base: the DN as the user gave it; existing: the marked entries found under
// it (the base itself, when marked, is skipped).
LdapSyncPlan planLdapSync(const QString &base, const QList<LdapFoundEntry> &existing, const WantedEntries &wanted);

// Checks that the base exists and that the server's schema has the object
// classes and attributes the entries use, then reads the marked entries
// under the base. Throws LdapError naming what is missing.
QList<LdapFoundEntry> readOwnEntries(LdapConnection &connection, const QString &base);

// Sends the plan's operations in order; the first failure throws, and what
// was applied before stays (the next sync completes it).
void applyLdapSync(LdapConnection &connection, const LdapSyncPlan &plan);

// The summary's lines ("added 3, changed 1, moved 0, deleted 2 entries").
QStringList ldapSyncSummary(const LdapSyncCounts &counts, bool dryRun);

// One whole sync as the command and Vorla run it.
struct LdapSyncRequest {
    QString uri;
    QString base;
    QString bindDn;       // empty: SASL EXTERNAL
    QString passwordFile; // with bindDn
    bool startTls = false;
    bool withMemos = false;
    bool dryRun = false;
};

// Throws LdapError for a request that cannot be sent as it is written: no
// ldap://, ldaps:// or ldapi:// URI, a base or bind DN that is no DN,
// StartTLS on ldaps:// or ldapi://, a bind DN without a password file or
// the other way round.
void checkLdapSyncArguments(const LdapSyncRequest &request);

// checkLdapSyncArguments, and refuses a simple bind over plain ldap://
// without StartTLS, which would send the password in the clear.
void checkLdapSyncRequest(const LdapSyncRequest &request);

// The first line of the password file. Refused, as libpq refuses such a
// password file, when the file gives its group or others any access; and
// when it is empty (an empty password is an anonymous bind).
QByteArray readLdapPasswordFile(const QString &path);

// Checks the request, binds, reads the marked entries and applies the plan
// for wanted unless it is a dry run. Throws LdapError. Touches no store, so
// a window program may run it on a thread of its own.
LdapSyncCounts sendToLdap(const LdapSyncRequest &request, const WantedEntries &wanted);

// The same for the directory of store, read first.
LdapSyncCounts syncDirectoryToLdap(DirectoryStore &store, const LdapSyncRequest &request);
