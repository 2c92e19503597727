#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <stdexcept>

class DirectoryStore;

namespace vorla {

// The phone list export: three CSV lists from which the printed phone list
// is made. The group list holds every group reachable from the root in tree
// order, a separator record (all empty) before every top-level group; the
// member list every group heading followed by its members; the block list
// the member list laid out in blocks of rows x columns of name/number pairs.

// The block buffer holds at most this many rows and columns; a block has at
// least two of each (the windows take a smaller size for no block list).
inline constexpr int MinimumBlockSize = 2;
inline constexpr int MaximumBlockSize = 101;
inline const QString SpacerMemberName = QStringLiteral("-");
inline const QString SectionMark = QStringLiteral("----");

class PhoneListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the lists' lines go as they are made: the CSV files
// (PhoneListFiles) or the printed pages.
class PhoneListSink {
public:
    virtual ~PhoneListSink() = default;
    // A record of the group list (a separator record is all empty).
    virtual void addGroupRecord(QStringView name, QStringView phoneNumber, QStringView faxNumber) = 0;
    // A line of the member list, which the block list lays out as well.
    virtual void addMemberLine(QStringView name, QStringView number) = 0;
};

// The order of the group list: each group reachable from the root by its
// place, depth first from 1, siblings in sort order; the root group is at
// place 0. A group met twice (a loop of ParentIDs) has no place.
struct GroupListOrder {
    QHash<int, int> placeOf;
    // By place: whether the group hangs directly under the root.
    QList<bool> isTopLevel;
};

GroupListOrder MakeGroupList(DirectoryStore &store);

// Reads the groups of the order with their members in one pass and adds
// the lines of the lists to lines: the root's members after the first
// separator, "----" pairs before every later top-level section, an empty
// pair after each group's members.
void MakeMemberList(DirectoryStore &store, const GroupListOrder &order, PhoneListSink &lines);

// Writes the three lists from the directory of store. No block list when
// rows and columns are both 0 or blockPath is empty. The lists are written
// as the rows are read, each beside its target, and put in place only when
// all of them are complete, so a failure leaves the previous lists as they
// were. Throws DatabaseError or PhoneListError.
void MakePhoneList(DirectoryStore &store, int rows, int columns, const QString &groupPath, const QString &memberPath,
                   const QString &blockPath, const std::function<void()> &letMessagesRun = {});

} // namespace vorla
