#pragma once

#include "common/core/Records.h"

#include <QList>
#include <QString>

class DirectoryStore;

// Where the root group's members stand among the hits: the manager lists
// them after the members of real groups, the viewer before.
enum class RootMembersPlace { Last, First };

// One search of the search windows, read a page at a time: the window lists
// the first page at once and asks for the next as its end comes into view,
// so that a key found in tens of thousands of names neither keeps the user
// waiting for all of them nor reads rows nobody scrolls to. Each page is a
// read of its own; the pages together hold the hits of the whole search
// (DirectoryStore::searchMembers), in its order.
class MemberSearchPages {
public:
    // The hits a window asks for at a time: some pages of its list.
    static constexpr int PageRows = 100;

    MemberSearchPages(MemberSearchKind kind, QString key, RootMembersPlace root = RootMembersPlace::Last);

    // At most rows further hits; fewer only once the last one has come.
    QList<MemberSearchHit> next(DirectoryStore &store, int rows = PageRows);
    bool finished() const { return m_part == Part::Done; }

private:
    enum class Part { Root, Groups, Done };

    void readGroups(DirectoryStore &store, int rows, QList<MemberSearchHit> &hits);
    void readRoot(DirectoryStore &store, int rows, QList<MemberSearchHit> &hits);
    Part afterRoot() const;
    Part afterGroups() const;

    MemberSearchKind m_kind;
    QString m_key;
    RootMembersPlace m_root;
    Part m_part;
    // The last member of real groups listed (below every 32-bit ID before
    // the first), and how many of the root's.
    qint64 m_afterId;
    int m_rootListed = 0;
};
