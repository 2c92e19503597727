#include "manager/windows/ExportFailure.h"

#include "common/core/MessageService.h"
#include "common/core/ShowDatabaseError.h"

namespace vorla {

void showExportFailed(const std::exception &failure, const QString &text, const QString &title)
{
    if (showServerNotAnswering(failure))
        return;
    if (isDamagedDatabase(failure))
        showDatabaseDamaged();
    else
        showMessage(text, title, MessageButtons::Ok, MessageIcon::Information);
}

} // namespace vorla
