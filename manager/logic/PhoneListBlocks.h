#pragma once

#include <QStringList>

#include <cstddef>
#include <optional>

namespace vorla {

// The block list's rule, shared by its CSV file and its printed pages: the
// member lines fill blocks of rows x columns cells column by column; a block
// ends when it is full or when a "----" pair comes, which is used up and not
// placed, so every later top-level section starts a new block. The next
// line opens the next block.
class BlockFilling {
public:
    BlockFilling() = default;
    BlockFilling(int rows, int columns);

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    std::size_t cellCount() const { return std::size_t(m_rows) * std::size_t(m_columns); }

    // Whether a block has been opened by a line and not yet closed.
    bool isOpen() const { return m_open; }
    // Takes the next member line: the cell it fills (column * rows + row),
    // or nothing for a "----" pair.
    std::optional<std::size_t> take(bool isSectionMark);
    // Whether the open block is done (full, or ended by a "----" pair) and
    // is to be written now.
    bool isComplete() const { return m_ended || m_filled == cellCount(); }
    // The cells filled so far; the others of the block are empty.
    std::size_t filled() const { return m_filled; }
    // Starts over once the block is written.
    void close();

private:
    int m_rows = 0;
    int m_columns = 0;
    std::size_t m_filled = 0;
    bool m_open = false;
    bool m_ended = false;
};

// Throws PhoneListError for a block size outside 1 .. MaximumBlockSize.
void checkBlockSize(int rows, int columns);

// The block list's header: "名前" and "番号", once per column.
QStringList blockListHeader(int columns);

} // namespace vorla
