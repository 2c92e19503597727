#pragma once

#include "common/core/DirectoryStore.h"
#include "tests/support/TestDirectory.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QString>
#include <QTest>
#include <QWheelEvent>

// A directory in which one key finds more members than two pages of the
// search windows list: 林 001 to 林 250, every tenth under the root, the
// others in two groups by turns, every seventh with a memo; and a member
// the key does not find.
constexpr int ManyHits = 250;
inline const QString ManyHitsKey = QStringLiteral("林");

inline void addManyHits(TestDirectory &directory)
{
    const int east = directory.addGroup(0, QStringLiteral("東"), 1);
    const int west = directory.addGroup(0, QStringLiteral("西"), 2);
    DirectoryStore store(directory.databasePath());
    for (int i = 1; i <= ManyHits; ++i) {
        MemberRecord member;
        member.parentId = i % 10 == 0 ? 0 : (i % 2 == 0 ? east : west);
        member.name = QStringLiteral("林 %1").arg(i, 3, 10, QChar(u'0'));
        member.phoneNumber = QString::number(1000 + i);
        member.memo = i % 7 == 0 ? QStringLiteral("m") : QString();
        member.sortNumber = ManyHits - i;
        store.addMember(member);
    }
    directory.addMember(east, QStringLiteral("森"));
}

// The ways the end of the listed hits comes into view.
enum class EndGesture { BarToEnd, WheelDown, EndKey, PageDownKey };

// Waits until the list's scroll bar has taken in all of its rows (a list
// lays out appended rows once the events run).
inline bool rowsLaidOut(const QListWidget *list)
{
    const QScrollBar *bar = list->verticalScrollBar();
    return QTest::qWaitFor([&] { return bar->maximum() + bar->pageStep() == list->count(); });
}

inline void makeEndGesture(QListWidget *list, EndGesture gesture)
{
    QScrollBar *bar = list->verticalScrollBar();
    switch (gesture) {
    case EndGesture::BarToEnd:
        bar->setValue(bar->maximum());
        break;
    case EndGesture::WheelDown: {
        // Notches enough for any page.
        QWidget *area = list->viewport();
        const QPoint inside = area->rect().center();
        QWheelEvent wheel(inside, area->mapToGlobal(inside), QPoint(), QPoint(0, -120 * list->count()), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &wheel);
        break;
    }
    case EndGesture::EndKey:
        QTest::keyClick(list, Qt::Key_End);
        break;
    case EndGesture::PageDownKey:
        QTest::keyClick(list, Qt::Key_PageDown);
        break;
    }
}
