// The Edit menu's undo and redo in real windows (Xvfb with openbox, input
// through the X server): a department with its sections deleted by the
// list's pop-up menu, the question answered, Ctrl+Z and Ctrl+Y. Each point
// is checked on the database (both tables whole), on the tree (a click on
// the department's node names it in the caption), on the list's row and on
// the Edit menu as it opens: its texts, which the offscreen tests read
// exactly, are told apart here by the menu's pixels.

#include "tests/realdisplay/Journey.h"

#include "common/core/DirectoryStore.h"
#include "manager/windows/ListCommandsTexts.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/StoreTestAccess.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <QTest>

namespace {

QString exactly(const QString &title)
{
    return u'^' + QRegularExpression::escape(title) + u'$';
}

// Both tables whole, every field as stored, in ID order.
QList<QVariantList> wholeTables(const QString &location)
{
    DirectoryStore store(location, DirectoryStore::Access::ReadOnly);
    QList<QVariantList> rows;
    for (const QString &table : {QStringLiteral("tblGroup"), QStringLiteral("tblMember")}) {
        rows.append({table});
        QSqlQuery &query = StoreTestAccess::run(store, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table));
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            rows.append(row);
        }
        query.finish();
    }
    return rows;
}

} // namespace

class UndoRealWindows : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RealDisplay> m_display;
    // The places' windows never show a box of their own.
    RecordingMessageService m_messages;

    static constexpr int Sales = 8; // 営業部, a group of the root with sections

    // Opens the Edit menu by its key (Alt+E) and keeps its picture; it
    // closes again with Escape.
    static QImage editMenuShot(Journey &journey, const QString &label)
    {
        const QList<RealDisplay::WindowId> before = journey.vorla->windows();
        journey.display.key(QStringLiteral("alt+e"));
        const RealDisplay::WindowId menu = journey.waitForNewWindow(*journey.vorla, before);
        if (!menu || !journey.waitUntilDrawn(menu))
            return {};
        journey.shot(label);
        const QImage shot = journey.display.windowShot(menu);
        journey.display.key(QStringLiteral("Escape"));
        RealDisplay::waitUntil([&] { return !journey.display.isViewable(menu); });
        // The bar keeps the keyboard after its menu closed; the window gets
        // it back.
        journey.display.key(QStringLiteral("Escape"));
        return shot;
    }

    // The list's row of the department, as the screen shows it.
    static QImage salesRow(Journey &journey)
    {
        const QPoint at = journey.item(Journey::groupKey(Sales));
        const QImage screen = journey.display.screenshot();
        return screen.copy(QRect(at.x() - 20, at.y() - 6, 120, 12));
    }

private slots:
    void initTestCase()
    {
        m_display = std::make_unique<RealDisplay>();
        QVERIFY2(m_display->isRunning(), qPrintable(m_display->error()));
        QVERIFY2(m_display->startWindowManager(), "openbox did not take the screen");
    }

    void cleanupTestCase() { m_display.reset(); }

    void deletedDepartmentComesBackWithCtrlZAndGoesAgainWithCtrlY()
    {
        Journey journey(*m_display);
        const int sections = journey.folder.count(QStringLiteral("SELECT COUNT(*) FROM tblGroup WHERE ParentID = ?"),
                                                  {Sales});
        QVERIFY2(sections > 0, "the demo's department has no sections");
        QVERIFY(journey.startManager());
        const QString location = journey.folder.databasePath();
        const QList<QVariantList> before = wholeTables(location);
        const QImage nothingToUndo = editMenuShot(journey, QStringLiteral("edit-empty"));
        QVERIFY(!nothingToUndo.isNull());
        const QImage listedRow = salesRow(journey);

        QVERIFY(journey.chooseFromListMenu(journey.item(Journey::groupKey(Sales)), QStringLiteral("mnuOpListItem_20")));
        const RealDisplay::WindowId question = journey.vorla->waitForWindow(
            exactly(vorla::ListCommandsTexts::DeleteGroupTitle));
        QVERIFY2(question, "削除 asked no question");
        QVERIFY(journey.waitUntilDrawn(question));
        journey.display.key(QStringLiteral("Return"));
        QVERIFY(journey.vorla->waitUntilGone(exactly(vorla::ListCommandsTexts::DeleteGroupTitle)));
        QVERIFY(RealDisplay::waitUntil([&] {
            return !journey.folder.value(QStringLiteral("SELECT ID FROM tblGroup WHERE ID = ?"), {Sales}).isValid();
        }));
        const QList<QVariantList> deleted = wholeTables(location);
        QVERIFY(deleted != before);
        const QImage deletedRow = salesRow(journey);
        QVERIFY(deletedRow != listedRow);
        const QImage undoOffered = editMenuShot(journey, QStringLiteral("edit-after-delete"));
        QVERIFY(!undoOffered.isNull());
        QVERIFY(undoOffered != nothingToUndo);

        journey.display.key(QStringLiteral("ctrl+z"));
        QVERIFY2(RealDisplay::waitUntil([&] { return wholeTables(location) == before; }),
                 "Ctrl+Z did not bring the department back");
        QVERIFY(RealDisplay::waitUntil([&] { return salesRow(journey) == listedRow; }));
        journey.shot(QStringLiteral("undone"));
        const QImage redoOffered = editMenuShot(journey, QStringLiteral("edit-after-undo"));
        QVERIFY(!redoOffered.isNull());
        QVERIFY(redoOffered != undoOffered);
        QVERIFY(redoOffered != nothingToUndo);
        // The department's node is back in the tree where it was.
        journey.display.click(journey.node(Journey::groupKey(Sales)));
        QVERIFY2(RealDisplay::waitUntil([&] { return journey.managerCaption().endsWith(QStringLiteral("営業部")); }),
                 qPrintable(journey.managerCaption()));
        journey.display.click(journey.node(QStringLiteral("0G")));
        QVERIFY(RealDisplay::waitUntil([&] { return salesRow(journey) == listedRow; }));

        journey.display.key(QStringLiteral("ctrl+y"));
        QVERIFY2(RealDisplay::waitUntil([&] { return wholeTables(location) == deleted; }),
                 "Ctrl+Y did not delete the department again");
        QVERIFY(RealDisplay::waitUntil([&] { return salesRow(journey) == deletedRow; }));
        journey.shot(QStringLiteral("redone"));
        const QImage undoAgain = editMenuShot(journey, QStringLiteral("edit-after-redo"));
        QCOMPARE(undoAgain, undoOffered);
    }
};

QTEST_MAIN(UndoRealWindows)
#include "test_undo_real_windows.moc"
