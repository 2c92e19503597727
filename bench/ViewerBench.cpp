// viewer.menu: filling and showing the menu window of a group of 1,000
// members, against the toolkit's floor: the same rows read straight from
// SQLite and painted as text on one shown widget of the same size.
#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Program.h"
#include "viewer/windows/frmMain.h"
#include "viewer/windows/frmMenu.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <sqlite3.h>

#include <stdexcept>

using namespace phone;

namespace {

constexpr int Members = 1000;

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

struct BareRow {
    QString name;
    QString number;
};

// The same rows through bare SQLite: open, read every field the window
// shows, close.
QList<BareRow> readRowsDirectly(const QByteArray &path, int groupId)
{
    QList<BareRow> rows;
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(path.constData(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        throw std::runtime_error("sqlite3_open_v2 failed");
    }
    const char *sql = "SELECT ID, Name, PhoneNumber, Memo, DateWritingMemo FROM tblMember "
                      "WHERE ParentID=? ORDER BY SortNumber ASC, ID ASC";
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(statement, 1, groupId);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto text = [statement](int column) {
                return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                         sqlite3_column_bytes(statement, column));
            };
            sqlite3_column_text(statement, 3);
            sqlite3_column_text(statement, 4);
            rows.append({text(1), text(2)});
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return rows;
}

// Where the menu window drew each row's name and number.
struct RowPlaces {
    QList<QRect> names;
    QList<QRect> numbers;
};

// The toolkit's floor for a menu window: one widget of the same size and
// flags that paints the rows' names and numbers as text where the window
// draws them, skipping the rows outside it.
class PaintedRows : public QWidget {
public:
    PaintedRows(QList<BareRow> rows, const RowPlaces &places, Qt::WindowFlags flags)
        : QWidget(nullptr, flags), m_rows(std::move(rows)), m_places(places)
    {
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const QRect visible = event->rect();
        const qsizetype count = std::min(m_rows.size(), m_places.names.size());
        for (qsizetype i = 0; i < count; ++i) {
            if (!m_places.names.at(i).intersects(visible) && !m_places.numbers.at(i).intersects(visible))
                continue;
            painter.drawText(m_places.names.at(i), Qt::AlignLeft | Qt::AlignVCenter, m_rows.at(i).name);
            painter.drawText(m_places.numbers.at(i), Qt::AlignLeft | Qt::AlignVCenter, m_rows.at(i).number);
        }
    }

private:
    QList<BareRow> m_rows;
    const RowPlaces &m_places;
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
    QSize size;
    QFont font;
    Qt::WindowFlags flags;
    RowPlaces places;
    figure.oursMs = bestOfMs(7, [&] {
        auto *menu = new frmMenu(main.cascade());
        menu->frmIndex = 1;
        menu->move(0, 0);
        menu->SetItem(groupId);
        menu->SetShowSide();
        menu->show();
        menu->repaint();
        delete menu;
    });
    // Where the window draws its rows, for the floor to paint them there:
    // read from one more window, outside the timing.
    {
        auto *menu = new frmMenu(main.cascade());
        menu->frmIndex = 1;
        menu->move(0, 0);
        menu->SetItem(groupId);
        menu->SetShowSide();
        size = menu->size();
        font = menu->font();
        flags = menu->windowFlags();
        for (int i = 0; i < menu->rowCount(); ++i) {
            places.names.append(menu->memberRect(i));
            places.numbers.append(menu->numberRect(i));
        }
        delete menu;
    }
    const QByteArray nativePath = QFile::encodeName(path);
    figure.limitMs = bestOfMs(7, [&] {
        auto *floor = new PaintedRows(readRowsDirectly(nativePath, groupId), places, flags);
        floor->setFont(font);
        floor->setGeometry(QRect(QPoint(0, 0), size));
        floor->show();
        floor->repaint();
        delete floor;
    });

    program().databasePath = previousPath;
    QFile::remove(path);
    return {figure};
}

const BenchRegistration registration("viewer", benchViewer);

} // namespace
