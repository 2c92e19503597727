#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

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

// The header lines of the three lists, as fields.
QStringList groupListHeader();
QStringList memberListHeader();
QStringList blockListHeader(int columns);

// The fields of one line of the group list and of the member list.
QStringList groupListFields(const PhoneListGroup &group);
QStringList memberListFields(const MemberLine &line);

// One block of the block list: cells by column and row, empty where the
// member lines ran out or a section ended the block early.
class PhoneListBlock {
public:
    PhoneListBlock(int rows, int columns);

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    const MemberLine &cell(int column, int row) const
    {
        return m_cells[std::size_t(column) * std::size_t(m_rows) + std::size_t(row)];
    }

private:
    friend void forEachBlock(const QList<MemberLine> &, int, int, const std::function<void(const PhoneListBlock &)> &,
                             const std::function<void()> &);

    int m_rows;
    int m_columns;
    std::vector<MemberLine> m_cells;
};

// The blocks of rows x columns cells that the member lines fill column by
// column, in order; a "----" pair ends a block early and is not placed.
// Throws PhoneListError for a size outside 1 .. MaximumBlockSize.
void forEachBlock(const QList<MemberLine> &lines, int rows, int columns,
                  const std::function<void(const PhoneListBlock &)> &visit,
                  const std::function<void()> &letMessagesRun = {});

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
