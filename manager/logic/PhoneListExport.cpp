#include "manager/logic/PhoneListExport.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "manager/logic/PhoneListCsv.h"

#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <memory>
#include <vector>

namespace vorla {

namespace {

const QStringList GroupListHeader = {QStringLiteral("名前"), QStringLiteral("電話番号"),
                                     QStringLiteral("FAX番号")};
const QStringList MemberListHeader = {QStringLiteral("名前"), QStringLiteral("番号")};

MemberLine emptyLine()
{
    return MemberLine{QString(), QString()};
}

// Every member's name and number, by group, in sort order.
QHash<int, QList<MemberLine>> membersByGroup(DirectoryStore &store)
{
    QHash<int, QList<MemberLine>> members;
    QSqlQuery &query = store.run(QStringLiteral(
        "SELECT ParentID, Name, PhoneNumber FROM tblMember ORDER BY ParentID ASC, SortNumber ASC, ID ASC"));
    int currentParent = 0;
    QList<MemberLine> *current = nullptr;
    while (query.next()) {
        const int parentId = query.value(0).toInt();
        if (!current || parentId != currentParent) {
            currentParent = parentId;
            current = &members[parentId];
        }
        QString name = query.value(1).toString();
        if (name == SpacerMemberName)
            current->append(emptyLine());
        else
            current->append(MemberLine{name, query.value(2).toString()});
    }
    query.finish();
    return members;
}

void checkBlockSize(int rows, int columns)
{
    if (rows < 1 || columns < 1 || rows > MaximumBlockSize || columns > MaximumBlockSize)
        throw PhoneListError("block size out of range: " + std::to_string(rows) + " x "
                             + std::to_string(columns));
}

void writeFile(QSaveFile &file, const QByteArray &bytes)
{
    if (!file.open(QIODevice::WriteOnly))
        throw PhoneListError("cannot write " + file.fileName().toStdString() + ": "
                             + file.errorString().toStdString());
    if (file.write(bytes) != bytes.size())
        throw PhoneListError("cannot write " + file.fileName().toStdString() + ": "
                             + file.errorString().toStdString());
}

} // namespace

QList<PhoneListGroup> MakeGroupList(DirectoryStore &store, int parentId)
{
    const QList<GroupRecord> all = store.allGroups();
    QHash<int, QList<qsizetype>> children;
    for (qsizetype i = 0; i < all.size(); ++i)
        children[all.at(i).parentId].append(i);

    QList<PhoneListGroup> groups;
    // Depth first without recursion: a directory may nest deeper than the
    // call stack allows. Each frame is a parent's child list and the next
    // child to visit; a group met twice (a loop of ParentIDs) is not entered.
    struct Frame {
        const QList<qsizetype> *siblings;
        qsizetype next;
    };
    std::vector<Frame> stack;
    QSet<int> entered{parentId};
    const auto push = [&](int id) {
        const auto found = children.constFind(id);
        if (found != children.constEnd())
            stack.push_back(Frame{&found.value(), 0});
    };
    push(parentId);
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next >= frame.siblings->size()) {
            stack.pop_back();
            continue;
        }
        const GroupRecord &group = all.at(frame.siblings->at(frame.next++));
        if (entered.contains(group.id))
            continue;
        entered.insert(group.id);
        if (group.parentId == keys::RootGroupID)
            groups.append(PhoneListGroup{});
        groups.append(PhoneListGroup{group.parentId, group.id, group.name, group.phoneNumber, group.faxNumber});
        push(group.id);
    }
    return groups;
}

QList<MemberLine> MakeMemberList(DirectoryStore &store, const QList<PhoneListGroup> &groups)
{
    const QHash<int, QList<MemberLine>> members = membersByGroup(store);
    QList<MemberLine> lines;
    lines.reserve(3 * groups.size() + members.size());
    const auto appendMembers = [&](int groupId) {
        const auto found = members.constFind(groupId);
        if (found != members.constEnd())
            lines.append(found.value());
    };
    // A directory without groups still lists the root's members after the
    // empty pair that the first separator would have given.
    if (groups.isEmpty()) {
        lines.append(emptyLine());
        appendMembers(keys::RootGroupID);
        return lines;
    }
    for (qsizetype count = 0; count < groups.size(); ++count) {
        const PhoneListGroup &group = groups.at(count);
        lines.append(MemberLine{group.name, group.phoneNumber});
        if (!group.faxNumber.isEmpty())
            lines.append(MemberLine{QString(), group.faxNumber});
        if (group.isSeparator()) {
            if (count == 0)
                appendMembers(keys::RootGroupID);
            else
                lines.append(MemberLine{SectionMark, SectionMark});
        } else {
            appendMembers(group.id);
            lines.append(emptyLine());
        }
    }
    return lines;
}

QStringList groupListHeader()
{
    return GroupListHeader;
}

QStringList memberListHeader()
{
    return MemberListHeader;
}

QStringList blockListHeader(int columns)
{
    QStringList header;
    for (int c = 0; c < columns; ++c)
        header << MemberListHeader;
    return header;
}

QStringList groupListFields(const PhoneListGroup &group)
{
    return {group.name, group.phoneNumber, group.faxNumber};
}

QStringList memberListFields(const MemberLine &line)
{
    return {line.name, line.number};
}

QByteArray groupListFile(const QList<PhoneListGroup> &groups)
{
    PhoneListCsv csv;
    QByteArray out;
    out.reserve(64 * (groups.size() + 1));
    csv.appendLine(out, GroupListHeader);
    for (const PhoneListGroup &group : groups)
        csv.appendLine(out, groupListFields(group));
    return out;
}

QByteArray memberListFile(const QList<MemberLine> &lines)
{
    PhoneListCsv csv;
    QByteArray out;
    out.reserve(40 * (lines.size() + 1));
    csv.appendLine(out, MemberListHeader);
    for (const MemberLine &line : lines)
        csv.appendLine(out, memberListFields(line));
    return out;
}

PhoneListBlock::PhoneListBlock(int rows, int columns)
    : m_rows(rows), m_columns(columns), m_cells(std::size_t(rows) * std::size_t(columns))
{}

void forEachBlock(const QList<MemberLine> &lines, int rows, int columns,
                  const std::function<void(const PhoneListBlock &)> &visit, const std::function<void()> &letMessagesRun)
{
    checkBlockSize(rows, columns);
    const MemberLine sectionMark{SectionMark, SectionMark};
    PhoneListBlock block(rows, columns);
    qsizetype next = 0;
    while (next < lines.size()) {
        if (letMessagesRun)
            letMessagesRun();
        // A "----" pair ends the block early: it is used up and not placed,
        // so every later top-level section starts a new block.
        std::size_t filled = 0;
        bool stop = false;
        for (int c = 0; c < columns && !stop; ++c) {
            for (int r = 0; r < rows; ++r) {
                if (next >= lines.size()) {
                    stop = true;
                    break;
                }
                const MemberLine &line = lines.at(next++);
                if (line == sectionMark) {
                    stop = true;
                    break;
                }
                block.m_cells[filled++] = line;
            }
        }
        visit(block);
        std::fill(block.m_cells.begin(), block.m_cells.begin() + std::ptrdiff_t(filled), MemberLine{});
    }
}

QByteArray blockListFile(const QList<MemberLine> &lines, int rows, int columns,
                         const std::function<void()> &letMessagesRun)
{
    PhoneListCsv csv;
    QByteArray out;
    out.reserve(48 * (lines.size() + 1));
    checkBlockSize(rows, columns);
    csv.appendLine(out, blockListHeader(columns));
    const QByteArray blankLine = csv.line({QString()});
    QStringList fields;
    forEachBlock(
        lines, rows, columns,
        [&](const PhoneListBlock &block) {
            for (int r = 0; r < rows; ++r) {
                fields.clear();
                for (int c = 0; c < columns; ++c) {
                    const MemberLine &cell = block.cell(c, r);
                    fields << cell.name << cell.number;
                }
                csv.appendLine(out, fields);
            }
            out.append(blankLine);
            out.append(blankLine);
        },
        letMessagesRun);
    return out;
}

void MakePhoneList(const QString &databasePath, int rows, int columns, const QString &groupPath,
                   const QString &memberPath, const QString &blockPath,
                   const std::function<void()> &letMessagesRun)
{
    if (groupPath.isEmpty() || memberPath.isEmpty())
        throw PhoneListError("a list path is empty");
    QList<PhoneListGroup> groups;
    QList<MemberLine> lines;
    {
        DirectoryStore store(databasePath);
        groups = MakeGroupList(store);
        lines = MakeMemberList(store, groups);
    }
    const bool withBlockList = !(rows == 0 && columns == 0) && !blockPath.isEmpty();

    std::vector<std::unique_ptr<QSaveFile>> files;
    const auto stage = [&files](const QString &path, const QByteArray &bytes) {
        files.push_back(std::make_unique<QSaveFile>(path));
        writeFile(*files.back(), bytes);
    };
    stage(groupPath, groupListFile(groups));
    stage(memberPath, memberListFile(lines));
    if (withBlockList)
        stage(blockPath, blockListFile(lines, rows, columns, letMessagesRun));
    for (const auto &file : files)
        if (!file->commit())
            throw PhoneListError("cannot write " + file->fileName().toStdString() + ": "
                                 + file->errorString().toStdString());
}

} // namespace vorla
