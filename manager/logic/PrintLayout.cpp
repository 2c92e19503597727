#include "manager/logic/PrintLayout.h"

#include "common/core/DirectoryStore.h"
#include "manager/logic/LogicTexts.h"
#include "manager/logic/PhoneListBlocks.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// ISO 216 sizes in points.
constexpr QSizeF A4Points(595.276, 841.89);
constexpr QSizeF A3Points(841.89, 1190.551);

// A name takes this share of a block's name/number pair: the number the
// larger, as a web address or a path is longer than most names.
constexpr double NameShare = 0.45;
constexpr double LargestBlockRowPoints = 24;
constexpr double LargestBlockPointSize = 10;
constexpr double SmallestBlockPointSize = 3;

// The lines of the chosen list as the export makes them: the rows of a
// table, or the blocks of the block list.
class PrintedLines final : public PhoneListSink {
public:
    explicit PrintedLines(const PrintOptions &options) : m_list(options.list)
    {
        if (m_list == PrintList::Blocks)
            m_filling = BlockFilling(options.rows, options.columns);
    }

    void addGroupRecord(QStringView name, QStringView phoneNumber, QStringView faxNumber) override
    {
        if (m_list == PrintList::Groups)
            m_rows.append({name.toString(), phoneNumber.toString(), faxNumber.toString()});
    }

    void addMemberLine(QStringView name, QStringView number) override
    {
        if (m_list == PrintList::Members) {
            m_rows.append({name.toString(), number.toString()});
            return;
        }
        if (m_list != PrintList::Blocks)
            return;
        if (!m_filling.isOpen())
            m_blocks.emplace_back(m_filling.rows(), m_filling.columns());
        const bool isSectionMark = name == SectionMark && number == SectionMark;
        if (const std::optional<std::size_t> index = m_filling.take(isSectionMark))
            m_blocks.back().at(*index) = PrintBlock::Cell{name.toString(), number.toString()};
        if (m_filling.isComplete())
            m_filling.close();
    }

    // Ends the block list's last block.
    void finish() { m_filling.close(); }

    QList<QStringList> takeRows() { return std::move(m_rows); }
    std::vector<PrintBlock> takeBlocks() { return std::move(m_blocks); }

private:
    PrintList m_list;
    QList<QStringList> m_rows;
    BlockFilling m_filling;
    std::vector<PrintBlock> m_blocks;
};

} // namespace

QSizeF paperSizePoints(PaperSize paper, bool landscape)
{
    const QSizeF size = paper == PaperSize::A3 ? A3Points : A4Points;
    return landscape ? size.transposed() : size;
}

PrintLayout::PrintLayout(QStringList header, QList<QStringList> rows, QList<double> columnShares, QSizeF pageSize)
    : m_header(std::move(header)),
      m_rows(std::move(rows)),
      m_columnShares(std::move(columnShares)),
      m_pageSize(pageSize)
{}

PrintLayout::PrintLayout(QStringList header, std::vector<PrintBlock> blocks, QSizeF pageSize)
    : m_header(std::move(header)), m_blocks(std::move(blocks)), m_isBlockList(true), m_pageSize(pageSize)
{}

void PrintLayout::setPageSize(QSizeF pageSize)
{
    m_pageSize = pageSize;
}

QRectF PrintLayout::contentRect() const
{
    return QRectF(MarginPoints, MarginPoints, m_pageSize.width() - 2 * MarginPoints,
                  m_pageSize.height() - 2 * MarginPoints - FooterPoints);
}

int PrintLayout::tableRowsPerPage() const
{
    // The header takes the first row of every page; at least one line a page
    // however small the paper.
    return std::max(1, int(std::floor(contentRect().height() / TableRowPoints)) - 1);
}

int PrintLayout::pageCount() const
{
    if (m_isBlockList)
        return int(m_blocks.size());
    const int perPage = tableRowsPerPage();
    return std::max(1, int((m_rows.size() + perPage - 1) / perPage));
}

PrintPage PrintLayout::page(int index) const
{
    PrintPage page = m_isBlockList ? blockPage(index) : tablePage(index);
    addFooter(page, index);
    return page;
}

void PrintLayout::addFooter(PrintPage &page, int index) const
{
    page.footer = QStringLiteral("%1 / %2").arg(index + 1).arg(pageCount());
    page.footerRect = QRectF(MarginPoints, m_pageSize.height() - MarginPoints - FooterPoints,
                             m_pageSize.width() - 2 * MarginPoints, FooterPoints);
}

PrintPage PrintLayout::tablePage(int index) const
{
    PrintPage page;
    page.fontPointSize = TablePointSize;
    const QRectF content = contentRect();
    const auto addRow = [&](const QStringList &fields, double top, bool header) {
        double left = content.left();
        for (qsizetype c = 0; c < m_columnShares.size(); ++c) {
            const double width = content.width() * m_columnShares.at(c);
            page.cells.append(PrintCell{QRectF(left, top, width, TableRowPoints), fields.value(c), header});
            left += width;
        }
    };
    addRow(m_header, content.top(), true);
    const int perPage = tableRowsPerPage();
    const qsizetype first = qsizetype(index) * perPage;
    const qsizetype last = std::min(m_rows.size(), first + perPage);
    double top = content.top() + TableRowPoints;
    for (qsizetype r = first; r < last; ++r, top += TableRowPoints)
        addRow(m_rows.at(r), top, false);
    return page;
}

PrintPage PrintLayout::blockPage(int index) const
{
    const PrintBlock &block = m_blocks.at(std::size_t(index));
    const QRectF content = contentRect();
    const double rowHeight = std::min(LargestBlockRowPoints, content.height() / (block.rows() + 1));
    const double pairWidth = content.width() / block.columns();
    PrintPage page;
    // Small enough for the row's height and for some ten characters a pair.
    page.fontPointSize = std::clamp(std::min(rowHeight * 0.6, pairWidth / 10), SmallestBlockPointSize,
                                    LargestBlockPointSize);
    const auto addPair = [&](int column, double top, const QString &name, const QString &number, bool header) {
        const double left = content.left() + column * pairWidth;
        page.cells.append(PrintCell{QRectF(left, top, pairWidth * NameShare, rowHeight), name, header});
        page.cells.append(PrintCell{QRectF(left + pairWidth * NameShare, top, pairWidth * (1 - NameShare), rowHeight),
                                    number, header});
    };
    for (int c = 0; c < block.columns(); ++c)
        addPair(c, content.top(), m_header.value(2 * c), m_header.value(2 * c + 1), true);
    // Row by row, so that the text reads across the page as the CSV's lines.
    for (int r = 0; r < block.rows(); ++r) {
        const double top = content.top() + (r + 1) * rowHeight;
        for (int c = 0; c < block.columns(); ++c) {
            const PrintBlock::Cell &cell = block.cell(c, r);
            addPair(c, top, cell.name, cell.number, false);
        }
    }
    return page;
}

PrintLayout makePrintLayout(DirectoryStore &store, const PrintOptions &options)
{
    if (options.list == PrintList::Blocks && (options.rows < MinimumBlockSize || options.columns < MinimumBlockSize))
        throw PhoneListError("block size out of range: " + std::to_string(options.rows) + " x "
                             + std::to_string(options.columns));
    if (options.list == PrintList::Blocks)
        checkBlockSize(options.rows, options.columns);
    PrintedLines lines(options);
    MakeMemberList(store, MakeGroupList(store), lines);
    lines.finish();
    const QSizeF pageSize = paperSizePoints(options.paper, options.landscape);
    PrintLayout layout = [&] {
        switch (options.list) {
        case PrintList::Groups:
            return PrintLayout(LogicTexts::GroupListHeader, lines.takeRows(), {0.5, 0.25, 0.25}, pageSize);
        case PrintList::Members:
            return PrintLayout(LogicTexts::MemberListHeader, lines.takeRows(), {0.6, 0.4}, pageSize);
        case PrintList::Blocks:
            break;
        }
        return PrintLayout(blockListHeader(options.columns), lines.takeBlocks(), pageSize);
    }();
    layout.setTitle(
        LogicTexts::printTitle(LogicTexts::PrintListNames[int(options.list)], QFileInfo(store.path()).fileName()));
    return layout;
}

} // namespace vorla
