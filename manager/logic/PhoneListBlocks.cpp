#include "manager/logic/PhoneListBlocks.h"

#include "manager/logic/LogicTexts.h"
#include "manager/logic/PhoneListExport.h"

#include <string>

namespace vorla {

BlockFilling::BlockFilling(int rows, int columns) : m_rows(rows), m_columns(columns) {}

std::optional<std::size_t> BlockFilling::take(bool isSectionMark)
{
    m_open = true;
    if (isSectionMark) {
        m_ended = true;
        return std::nullopt;
    }
    return m_filled++;
}

void BlockFilling::close()
{
    m_filled = 0;
    m_open = false;
    m_ended = false;
}

void checkBlockSize(int rows, int columns)
{
    if (rows < 1 || columns < 1 || rows > MaximumBlockSize || columns > MaximumBlockSize)
        throw PhoneListError("block size out of range: " + std::to_string(rows) + " x " + std::to_string(columns));
}

QStringList blockListHeader(int columns)
{
    QStringList header;
    for (int c = 0; c < columns; ++c)
        header << LogicTexts::MemberListHeader;
    return header;
}

} // namespace vorla
