#pragma once

#include "viewer/logic/MemoAge.h"
#include "common/core/Program.h"
#include "tests/support/TestDirectory.h"
#include "common/ui/Twips.h"
#include "viewer/windows/ViewerScreen.h"
#include "viewer/windows/frmMenu.h"

#include <QApplication>
#include <QWidget>

namespace phone {

// A fixed screen, a fixed clock and a fresh directory for each viewer test.
inline const QDateTime FixedNow(QDate(2024, 5, 10), QTime(9, 0));
inline const QRect FixedScreen(0, 0, 1024, 600); // 9000 twips high at 96 DPI

inline void fixViewerWorld()
{
    twips::setDpiForTesting(96);
    setViewerScreenForTesting(FixedScreen);
    setViewerClockForTesting([] { return FixedNow; });
    program().applicationTitle = QStringLiteral("Kobaru ver.1.0.2");
}

inline QList<frmMenu *> openMenus()
{
    QList<frmMenu *> menus;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<frmMenu *>(widget); menu && menu->isVisible())
            menus.append(menu);
    return menus;
}

inline MemberRecord memberWithMemo(int parentId, const QString &name, const QString &number, const QString &memo,
                                   const QDateTime &written, int sortNumber = 0)
{
    MemberRecord member;
    member.parentId = parentId;
    member.name = name;
    member.phoneNumber = number;
    member.memo = memo;
    member.dateWritingMemo = written;
    member.sortNumber = sortNumber;
    return member;
}

} // namespace phone
