#include "manager/logic/PhoneListFiles.h"

#include "manager/logic/LogicTexts.h"
#include "manager/logic/PhoneListExport.h"

namespace vorla {

namespace {

// Lines gather in memory and go to the file in pieces of this size.
constexpr qsizetype WriteSize = 64 * 1024;

} // namespace

// One list: a working file beside the target and the lines not yet written.
class PhoneListFiles::ListFile {
public:
    explicit ListFile(const QString &path) : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly))
            fail();
        m_pending.reserve(WriteSize + 4096);
    }

    QByteArray &pending() { return m_pending; }

    void writeWhenFull()
    {
        if (m_pending.size() >= WriteSize)
            write();
    }

    void write()
    {
        if (m_file.write(m_pending) != m_pending.size())
            fail();
        m_pending.resize(0);
    }

    void commit()
    {
        if (!m_file.commit())
            fail();
    }

private:
    [[noreturn]] void fail() const
    {
        throw PhoneListError("cannot write " + m_file.fileName().toStdString() + ": "
                             + m_file.errorString().toStdString());
    }

    QSaveFile m_file;
    QByteArray m_pending;
};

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
    for (ListFile *file : {m_group.get(), m_member.get(), m_block.get()})
        if (file)
            file->write();
    for (ListFile *file : {m_group.get(), m_member.get(), m_block.get()})
        if (file)
            file->commit();
}

} // namespace vorla
