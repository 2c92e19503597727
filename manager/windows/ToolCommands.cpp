#include "manager/windows/ToolCommands.h"

namespace vorla {

void ToolCommands::mnuToolItem_Click(int index)
{
    switch (index) {
    case 20:
        openLdapSettings();
        break;
    case 21:
        syncToLdap();
        break;
    case 0:
        MakePhoneList();
        break;
    case 1:
        importFavorites();
        break;
    case 2:
        DeleteBugData();
        break;
    case 3:
        printPhoneList();
        break;
    case 4:
        exportVCards(VCardVersion::Four);
        break;
    case 5:
        importVCards();
        break;
    case 6:
        exportVCards(VCardVersion::Three);
        break;
    default:
        break;
    }
}

} // namespace vorla
