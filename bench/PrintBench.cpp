// tools.print: the block list of the benchmark directory printed to a PDF
// file, as kobaru print writes it (the full check, the list read and laid
// out, every page painted), against the same work by the shortest route: the
// full check on a bare connection, one sorted read of each table, the blocks
// filled as the lines stream and each painted at once by a bare QPdfWriter
// loop with the same fitting of the cells' text. Both PDFs' texts must be
// the same.
//
// tools.print.names: the same print of the directory with every name 300
// characters long against 30 characters long; the printed cells hold what
// fits, so the time grows little with the names (goal: at most 3x).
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
#include <QProcess>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

using namespace vorla;

namespace {

constexpr int Runs = 3;
constexpr int BlockRows = 20;
constexpr int BlockColumns = 4;

void printOurs(const QString &database, const QString &pdf)
{
    PrintOptions options; // the block list, 20 x 4, A4 upright
    const PrintLayout layout = [&] {
        // As kobaru print reads it: the full check first.
        DirectoryStore store(database, DirectoryStore::Access::ReadOnly);
        checkExportSource(store);
        return makePrintLayout(store, options);
    }();
    writePdf(layout, pdf);
}

sqlite3_stmt *prepare(sqlite3 *database, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(database));
    return statement;
}

std::string columnText(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(statement, column))) : std::string();
}

struct Line {
    std::string name;
    std::string number;
};

// The member list's lines in tree order, straight from two sorted reads: a
// heading and a fax line for every group reached from the root, its members
// (a spacer as an empty line), an empty line after each group and a "----"
// pair before every top-level group but the first.
std::vector<Line> memberLines(sqlite3 *database)
{
    struct Group {
        int id;
        int parentId;
        std::string name;
        std::string phone;
        std::string fax;
    };
    std::vector<Group> groups;
    std::unordered_map<int, std::vector<std::size_t>> children;
    sqlite3_stmt *groupRows = prepare(
        database, "SELECT ID, ParentID, Name, PhoneNumber, FaxNumber FROM tblGroup ORDER BY ParentID, SortNumber, ID");
    while (sqlite3_step(groupRows) == SQLITE_ROW) {
        groups.push_back({sqlite3_column_int(groupRows, 0), sqlite3_column_int(groupRows, 1), columnText(groupRows, 2),
                          columnText(groupRows, 3), columnText(groupRows, 4)});
        children[groups.back().parentId].push_back(groups.size() - 1);
    }
    sqlite3_finalize(groupRows);
    std::unordered_map<int, std::vector<Line>> members;
    // "+ParentID": one pass through the table into SQLite's sorter, not the
    // index's order, which visits the table's pages at random.
    sqlite3_stmt *memberRows = prepare(
        database, "SELECT ParentID, Name, PhoneNumber FROM tblMember ORDER BY +ParentID, SortNumber, ID");
    while (sqlite3_step(memberRows) == SQLITE_ROW)
        members[sqlite3_column_int(memberRows, 0)].push_back({columnText(memberRows, 1), columnText(memberRows, 2)});
    sqlite3_finalize(memberRows);

    std::vector<Line> lines{{}};
    const auto addMembers = [&](int groupId) {
        for (const Line &member : members[groupId])
            lines.push_back(member.name == "-" ? Line{} : member);
    };
    addMembers(0);
    std::unordered_map<int, bool> reached{{0, true}};
    std::vector<std::pair<const std::vector<std::size_t> *, std::size_t>> stack;
    if (children.count(0))
        stack.push_back({&children[0], 0});
    bool first = true;
    bool inGroup = false;
    while (!stack.empty()) {
        auto &[siblings, next] = stack.back();
        if (next == siblings->size()) {
            stack.pop_back();
            continue;
        }
        const Group &group = groups[(*siblings)[next++]];
        if (!reached.emplace(group.id, true).second)
            continue;
        if (inGroup)
            lines.push_back({});
        if (group.parentId == 0) {
            if (!first) {
                lines.push_back({});
                lines.push_back({"----", "----"});
            }
            first = false;
        }
        lines.push_back({group.name, group.phone});
        if (!group.fax.empty())
            lines.push_back({std::string(), group.fax});
        addMembers(group.id);
        inGroup = true;
        if (const auto found = children.find(group.id); found != children.end())
            stack.push_back({&found->second, 0});
    }
    if (inGroup)
        lines.push_back({});
    return lines;
}

// The cells' text fitted as the painter fits it, with one font per size.
class DirectFitting {
public:
    explicit DirectFitting(QPaintDevice *device) : m_device(device) {}

    struct Font {
        QFont font;
        QFontMetricsF metrics;
        double widest;
        double narrowest;
        double ellipsis;
        double solidPitch;
    };

    const Font &font(double points)
    {
        const int steps = int(std::lround(points / CellFit::SizeStep));
        auto found = m_fonts.find(steps);
        if (found == m_fonts.end()) {
            const QFont sized = printFont(steps * CellFit::SizeStep);
            found = m_fonts
                        .emplace(steps, std::make_unique<Font>(Font{sized, QFontMetricsF(sized, m_device), 0, 0, 0, 0}))
                        .first;
            Font &made = *found->second;
            made.widest = made.metrics.maxWidth();
            made.narrowest = made.metrics.averageCharWidth() * 0.25;
            made.ellipsis = made.metrics.horizontalAdvance(QStringLiteral("\u2026"));
            made.solidPitch = std::min(made.metrics.height(),
                                       steps * CellFit::SizeStep * m_device->logicalDpiY() / 72.0);
        }
        return *found->second;
    }

    CellText fit(const QString &text, QSizeF inside, double points)
    {
        const Font &full = font(points);
        const double room = inside.width();
        if (double(text.size()) * full.widest <= room)
            return {points, {text}};
        const double smallest = std::min(points, CellFit::SmallestLegiblePoints);
        if (double(text.size()) * full.narrowest <= room * points / smallest) {
            const double width = full.metrics.horizontalAdvance(text);
            if (width <= room)
                return {points, {text}};
            for (double size = std::floor(points * room / width / CellFit::SizeStep) * CellFit::SizeStep;
                 size >= smallest && width <= room * points / smallest; size -= CellFit::SizeStep)
                if (font(size).metrics.horizontalAdvance(text) <= room)
                    return {size, {text}};
        }
        const Font &small = font(smallest);
        const int lineCount = std::clamp(int(std::floor(inside.height() / small.solidPitch)), 1, CellFit::MostLines);
        QStringList lines;
        std::vector<double> advances;
        qsizetype at = 0;
        for (int line = 0; line < lineCount && at < text.size(); ++line) {
            const qsizetype start = at;
            double width = 0;
            advances.clear();
            while (at < text.size()) {
                const qsizetype step = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
                const double advance = step == 1 ? small.metrics.horizontalAdvance(text.at(at))
                                                 : small.metrics.horizontalAdvance(text.mid(at, 2));
                if (width + advance > room && at > start)
                    break;
                width += advance;
                advances.push_back(advance);
                at += step;
            }
            QString shown = text.mid(start, at - start);
            if (line == lineCount - 1 && at < text.size()) {
                while (!shown.isEmpty() && width + small.ellipsis > room) {
                    width -= advances.back();
                    advances.pop_back();
                    shown.chop(shown.size() >= 2 && shown.back().isLowSurrogate() ? 2 : 1);
                }
                shown += QStringLiteral("\u2026");
            }
            lines << shown;
        }
        return {smallest, lines};
    }

private:
    QPaintDevice *m_device;
    std::unordered_map<int, std::unique_ptr<Font>> m_fonts;
};

// The limit: the block list read, filled and painted in one pass.
void printDirectly(const QString &databasePath, const QString &pdf)
{
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &database, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        sqlite3_close(database);
        throw std::runtime_error("sqlite3_open_v2 failed");
    }
    runBareIntegrityCheck(database);
    const std::vector<Line> lines = memberLines(database);
    sqlite3_close(database);

    // The blocks: filled column by column, ended when full or by a "----"
    // pair, which takes no cell.
    std::vector<std::vector<const Line *>> blocks;
    bool open = false;
    for (const Line &line : lines) {
        if (!open)
            blocks.emplace_back();
        open = true;
        if (line.name == "----" && line.number == "----") {
            open = false;
            continue;
        }
        blocks.back().push_back(&line);
        if (blocks.back().size() == std::size_t(BlockRows * BlockColumns))
            open = false;
    }

    QSaveFile file(pdf);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the bench PDF");
    {
        const QSizeF page = paperSizePoints(PaperSize::A4, false);
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Kobaru"));
        writer.setPageLayout(pageLayoutOf(page));
        QPainter painter(&writer);
        const double scale = writer.logicalDpiX() / 72.0;
        painter.setPen(QPen(Qt::black, 0.5 * scale));
        DirectFitting fitting(&writer);
        const double margin = PrintLayout::MarginPoints;
        const QRectF content(margin, margin, page.width() - 2 * margin,
                             page.height() - 2 * margin - PrintLayout::FooterPoints);
        const double rowHeight = std::min(24.0, content.height() / (BlockRows + 1));
        const double pairWidth = content.width() / BlockColumns;
        const double points = std::clamp(std::min(rowHeight * 0.6, pairWidth / 10), 3.0, 10.0);
        const double nameWidth = pairWidth * 0.45;
        const double padding = 2 * scale;
        const DirectFitting::Font *current = nullptr;
        const auto paintCell = [&](double left, double top, double width, const QString &text, bool header) {
            const QRectF frame(left * scale, top * scale, width * scale, rowHeight * scale);
            if (header)
                painter.fillRect(frame, QColor(225, 225, 225));
            painter.drawRect(frame);
            if (text.isEmpty())
                return;
            const QRectF inside = frame.adjusted(padding, 0, -padding, 0);
            const CellText fitted = fitting.fit(text, inside.size(), points);
            const DirectFitting::Font &font = fitting.font(fitted.pointSize);
            if (&font != current) {
                painter.setFont(font.font);
                current = &font;
            }
            const double lineHeight = fitted.lines.size() > 1
                                          ? std::max(font.solidPitch,
                                                     std::min(font.metrics.height(),
                                                              inside.height() / double(fitted.lines.size())))
                                          : font.metrics.height();
            double baseline = inside.top() + (inside.height() - lineHeight * double(fitted.lines.size())) / 2
                              + font.metrics.ascent();
            for (const QString &shown : fitted.lines) {
                painter.drawText(QPointF(inside.left(), baseline), shown);
                baseline += lineHeight;
            }
        };
        const QString name = QStringLiteral("名前");
        const QString number = QStringLiteral("番号");
        const QString pages = QString::number(blocks.size());
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            if (b > 0)
                writer.newPage();
            for (int c = 0; c < BlockColumns; ++c) {
                paintCell(content.left() + c * pairWidth, content.top(), nameWidth, name, true);
                paintCell(content.left() + c * pairWidth + nameWidth, content.top(), pairWidth - nameWidth, number,
                          true);
            }
            for (int r = 0; r < BlockRows; ++r) {
                const double top = content.top() + (r + 1) * rowHeight;
                for (int c = 0; c < BlockColumns; ++c) {
                    const std::size_t index = std::size_t(c * BlockRows + r);
                    const Line *line = index < blocks[b].size() ? blocks[b][index] : nullptr;
                    paintCell(content.left() + c * pairWidth, top, nameWidth,
                              line ? QString::fromStdString(line->name) : QString(), false);
                    paintCell(content.left() + c * pairWidth + nameWidth, top, pairWidth - nameWidth,
                              line ? QString::fromStdString(line->number) : QString(), false);
                }
            }
            current = &fitting.font(PrintLayout::TablePointSize);
            painter.setFont(current->font);
            const QRectF footer(margin, page.height() - margin - PrintLayout::FooterPoints, page.width() - 2 * margin,
                                PrintLayout::FooterPoints);
            painter.drawText(QRectF(footer.x() * scale, footer.y() * scale, footer.width() * scale,
                                    footer.height() * scale),
                             Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("%1 / %2").arg(b + 1).arg(pages));
        }
    }
    if (!file.commit())
        throw std::runtime_error("cannot write the bench PDF");
}

// A PDF's text as poppler reads it, without its white space: the same for
// two PDFs whose pages hold the same texts.
QByteArray pdfText(const QString &pdf)
{
    QProcess poppler;
    poppler.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!poppler.waitForFinished(-1) || poppler.exitCode() != 0)
        throw std::runtime_error("pdftotext failed");
    QByteArray text = poppler.readAllStandardOutput();
    text.removeIf([](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f'; });
    return text;
}

// A copy of the bench directory whose every member's name is length
// characters long: its own name padded with 名.
QString directoryWithNamesOf(const BenchContext &context, int length)
{
    const QString path = context.freshCopy(QStringLiteral("names-%1.mdb").arg(length));
    sqlite3 *database = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &database) != SQLITE_OK) {
        sqlite3_close(database);
        throw std::runtime_error("sqlite3_open failed");
    }
    const std::string sql = "UPDATE tblMember SET Name = substr(Name || replace(hex(zeroblob(" + std::to_string(length)
                            + ")), '00', '名'), 1, " + std::to_string(length) + ")";
    const int result = sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(database);
    if (result != SQLITE_OK)
        throw std::runtime_error("cannot lengthen the bench directory's names");
    return path;
}

QList<BenchFigure> printFigures(const BenchContext &context)
{
    QList<BenchFigure> figures;
    const QDir work(context.workFolder);
    if (context.wants(QStringLiteral("tools.print"))) {
        const QString ours = work.filePath(QStringLiteral("blocks.pdf"));
        const QString limit = work.filePath(QStringLiteral("blocks-limit.pdf"));
        BenchFigure figure(QStringLiteral("tools.print"));
        // Taking turns, so that the machine's load meets both alike.
        double best[2] = {1e300, 1e300};
        for (int run = 0; run < Runs; ++run) {
            best[0] = std::min(best[0], bestOfMs(1, [&] { printOurs(context.databasePath, ours); }));
            best[1] = std::min(best[1], bestOfMs(1, [&] { printDirectly(context.databasePath, limit); }));
        }
        figure.oursMs = best[0];
        figure.limitMs = best[1];
        const QByteArray oursText = pdfText(ours);
        if (oursText.size() < 100000 || oursText != pdfText(limit))
            throw std::runtime_error("tools.print: the limit's pages differ from ours");
        figure.oursPeakMib = peakMibOf(QStringLiteral("print-ours"), {context.databasePath, ours});
        figure.limitPeakMib = peakMibOf(QStringLiteral("print-limit"), {context.databasePath, limit});
        figures << figure;
    }
    if (context.wants(QStringLiteral("tools.print.names"))) {
        const QString shortNames = directoryWithNamesOf(context, 30);
        const QString longNames = directoryWithNamesOf(context, 300);
        const QString shortPdf = work.filePath(QStringLiteral("names-30.pdf"));
        const QString longPdf = work.filePath(QStringLiteral("names-300.pdf"));
        BenchFigure figure(QStringLiteral("tools.print.names"), 0, 0, QStringLiteral("names=300/30 goal_ratio=3"));
        double best[2] = {1e300, 1e300};
        for (int run = 0; run < Runs; ++run) {
            best[0] = std::min(best[0], bestOfMs(1, [&] { printOurs(longNames, longPdf); }));
            best[1] = std::min(best[1], bestOfMs(1, [&] { printOurs(shortNames, shortPdf); }));
        }
        figure.oursMs = best[0];
        figure.limitMs = best[1];
        figure.oursPeakMib = peakMibOf(QStringLiteral("print-ours"), {longNames, longPdf});
        figure.limitPeakMib = peakMibOf(QStringLiteral("print-ours"), {shortNames, shortPdf});
        QFile::remove(shortNames);
        QFile::remove(longNames);
        figures << figure;
    }
    return figures;
}

const BenchRegistration registration("tools.print", printFigures);

const PeakRegistration printOursPeak("print-ours", [](const QStringList &arguments) {
    printOurs(arguments.value(0), arguments.value(1));
});
const PeakRegistration printLimitPeak("print-limit", [](const QStringList &arguments) {
    printDirectly(arguments.value(0), arguments.value(1));
});

} // namespace
