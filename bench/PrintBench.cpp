// tools.print: the block list of the benchmark directory printed to a PDF
// file, as kobaru print writes it, against the same full check on a bare
// connection and the same cells drawn by a bare QPdfWriter loop (the pages'
// cells made beforehand, no layout, no measuring).
#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"
#include "manager/logic/ExportTargets.h"
#include "manager/logic/PrintLayout.h"
#include "manager/print/PhoneListPainter.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>
#include <vector>

using namespace vorla;

namespace {

constexpr int Runs = 3;

struct BareCell {
    QRectF rect;
    QString text;
    bool header;
};

QList<BenchFigure> printFigure(const BenchContext &context)
{
    const QString pdf = QDir(context.workFolder).filePath(QStringLiteral("blocks.pdf"));
    PrintOptions options; // the block list, 20 x 4, A4 upright
    const double ours = bestOfMs(Runs, [&] {
        const PrintLayout layout = [&] {
            // As kobaru print reads it: the full check first.
            DirectoryStore store(context.databasePath, DirectoryStore::Access::ReadOnly);
            checkExportSource(store);
            return makePrintLayout(store, options);
        }();
        writePdf(layout, pdf);
    });

    std::vector<std::vector<BareCell>> pages;
    QSizeF pageSize;
    {
        DirectoryStore store(context.databasePath);
        const PrintLayout layout = makePrintLayout(store, options);
        pageSize = layout.pageSize();
        for (int i = 0; i < layout.pageCount(); ++i) {
            std::vector<BareCell> cells;
            for (const PrintCell &cell : layout.page(i).cells)
                cells.push_back({cell.rect, cell.text, cell.header});
            pages.push_back(std::move(cells));
        }
    }
    if (pages.size() < 1000)
        throw std::runtime_error("tools.print: the block list has too few pages");
    const double limit = bestOfMs(Runs, [&] {
        sqlite3 *database = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(context.databasePath).constData(), &database, SQLITE_OPEN_READONLY,
                            nullptr)
            != SQLITE_OK) {
            sqlite3_close(database);
            throw std::runtime_error("sqlite3_open_v2 failed");
        }
        runBareIntegrityCheck(database);
        sqlite3_close(database);
        QPdfWriter writer(pdf);
        writer.setPageLayout(pageLayoutOf(pageSize));
        QPainter painter(&writer);
        const double scale = writer.logicalDpiX() / 72.0;
        painter.setPen(QPen(Qt::black, 0.5 * scale));
        painter.setFont(printFont(10));
        const double ascent = QFontMetricsF(painter.font(), &writer).ascent();
        bool first = true;
        for (const std::vector<BareCell> &cells : pages) {
            if (!first)
                writer.newPage();
            first = false;
            for (const BareCell &cell : cells) {
                const QRectF rect(cell.rect.x() * scale, cell.rect.y() * scale, cell.rect.width() * scale,
                                  cell.rect.height() * scale);
                if (cell.header)
                    painter.fillRect(rect, QColor(225, 225, 225));
                painter.drawRect(rect);
                if (!cell.text.isEmpty())
                    painter.drawText(QPointF(rect.left(), rect.top() + ascent), cell.text);
            }
        }
    });
    return {BenchFigure{QStringLiteral("tools.print"), ours, limit}};
}

const BenchRegistration registration("tools.print", printFigure);

} // namespace
