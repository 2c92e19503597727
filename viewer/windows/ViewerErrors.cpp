#include "viewer/windows/ViewerErrors.h"

#include "common/core/DatabaseError.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"
#include "common/core/ShowDatabaseError.h"
#include "viewer/windows/ViewerTexts.h"

namespace phone {

void showViewerDatabaseError()
{
    if (showPasswordInLocationError(program().databasePath))
        return;
    showMessage(texts::errors::DatabaseFirst + LineSeparator + texts::errors::DatabaseSecond,
                texts::errors::DatabaseTitle, MessageButtons::Ok, MessageIcon::Critical);
}

void showViewerDatabaseError(const DatabaseError &failure)
{
    if (showServerDriverMissing(failure) || showServerNotAnswering(failure))
        return;
    if (failure.isDamaged())
        showDatabaseDamaged();
    else if (failure.kind() == DatabaseError::Kind::Denied)
        showDatabaseDenied();
    else
        showViewerDatabaseError();
}

} // namespace phone
