#include "ViewerErrors.h"

#include "MessageService.h"
#include "Program.h"
#include "ViewerTexts.h"

void showViewerDatabaseError()
{
    showMessage(texts::errors::DatabaseFirst + LineSeparator + texts::errors::DatabaseSecond,
                texts::errors::DatabaseTitle, MessageButtons::Ok, MessageIcon::Critical);
}
