#pragma once

#include "manager/logic/PhoneListExport.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

class DirectoryStore;

namespace vorla {

// The printed phone lists: the same lines as the CSV export of the same
// choice, laid out on pages. Sizes are in points (1/72 inch) from the
// paper's top left corner; the renderer only draws what a page lists.

enum class PrintList { Groups, Members, Blocks };
enum class PaperSize { A4, A3 };

struct PrintOptions {
    PrintList list = PrintList::Blocks;
    int rows = 20;
    int columns = 4;
    PaperSize paper = PaperSize::A4;
    bool landscape = false;
};

// The paper's size in points, turned for landscape.
QSizeF paperSizePoints(PaperSize paper, bool landscape);

// One block of the block list: name/number cells by column and row, empty
// where the lines ran out or a section ended the block early.
class PrintBlock {
public:
    struct Cell {
        QString name;
        QString number;
    };

    PrintBlock(int rows, int columns)
        : m_rows(rows), m_columns(columns), m_cells(std::size_t(rows) * std::size_t(columns))
    {}

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    const Cell &cell(int column, int row) const
    {
        return m_cells[std::size_t(column) * std::size_t(m_rows) + std::size_t(row)];
    }
    // Cell index as BlockFilling counts: column * rows + row.
    Cell &at(std::size_t index) { return m_cells[index]; }

private:
    int m_rows;
    int m_columns;
    std::vector<Cell> m_cells;
};

// One framed cell of a page with its text, which the painter fits to it (on
// one line, else on two: CellFit in manager/print/PhoneListPainter.h);
// header cells are shaded.
struct PrintCell {
    QRectF rect;
    QString text;
    bool header = false;
};

struct PrintPage {
    QList<PrintCell> cells;
    // The point size of the cells' text.
    double fontPointSize = 9;
    // "n / N", centred below the cells.
    QString footer;
    QRectF footerRect;
};

// The lines of one list, ready to be put on pages of any size.
class PrintLayout {
public:
    // A table: the header on every page, then the rows; a row never splits.
    PrintLayout(QStringList header, QList<QStringList> rows, QList<double> columnShares, QSizeF pageSize);
    // The block list: one block a page.
    PrintLayout(QStringList header, std::vector<PrintBlock> blocks, QSizeF pageSize);

    QSizeF pageSize() const { return m_pageSize; }
    // The document's title (a PDF's, a print job's name).
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    // The same lines on pages of another size (the preview's paper).
    void setPageSize(QSizeF pageSize);

    int pageCount() const;
    PrintPage page(int index) const;

    // Margins around the cells and the footer's height.
    static constexpr double MarginPoints = 28.35; // 10 mm
    static constexpr double FooterPoints = 18;
    static constexpr double TablePointSize = 9;
    static constexpr double TableRowPoints = 15;

private:
    int tableRowsPerPage() const;
    PrintPage tablePage(int index) const;
    PrintPage blockPage(int index) const;
    QRectF contentRect() const;
    void addFooter(PrintPage &page, int index) const;

    QStringList m_header;
    QList<QStringList> m_rows;
    QList<double> m_columnShares;
    std::vector<PrintBlock> m_blocks;
    bool m_isBlockList = false;
    QSizeF m_pageSize;
    QString m_title;
};

// The chosen list of the directory, read once, titled with the list's name
// and the directory's file name. Throws DatabaseError, or
// PhoneListError for a block size outside MinimumBlockSize ..
// MaximumBlockSize.
PrintLayout makePrintLayout(DirectoryStore &store, const PrintOptions &options);

} // namespace vorla
