#pragma once

#include "manager/logic/PhoneListBlocks.h"
#include "manager/logic/PhoneListCsv.h"
#include "manager/logic/PhoneListExport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vorla {

// The three list files of one export, written as their lines come: each
// into a working file beside its target (exportWorkingPath), put in place by
// commit() only when all of them are complete: commit() writes and flushes
// every working file to the disk before it renames the first, then renames
// them one after another. Destroyed without commit(), it leaves every target
// as it was.
class PhoneListFiles final : public PhoneListSink {
public:
    // No block list when blockPath is empty. Opens every working file, and
    // writes the headers; throws PhoneListError when one cannot be written.
    PhoneListFiles(const QString &groupPath, const QString &memberPath, const QString &blockPath, int rows,
                   int columns, std::function<void()> letMessagesRun);
    ~PhoneListFiles() override;
    PhoneListFiles(const PhoneListFiles &) = delete;
    PhoneListFiles &operator=(const PhoneListFiles &) = delete;

    // A record of the group list (a separator record is all empty).
    void addGroupRecord(QStringView name, QStringView phoneNumber, QStringView faxNumber) override;
    // A line of the member list, which the block list lays out as well.
    void addMemberLine(QStringView name, QStringView number) override;
    // Ends the block list and puts all the files in place.
    void commit();

    // Called by commit() once every list is on the disk, before the first
    // rename, with each working file and its target in the order they are
    // renamed.
    static void
    setBeforeRenamesForTesting(std::function<void(const QList<std::pair<QString, QString>> &workingAndTarget)> hook);

private:
    class ListFile;
    void addToBlock();
    void writeBlock();

    PhoneListCsv m_csv;
    std::unique_ptr<ListFile> m_group;
    std::unique_ptr<ListFile> m_member;
    std::unique_ptr<ListFile> m_block;
    std::function<void()> m_letMessagesRun;

    // The member line being added, its two fields encoded once for both lists.
    QByteArray m_name;
    QByteArray m_number;
    bool m_isSectionMark = false;

    // The block being filled, column by column: cell (c, r) is
    // m_cells[c * m_rows + r]; cells from m_filling.filled() on are empty.
    struct Cell {
        QByteArray name;
        QByteArray number;
    };
    int m_rows = 0;
    int m_columns = 0;
    std::vector<Cell> m_cells;
    BlockFilling m_filling;
};

} // namespace vorla
