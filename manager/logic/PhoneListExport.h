#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

class DirectoryStore;

namespace vorla {

// The phone list export: three CSV lists from which the printed phone list
// is made. The group list holds every group reachable from the root in tree
// order; the member list every group heading followed by its members; the
// block list the member list laid out in blocks of rows x columns of
// name/number pairs.

// A group of the group list; a separator record (all empty, ID 0) stands
// before every top-level group.
struct PhoneListGroup {
    int parentId = 0;
    int id = 0;
    QString name;
    QString phoneNumber;
    QString faxNumber;

    bool isSeparator() const { return id == 0; }
};

// One line of the member list: a name and a number.
struct MemberLine {
    QString name;
    QString number;

    bool operator==(const MemberLine &) const = default;
};

// The block buffer holds at most this many rows and columns.
inline constexpr int MaximumBlockSize = 101;
inline const QString SpacerMemberName = QStringLiteral("-");
inline const QString SectionMark = QStringLiteral("----");

class PhoneListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The groups below parentId, depth first, siblings in sort order.
QList<PhoneListGroup> MakeGroupList(DirectoryStore &store, int parentId = 0);

// The member list's lines (without the header) for the groups of the group
// list: the root's members after the first separator, "----" pairs before
// every later top-level section, an empty pair after each group's members.
QList<MemberLine> MakeMemberList(DirectoryStore &store, const QList<PhoneListGroup> &groups);

// The files' bytes, headers included.
QByteArray groupListFile(const QList<PhoneListGroup> &groups);
QByteArray memberListFile(const QList<MemberLine> &lines);
QByteArray blockListFile(const QList<MemberLine> &lines, int rows, int columns,
                         const std::function<void()> &letMessagesRun = {});

// Writes the three lists from the database at databasePath. No block list
// when rows and columns are both 0 or blockPath is empty. Each file is built
// beside its target and put in place only when all of them are complete, so
// a failure leaves the previous lists as they were. Throws DatabaseError or
// PhoneListError.
void MakePhoneList(const QString &databasePath, int rows, int columns, const QString &groupPath,
                   const QString &memberPath, const QString &blockPath,
                   const std::function<void()> &letMessagesRun = {});

} // namespace vorla
