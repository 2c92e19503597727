#include "manager/logic/PhoneListFiles.h"

#include "manager/logic/LogicTexts.h"
#include "manager/logic/ExportTargets.h"
#include "manager/logic/PhoneListExport.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace vorla {

namespace {

// Lines gather in memory and go to the file in pieces of this size.
constexpr qsizetype WriteSize = 64 * 1024;

} // namespace

// One list: a working file beside the target and the lines not yet written.
// The file is put in place by its own rename, so that the export can finish
// writing every list before it renames the first (QSaveFile does both at
// once, one list after another).
class PhoneListFiles::ListFile {
public:
    explicit ListFile(const QString &target) : m_target(target)
    {
        // A free name beside the target, made new: nothing of anyone else's
        // is written over. 0666 less the umask, as a new target gets.
        m_file.setFileName(exportWorkingPath(target));
        for (int attempt = 1; !m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly); ++attempt) {
            if (!QFileInfo::exists(m_file.fileName()) || attempt > 100)
                fail(m_file);
            m_file.setFileName(exportWorkingPath(target) + QString::number(attempt));
        }
        // A list written over keeps the permissions it had.
        if (const QFileInfo existing(target); existing.exists())
            m_file.setPermissions(existing.permissions());
        m_pending.reserve(WriteSize + 4096);
    }

    ~ListFile()
    {
        if (!m_renamed) {
            m_file.close();
            QFile::remove(m_file.fileName());
        }
    }

    QByteArray &pending() { return m_pending; }
    QString workingPath() const { return m_file.fileName(); }
    QString target() const { return m_target; }

    void writeWhenFull()
    {
        if (m_pending.size() >= WriteSize)
            write();
    }

    void write()
    {
        if (m_file.write(m_pending) != m_pending.size())
            fail(m_file);
        m_pending.resize(0);
    }

    // Writes what is left and puts it on the disk, so that the rename
    // names a whole list.
    void flush()
    {
        write();
        if (!m_file.flush() || ::fdatasync(m_file.handle()) != 0)
            fail(m_file);
        m_file.close();
    }

    void rename()
    {
        if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_target).constData()) != 0)
            throw PhoneListError("cannot write " + m_target.toStdString() + ": " + std::strerror(errno));
        m_renamed = true;
    }

private:
    [[noreturn]] static void fail(const QFile &file)
    {
        throw PhoneListError("cannot write " + file.fileName().toStdString() + ": " + file.errorString().toStdString());
    }

    QString m_target;
    QFile m_file;
    QByteArray m_pending;
    bool m_renamed = false;
};

namespace {

std::function<void(const QList<std::pair<QString, QString>> &)> &beforeRenamesHook()
{
    static std::function<void(const QList<std::pair<QString, QString>> &)> hook;
    return hook;
}

} // namespace

void PhoneListFiles::setBeforeRenamesForTesting(
    std::function<void(const QList<std::pair<QString, QString>> &workingAndTarget)> hook)
{
    beforeRenamesHook() = std::move(hook);
}

PhoneListFiles::PhoneListFiles(const QString &groupPath, const QString &memberPath, const QString &blockPath,
                               int rows, int columns, std::function<void()> letMessagesRun)
    : m_letMessagesRun(std::move(letMessagesRun))
{
    if (!blockPath.isEmpty())
        checkBlockSize(rows, columns);
    m_group = std::make_unique<ListFile>(groupPath);
    m_member = std::make_unique<ListFile>(memberPath);
    m_csv.appendLine(m_group->pending(), LogicTexts::GroupListHeader);
    m_csv.appendLine(m_member->pending(), LogicTexts::MemberListHeader);
    if (blockPath.isEmpty())
        return;
    m_rows = rows;
    m_columns = columns;
    m_filling = BlockFilling(rows, columns);
    m_cells.resize(m_filling.cellCount());
    m_block = std::make_unique<ListFile>(blockPath);
    m_csv.appendLine(m_block->pending(), blockListHeader(columns));
}

PhoneListFiles::~PhoneListFiles() = default;

void PhoneListFiles::addGroupRecord(QStringView name, QStringView phoneNumber, QStringView faxNumber)
{
    QByteArray &out = m_group->pending();
    m_csv.appendField(out, name);
    out.append(',');
    m_csv.appendField(out, phoneNumber);
    out.append(',');
    m_csv.appendField(out, faxNumber);
    out.append("\r\n");
    m_group->writeWhenFull();
}

void PhoneListFiles::addMemberLine(QStringView name, QStringView number)
{
    m_name.resize(0);
    m_number.resize(0);
    m_csv.appendField(m_name, name);
    m_csv.appendField(m_number, number);
    QByteArray &out = m_member->pending();
    out.append(m_name);
    out.append(',');
    out.append(m_number);
    out.append("\r\n");
    m_member->writeWhenFull();
    if (m_block) {
        m_isSectionMark = name == SectionMark && number == SectionMark;
        addToBlock();
    }
}

// The block list reads the member list line by line into blocks, as
// BlockFilling lays them out; a block is written as soon as it is done.
void PhoneListFiles::addToBlock()
{
    if (!m_filling.isOpen() && m_letMessagesRun)
        m_letMessagesRun();
    if (const std::optional<std::size_t> index = m_filling.take(m_isSectionMark)) {
        Cell &cell = m_cells[*index];
        cell.name.resize(0);
        cell.name.append(m_name);
        cell.number.resize(0);
        cell.number.append(m_number);
    }
    if (m_filling.isComplete())
        writeBlock();
}

void PhoneListFiles::writeBlock()
{
    QByteArray &out = m_block->pending();
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            if (c > 0)
                out.append(',');
            const std::size_t index = std::size_t(c) * std::size_t(m_rows) + std::size_t(r);
            if (index < m_filling.filled()) {
                out.append(m_cells[index].name);
                out.append(',');
                out.append(m_cells[index].number);
            } else {
                out.append("\"\",\"\"");
            }
        }
        out.append("\r\n");
    }
    out.append("\"\"\r\n\"\"\r\n");
    m_filling.close();
    m_block->writeWhenFull();
}

void PhoneListFiles::commit()
{
    if (m_block && m_filling.isOpen())
        writeBlock();
    // Every list whole on the disk first, then the renames one after another:
    // only a crash between two renames can leave new lists beside old ones.
    QList<std::pair<QString, QString>> renames;
    for (ListFile *file : {m_group.get(), m_member.get(), m_block.get()})
        if (file) {
            file->flush();
            renames.append({file->workingPath(), file->target()});
        }
    if (beforeRenamesHook())
        beforeRenamesHook()(renames);
    for (ListFile *file : {m_group.get(), m_member.get(), m_block.get()})
        if (file)
            file->rename();
}

} // namespace vorla
