#include "common/core/ShowDatabaseError.h"

#include "common/core/CoreTexts.h"
#include "common/core/Location.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"

bool ShowPasswordInLocationError(const QString &location)
{
    if (!locationHasPassword(location))
        return false;
    try {
        showMessage(CoreTexts::PasswordInLocationFirst + LineSeparator + CoreTexts::PasswordInLocationSecond,
                    CoreTexts::DatabaseErrorTitle, MessageButtons::Ok, MessageIcon::Critical);
    } catch (...) {
        // A failure while showing the box is ignored.
    }
    return true;
}

void ShowDatabaseError()
{
    if (ShowPasswordInLocationError(program().databasePath))
        return;
    try {
        showMessage(CoreTexts::DatabaseErrorFirst + LineSeparator + CoreTexts::DatabaseErrorSecond,
                    CoreTexts::DatabaseErrorTitle, MessageButtons::Ok, MessageIcon::Critical);
    } catch (...) {
        // A failure while showing the box is ignored.
    }
}
