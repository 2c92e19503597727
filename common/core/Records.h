#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The text fields of the records read as a null QString where the stored
// value is null (isNull()), and as a non-null QString otherwise.

// One row of tblGroup.
struct GroupRecord {
    int id = 0;
    int parentId = 0;
    QString personalId;
    QString name;
    QString phoneNumber;
    QString faxNumber;
    int sortNumber = 0;
    int memberSort = 0;
};

// One row of tblMember. LastName, FirstName and Memo may be null in stored
// data (imports leave the names null); readers treat a null memo as empty.
struct MemberRecord {
    int id = 0;
    int parentId = 0;
    QString personalId;
    QString name;
    std::optional<QString> lastName;
    std::optional<QString> firstName;
    QString phoneNumber;
    std::optional<QString> memo;
    QDateTime dateWritingMemo; // invalid when not set
    int sortNumber = 0;

    QString memoText() const { return memo.value_or(QString()); }
};

// One hit of the member search: the member with the name of its group
// ("ﾏｲﾌﾞｯｸ" for members directly under the root).
struct MemberSearchHit {
    QString groupName;
    int id = 0;
    int parentId = 0;
    QString name;
    QString phoneNumber;
    QString memo;

    bool hasMemo() const { return !memo.isEmpty(); }
};

enum class RowKind { Group, Member };

// What the member search compares with its key: the names, or the numbers
// read without blanks, dashes and brackets.
enum class MemberSearchKind { ByName, ByNumber };

// What the group tree shows of one group.
struct GroupOutline {
    int id = 0;
    int parentId = 0;
    QString name;
};

// One row of a group's contents as the member list shows it: a member, or a
// subgroup (whose number and memo read as null).
struct ContentsRow {
    RowKind kind = RowKind::Member;
    int id = 0;
    QString name;
    QString phoneNumber;
    QString memo;
};

// A group's place in the tree: its ID and its parent's.
struct GroupLink {
    int id = 0;
    int parentId = 0;
};

// One row of a read in the caller's order of groups: a group, or a member of
// the group (or of the root group) at that place. The texts are views of the
// row, valid only while it is visited; a field that holds no value reads
// empty.
struct PlacedRow {
    int place = 0;
    RowKind kind = RowKind::Member;
    QStringView name;
    QStringView phoneNumber;
    QStringView faxNumber; // empty for a member
};
