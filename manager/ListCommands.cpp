#include "ListCommands.h"

#include "MainWindowContext.h"

void ListCommands::mnuOpListItem_Click(int index)
{
    Q_UNUSED(index);
}

void ListCommands::mnuSubSort_Click(int index)
{
    Q_UNUSED(index);
}
