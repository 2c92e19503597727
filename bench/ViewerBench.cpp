// viewer.menu: filling and showing the menu window of a group of 1,000
// members, against the toolkit's floor: the same rows read straight from
// SQLite, laid out by a few lines of arithmetic and painted on one shown
// widget. Both must paint the same picture, pixel for pixel.
#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Program.h"
#include "viewer/windows/frmMain.h"
#include "viewer/windows/frmMenu.h"

#include "common/ui/JapaneseFonts.h"
#include "common/ui/Twips.h"
#include "viewer/logic/MemoAge.h"
#include "viewer/windows/MenuPictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QWidget>

#include <sqlite3.h>

#include <dirent.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <stdexcept>

using namespace phone;

namespace {

constexpr int Members = 1000;
constexpr int Runs = 7;

int buildGroupOfMembers(const QString &path, int members)
{
    QFile::remove(path);
    DirectoryStore::create(path);
    DirectoryStore store(path);
    DirectoryStore::Transaction transaction(store);
    GroupRecord group;
    group.name = QStringLiteral("大部屋");
    group.phoneNumber = QStringLiteral("03-1234-5678");
    group.faxNumber = QStringLiteral("03-1234-5679");
    const int groupId = store.addGroup(group);
    const QDateTime written = QDateTime::currentDateTime().addDays(-4);
    for (int i = 0; i < members; ++i) {
        MemberRecord member;
        member.parentId = groupId;
        member.name = QStringLiteral("社員%1 太郎").arg(i, 4, 10, QLatin1Char('0'));
        member.phoneNumber = QString::number(2000 + i);
        if (i % 2 == 0) {
            member.memo = QStringLiteral("在席確認のこと");
            member.dateWritingMemo = written;
        }
        member.sortNumber = i;
        store.addMember(member);
    }
    transaction.commit();
    return groupId;
}

// What the window shows of the group, read through bare SQLite: its TEL
// and FAX lines, then each member's name, number and memo icon, then each
// subgroup's name.
struct BareRow {
    QString name;
    QString number;
    bool numberShown = false;
    bool note = false;
    MemoIcon icon = MemoIcon::Red;
    bool group = false;
};

struct BareMenu {
    QString phone;
    QString fax;
    QList<BareRow> rows;
    qsizetype members = 0;
};

// The code page 932 bytes of a text: one for ASCII and half-width
// katakana, two for the rest.
int cp932Bytes(const QString &text)
{
    int bytes = 0;
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        if (QChar::isLowSurrogate(code))
            continue;
        bytes += code < 0x80 || (code >= 0xFF61 && code <= 0xFF9F) ? 1 : 2;
    }
    return bytes;
}

// The names of the current folder, read once: a number that names one of
// them (or a web or mail address) is a link, whose number the window hides.
class FolderLinks {
public:
    FolderLinks()
    {
        if (DIR *folder = opendir(".")) {
            while (const dirent *entry = readdir(folder))
                m_names.insert(QFile::decodeName(entry->d_name));
            closedir(folder);
        }
    }
    bool isLink(const QString &number) const
    {
        if (number.isEmpty())
            return false;
        if (number.contains(u'@') || number.startsWith(QLatin1String("http"), Qt::CaseInsensitive)
            || number.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
            || number.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            return true;
        if (number.contains(u'/'))
            return QFileInfo::exists(number);
        return m_names.contains(number);
    }

private:
    QSet<QString> m_names;
};

// The memo icon of a date stored as yyyy-MM-ddTHH:mm:ss: by the days from
// its date to today.
MemoIcon iconOfStored(const unsigned char *text, int size, QDate today)
{
    if (size < 10)
        return MemoIcon::Red;
    const auto digits = [text](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const QDate written(digits(0, 4), digits(5, 2), digits(8, 2));
    if (!written.isValid())
        return MemoIcon::Red;
    const qint64 days = written.daysTo(today);
    return days < 3 ? MemoIcon::Blue : days < 7 ? MemoIcon::Yellow : MemoIcon::Red;
}

QString textOf(sqlite3_stmt *statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

// The same rows as the window reads: open, read the group, its members
// and its subgroups in their order, close.
BareMenu readMenuDirectly(const QByteArray &path, int groupId)
{
    BareMenu menu;
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(path.constData(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        throw std::runtime_error("sqlite3_open_v2 failed");
    }
    const auto each = [database, groupId](const char *sql, const auto &visit) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(database));
        sqlite3_bind_int(statement, 1, groupId);
        while (sqlite3_step(statement) == SQLITE_ROW)
            visit(statement);
        sqlite3_finalize(statement);
    };
    each("SELECT PhoneNumber, FaxNumber FROM tblGroup WHERE ID=?", [&](sqlite3_stmt *statement) {
        menu.phone = textOf(statement, 0);
        menu.fax = textOf(statement, 1);
    });
    const QDate today = QDate::currentDate();
    const FolderLinks links;
    each("SELECT Name, PhoneNumber, Memo, DateWritingMemo FROM tblMember WHERE ParentID=? "
         "ORDER BY SortNumber ASC, ID ASC",
         [&](sqlite3_stmt *statement) {
             BareRow row;
             row.name = textOf(statement, 0);
             row.number = textOf(statement, 1);
             row.numberShown = !links.isLink(row.number);
             row.note = sqlite3_column_bytes(statement, 2) > 0;
             row.icon = iconOfStored(sqlite3_column_text(statement, 3), sqlite3_column_bytes(statement, 3), today);
             menu.rows.append(std::move(row));
         });
    menu.members = menu.rows.size();
    each("SELECT Name FROM tblGroup WHERE ParentID=? ORDER BY SortNumber ASC, ID ASC", [&](sqlite3_stmt *statement) {
        BareRow row;
        row.name = textOf(statement, 0);
        row.number = QStringLiteral(" ");
        row.numberShown = true;
        row.group = true;
        menu.rows.append(std::move(row));
    });
    sqlite3_close(database);
    return menu;
}

// Where a submenu window of those rows puts everything, in twips: the
// name column sized for the widest name, the number column for the widest
// number (at most 15 bytes), 300 twips on either side, rows of 225 below
// the TEL and FAX lines, and the rows that pass the screen's height less
// 1000 twips scrolling between two markers. A window cut to the screen's
// width, which this group never needs, is left out.
struct BareLayout {
    int phoneHeight = 0;
    int faxHeight = 0;
    int nameWidth = 0;
    int numberWidth = 0;
    int width = 0;
    int height = 0;
    int firstRowTop = 0;
    bool markers = false;
    int upperMarkerTop = 0;
    int lowerMarkerTop = 0;
};

BareLayout layOut(const BareMenu &menu, int screenHeight)
{
    BareLayout layout;
    layout.phoneHeight = menu.phone.isEmpty() ? 0 : 225;
    layout.faxHeight = menu.fax.isEmpty() ? 0 : 225;
    const int lines = (layout.phoneHeight + layout.faxHeight) / 225;
    int nameBytes = 0;
    int numberBytes = 0;
    for (const BareRow &row : menu.rows) {
        nameBytes = std::max(nameBytes, cp932Bytes(row.name));
        if (row.numberShown)
            numberBytes = std::max(numberBytes, cp932Bytes(row.number));
    }
    if (menu.members == 0)
        nameBytes = std::max({nameBytes, 7 + cp932Bytes(menu.phone), 7 + cp932Bytes(menu.fax)});
    layout.nameWidth = 100 * nameBytes + 50;
    layout.numberWidth = 100 * std::min(numberBytes, 15) + 50;
    layout.width = std::max(300 + layout.nameWidth + layout.numberWidth + 300, 1500);

    layout.firstRowTop = layout.phoneHeight + layout.faxHeight;
    const int top = 225 * lines + 80;
    const qsizetype fitting = std::max<qsizetype>((screenHeight - 1000 - top) / 225, 0);
    const qsizetype rows = menu.rows.size();
    layout.height = top + 225 * int(std::min(rows, fitting));
    if (rows > fitting) {
        layout.height += 10;
        layout.markers = true;
        layout.upperMarkerTop = 225 * lines;
        layout.lowerMarkerTop = layout.firstRowTop + 225 * int(std::max<qsizetype>(fitting - 1, 0));
        // The first row stands below the upper marker.
        layout.firstRowTop += 225;
    }
    layout.height = std::max(layout.height, 350);
    return layout;
}

QRect pixelsOf(int left, int top, int width, int height)
{
    const int x = twips::toPixelsX(left);
    const int y = twips::toPixelsY(top);
    return QRect(x, y, twips::toPixelsX(left + width) - x, twips::toPixelsY(top + height) - y);
}

// The toolkit's floor for a menu window: one shown widget that paints the
// frame, the TEL and FAX lines, the rows that fall inside it and the scroll
// markers where its own layout puts them, with the window's pictures and
// font.
class PaintedMenu : public QWidget {
public:
    PaintedMenu(BareMenu menu, const BareLayout &layout)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), m_menu(std::move(menu)), m_layout(layout)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFont(gothicFont(9));
        const QSize note = twips::toPixels(225, 225);
        m_notes = {pictures::notePad(MemoIcon::Blue, note), pictures::notePad(MemoIcon::Yellow, note),
                   pictures::notePad(MemoIcon::Red, note)};
        m_arrow = pictures::submenuArrow(twips::toPixels(120, 225), Qt::black);
        resize(twips::toPixels(layout.width, layout.height) + QSize(2, 2));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor face = palette().color(QPalette::Button);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        const QSize canvas = twips::toPixels(m_layout.width, m_layout.height);
        painter.setClipRect(QRect(QPoint(1, 1), canvas));
        painter.translate(1, 1);
        painter.fillRect(QRect(QPoint(0, 0), canvas), face);
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        const QFontMetrics metrics = painter.fontMetrics();
        const auto line = [&](const QString &caption, const QString &number, int top, int height) {
            if (number.isEmpty())
                return;
            const QRect place = twips::toPixels(0, top, m_layout.width, height);
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(place, flags, metrics.elidedText(caption + number, Qt::ElideRight, place.width()));
        };
        line(QStringLiteral("   TEL:"), m_menu.phone, 0, m_layout.phoneHeight);
        line(QStringLiteral("   FAX:"), m_menu.fax, m_layout.phoneHeight, m_layout.faxHeight);
        painter.setPen(Qt::black);
        const int numberLeft = 300 + m_layout.nameWidth;
        for (qsizetype i = 0; i < m_menu.rows.size(); ++i) {
            const int top = m_layout.firstRowTop + 225 * int(i);
            if (twips::toPixelsY(top) >= canvas.height())
                break;
            const BareRow &row = m_menu.rows.at(i);
            if (row.note)
                painter.drawPixmap(pixelsOf(40, top, 225, 225), m_notes.at(std::size_t(row.icon)));
            const QRect name = pixelsOf(300, top, m_layout.nameWidth, 225);
            painter.drawText(name, flags, metrics.elidedText(row.name, Qt::ElideRight, name.width()));
            if (row.numberShown) {
                const QRect number = pixelsOf(numberLeft, top, m_layout.numberWidth, 225);
                painter.drawText(number, flags, metrics.elidedText(row.number, Qt::ElideRight, number.width()));
            }
            if (row.group)
                painter.drawPixmap(pixelsOf(numberLeft + m_layout.numberWidth, top, 120, 225), m_arrow);
        }
        if (m_layout.markers) {
            const QSize size = twips::toPixels(m_layout.width, 225);
            painter.drawPixmap(QPoint(0, twips::toPixelsY(m_layout.upperMarkerTop)),
                               pictures::scrollMarker(true, size));
            painter.drawPixmap(QPoint(0, twips::toPixelsY(m_layout.lowerMarkerTop)),
                               pictures::scrollMarker(false, size));
        }
    }

private:
    BareMenu m_menu;
    BareLayout m_layout;
    std::array<QPixmap, 3> m_notes;
    QPixmap m_arrow;
};

QList<BenchFigure> benchViewer(const BenchContext &context)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning("viewer.menu needs a QApplication (run kobaru-bench with QT_QPA_PLATFORM=offscreen)");
        return {};
    }
    const QString path = QDir(context.workFolder).filePath(QStringLiteral("viewer-menu.mdb"));
    const int groupId = buildGroupOfMembers(path, context.scaled(Members));
    const QString previousPath = program().databasePath;
    program().databasePath = path;

    frmMain main;
    BenchFigure figure;
    figure.name = QStringLiteral("viewer.menu");
    const auto openMenu = [&] {
        auto *menu = new frmMenu(main.cascade());
        menu->frmIndex = 1;
        menu->move(0, 0);
        menu->SetItem(groupId);
        menu->SetShowSide();
        menu->show();
        menu->repaint();
        return menu;
    };
    const QByteArray nativePath = QFile::encodeName(path);
    const auto openFloor = [&] {
        BareMenu menu = readMenuDirectly(nativePath, groupId);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const BareLayout layout = layOut(menu, twips::fromPixelsY(screen.height()));
        auto *floor = new PaintedMenu(std::move(menu), layout);
        floor->move(screen.topLeft());
        floor->show();
        floor->repaint();
        return floor;
    };
    // Ours and the floor take turns, so that both meet the same load.
    figure.oursMs = std::numeric_limits<double>::max();
    figure.limitMs = std::numeric_limits<double>::max();
    for (int run = 0; run < Runs; ++run) {
        figure.oursMs = std::min(figure.oursMs, bestOfMs(1, [&] { delete openMenu(); }));
        figure.limitMs = std::min(figure.limitMs, bestOfMs(1, [&] { delete openFloor(); }));
    }

    // Both must have painted the same picture.
    std::unique_ptr<QWidget> menu(openMenu());
    std::unique_ptr<QWidget> floor(openFloor());
    const QImage ours = menu->grab().toImage();
    const QImage limit = floor->grab().toImage();
    if (ours != limit) {
        ours.save(QDir(context.workFolder).filePath(QStringLiteral("viewer-menu-ours.png")));
        limit.save(QDir(context.workFolder).filePath(QStringLiteral("viewer-menu-limit.png")));
        throw std::runtime_error("viewer.menu: the window and the floor painted different pictures");
    }
    menu.reset();
    floor.reset();

    program().databasePath = previousPath;
    QFile::remove(path);
    return {figure};
}

const BenchRegistration registration("viewer", benchViewer);

} // namespace
