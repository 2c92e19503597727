#include "ToolCommands.h"

#include "MainWindowContext.h"

#include <QMimeData>

void ToolCommands::mnuFind_Click()
{
}

void ToolCommands::mnuToolItem_Click(int index)
{
    Q_UNUSED(index);
}

bool ToolCommands::canImportDrop(const QMimeData &data)
{
    Q_UNUSED(data);
    return false;
}

void ToolCommands::importDrop(const QMimeData &data)
{
    Q_UNUSED(data);
}
