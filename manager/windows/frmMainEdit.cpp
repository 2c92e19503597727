// The Edit menu: taking the last step back and doing it again.
#include "manager/windows/frmMain.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"
#include "common/core/ShowDatabaseError.h"
#include "manager/undo/UndoTexts.h"
#include "manager/windows/GroupTree.h"
#include "manager/windows/MemberList.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTreeWidgetItemIterator>

namespace vorla {

namespace {

// A step's name as a menu item shows it: an "&" in a name is no mnemonic.
QString itemText(const QString &item, const QString &stepName)
{
    if (stepName.isEmpty())
        return item;
    return item + UndoTexts::StepGap + QString(stepName).replace(u'&', QStringLiteral("&&"));
}

// A dialog of the window is open (the properties, the sort order): the
// steps wait until it closes, so that none changes what it shows.
bool dialogOpen()
{
    if (QApplication::activeModalWidget())
        return true;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && qobject_cast<QDialog *>(window))
            return true;
    return false;
}

} // namespace

void frmMain::createEditMenu(QMenuBar *bar)
{
    QMenu *edit = bar->addMenu(UndoTexts::MenuEdit);
    edit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditUndo = edit->addAction(UndoTexts::MenuUndo);
    mnuEditUndo->setObjectName(QStringLiteral("mnuEditItem_0"));
    mnuEditUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuEditRedo = edit->addAction(UndoTexts::MenuRedo);
    mnuEditRedo->setObjectName(QStringLiteral("mnuEditItem_1"));
    mnuEditRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(mnuEditUndo, &QAction::triggered, this, [this] { mnuEditItem_Click(0); });
    connect(mnuEditRedo, &QAction::triggered, this, [this] { mnuEditItem_Click(1); });
    connect(edit, &QMenu::aboutToShow, this, &frmMain::updateEditMenu);
    QUndoStack &stack = m_undoHistory.stack();
    connect(&stack, &QUndoStack::indexChanged, this, &frmMain::updateEditMenu);
    connect(&stack, &QUndoStack::cleanChanged, this, &frmMain::updateEditMenu);
    // A dialog opening or closing moves the focus.
    connect(qApp, &QApplication::focusChanged, this, &frmMain::updateEditMenu);
    updateEditMenu();
}

void frmMain::updateEditMenu()
{
    const QUndoStack &stack = m_undoHistory.stack();
    const bool open = dialogOpen();
    mnuEditUndo->setText(itemText(UndoTexts::MenuUndo, stack.canUndo() ? stack.undoText() : QString()));
    mnuEditRedo->setText(itemText(UndoTexts::MenuRedo, stack.canRedo() ? stack.redoText() : QString()));
    mnuEditUndo->setEnabled(stack.canUndo() && !open);
    mnuEditRedo->setEnabled(stack.canRedo() && !open);
}

void frmMain::mnuEditItem_Click(int index)
{
    updateEditMenu();
    QAction *item = index == 0 ? mnuEditUndo : mnuEditRedo;
    if (!item->isEnabled() || program().databasePath.isEmpty())
        return;
    UndoHistory::Outcome outcome = UndoHistory::Outcome::Nothing;
    try {
        DirectoryStore store(program().databasePath);
        outcome = index == 0 ? m_undoHistory.undo(store) : m_undoHistory.redo(store);
    } catch (const std::exception &error) {
        ShowDatabaseError(error);
        return;
    }
    if (outcome == UndoHistory::Outcome::Refused) {
        showMessage(index == 0 ? UndoTexts::UndoRefused : UndoTexts::RedoRefused,
                    index == 0 ? UndoTexts::UndoRefusedTitle : UndoTexts::RedoRefusedTitle, MessageButtons::Ok,
                    MessageIcon::Warning);
        updateEditMenu();
        return;
    }
    if (outcome == UndoHistory::Outcome::Done)
        showStepGroup(m_undoHistory.lastGroup());
}

void frmMain::showStepGroup(int groupId)
{
    // The tree is built again, as it was opened, with the step's group
    // chosen: a step taken back may have brought back or removed any
    // number of groups.
    QSet<QString> expanded;
    for (QTreeWidgetItemIterator it(tvwGroup); *it; ++it)
        if ((*it)->isExpanded())
            expanded.insert(GroupTreeWidget::keyOf(*it));
    try {
        tvwGroup->clear();
        CreateList();
    } catch (const std::exception &error) {
        ShowDatabaseError(error);
    }
    if (!hasNode(keys::RootGroupKey))
        tvwGroup->addTopLevelItem(tvwGroup->makeNode(keys::RootGroupKey, keys::RootGroupName));
    for (QTreeWidgetItemIterator it(tvwGroup); *it; ++it)
        if (expanded.contains(GroupTreeWidget::keyOf(*it)))
            (*it)->setExpanded(true);
    QTreeWidgetItem *node = tvwGroup->node(keys::groupKey(groupId));
    if (!node)
        node = tvwGroup->node(keys::RootGroupKey);
    for (QTreeWidgetItem *above = node->parent(); above; above = above->parent())
        above->setExpanded(true);
    tvwGroup->setCurrentItem(node);
    tvwGroup_NodeClick(node);
}

} // namespace vorla
