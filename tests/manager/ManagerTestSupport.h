#pragma once

#include "common/core/Cp932.h"
#include "manager/windows/GroupTree.h"
#include "manager/windows/MemberList.h"
#include "common/core/Program.h"
#include "common/core/Settings.h"
#include "manager/windows/frmMain.h"
#include "manager/windows/frmMainTexts.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItemIterator>

namespace vorla {

// A working folder of its own for one test, current while the test runs:
// the manager finds its "Phone.ini" and help file there. The settings name
// a database of their own, which the manager must not open.
class WorkingFolder {
public:
    WorkingFolder() : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(m_folder.path());
        QFile settings(m_folder.filePath(SettingsFileName));
        if (settings.open(QIODevice::WriteOnly))
            settings.write(cp932::encode(QStringLiteral("DatabaseFile=%1\r\n").arg(settingsDatabase())));
        program().databasePath.clear();
        program().applicationTitle = frmMainTexts::ApplicationTitle;
    }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    QString path() const { return m_folder.path(); }
    QString settingsDatabase() const { return m_folder.filePath(QStringLiteral("settings.mdb")); }

private:
    QString m_previous;
    QTemporaryDir m_folder;
};

inline QString expectedCaption(const QString &path)
{
    return frmMainTexts::ApplicationTitle + QStringLiteral("  ") + path;
}

// The keys of every tree node in tree order, each indented by its depth.
inline QStringList treeOutline(const QTreeWidget &tree)
{
    QStringList outline;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&tree)); *it; ++it) {
        int depth = 0;
        for (const QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
            ++depth;
        outline << QString(depth * 2, u' ') + (*it)->data(0, Qt::UserRole).toString();
    }
    return outline;
}

inline QStringList listKeys(const QTreeWidget &list)
{
    QStringList keyList;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        keyList << list.topLevelItem(row)->data(0, Qt::UserRole).toString();
    return keyList;
}

inline QTreeWidgetItem *nodeOf(const frmMain &window, const QString &key)
{
    return window.tvwGroup->node(key);
}

// A point of the item's row that the view shows (the list's rows are far
// wider than the list).
inline QPoint visiblePointOf(QTreeWidget *view, QTreeWidgetItem *item)
{
    view->scrollToItem(item);
    return view->visualItemRect(item).intersected(view->viewport()->rect()).center();
}

// Clicks an item where it is drawn.
inline void clickItem(QTreeWidget *view, QTreeWidgetItem *item, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(view->viewport(), button, {}, visiblePointOf(view, item));
}

inline void doubleClickItem(QTreeWidget *view, QTreeWidgetItem *item)
{
    const QPoint at = visiblePointOf(view, item);
    // As the window system delivers a double click: the second press comes
    // before the double-click event.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
}

// The icon the node shows is the image list's picture for that key.
inline bool showsImage(const frmMain &window, const QTreeWidgetItem *node, const QString &imageKey)
{
    return GroupTreeWidget::shownImage(node) == imageKey
        && node->icon(0).cacheKey() == window.imgMember.icon(imageKey).cacheKey();
}

} // namespace vorla
