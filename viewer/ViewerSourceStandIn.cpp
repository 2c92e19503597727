// Until the shared file chooser is available: a plain file dialog.
#include "ViewerSource.h"

#include "MessageService.h"
#include "Program.h"
#include "ViewerSettings.h"
#include "ViewerTexts.h"

#include <QFileDialog>

bool chooseViewerDatabase(QWidget *mainWindow)
{
    QFileDialog dialog(mainWindow, texts::source::Caption, program().databasePath, texts::source::Pattern);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    WriteSettings(dialog.selectedFiles().first());
    return true;
}

void WriteSettings(const QString &databasePath)
{
    program().databasePath = databasePath;
    if (!writeDatabaseSetting(program().programFolder, databasePath))
        showMessage(texts::source::SaveFailed + LineSeparator + texts::source::SaveFailedSecond,
                    texts::source::SaveFailedTitle, MessageButtons::Ok, MessageIcon::Warning);
}
