// viewer.menu: filling and showing the menu window of a group of 1,000
// members, against reading the same rows straight from SQLite.
#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Program.h"
#include "viewer/windows/frmMain.h"
#include "viewer/windows/frmMenu.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

using namespace phone;

namespace {

constexpr int Members = 1000;

int buildGroupOfMembers(const QString &path)
{
    QFile::remove(path);
    DirectoryStore::createEmpty(path);
    DirectoryStore store(path);
    DirectoryStore::Transaction transaction(store);
    GroupRecord group;
    group.name = QStringLiteral("大部屋");
    group.phoneNumber = QStringLiteral("03-1234-5678");
    group.faxNumber = QStringLiteral("03-1234-5679");
    const int groupId = store.addGroup(group);
    const QDateTime written = QDateTime::currentDateTime().addDays(-4);
    for (int i = 0; i < Members; ++i) {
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

// The same rows through bare SQLite: open, read every field the window
// shows, close.
void readRowsDirectly(const QByteArray &path, int groupId)
{
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(path.constData(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        return;
    }
    const char *sql = "SELECT ID, Name, PhoneNumber, Memo, DateWritingMemo FROM tblMember "
                      "WHERE ParentID=? ORDER BY SortNumber ASC, ID ASC";
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(statement, 1, groupId);
        qint64 bytes = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            bytes += sqlite3_column_int(statement, 0);
            for (int column = 1; column < 5; ++column)
                bytes += sqlite3_column_bytes(statement, column)
                    + (sqlite3_column_text(statement, column) ? 1 : 0);
        }
        if (bytes < 0)
            qWarning("unreachable");
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
}

QList<BenchFigure> benchViewer(const BenchContext &context)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning("viewer.menu needs a QApplication (run kobaru-bench with QT_QPA_PLATFORM=offscreen)");
        return {};
    }
    const QString path = QDir(context.workFolder).filePath(QStringLiteral("viewer-menu.mdb"));
    const int groupId = buildGroupOfMembers(path);
    const QString previousPath = program().databasePath;
    program().databasePath = path;

    frmMain main;
    BenchFigure figure;
    figure.name = QStringLiteral("viewer.menu");
    figure.oursMs = bestOfMs(7, [&] {
        auto *menu = new frmMenu(main);
        menu->frmIndex = 1;
        menu->move(0, 0);
        menu->SetItem(groupId);
        menu->SetShowSide();
        menu->show();
        menu->repaint();
        delete menu;
    });
    const QByteArray nativePath = QFile::encodeName(path);
    figure.limitMs = bestOfMs(7, [&] { readRowsDirectly(nativePath, groupId); });

    program().databasePath = previousPath;
    QFile::remove(path);
    return {figure};
}

const BenchRegistration registration("viewer", benchViewer);

} // namespace
