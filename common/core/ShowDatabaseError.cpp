#include "common/core/ShowDatabaseError.h"

#include "common/core/CoreTexts.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"

void ShowDatabaseError()
{
    try {
        showMessage(CoreTexts::DatabaseErrorFirst + LineSeparator + CoreTexts::DatabaseErrorSecond,
                    CoreTexts::DatabaseErrorTitle, MessageButtons::Ok, MessageIcon::Critical);
    } catch (...) {
        // A failure while showing the box is ignored.
    }
}
