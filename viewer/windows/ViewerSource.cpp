#include "viewer/windows/ViewerSource.h"

#include "common/core/MessageService.h"
#include "common/core/Program.h"
#include "common/core/ShowDatabaseError.h"
#include "viewer/logic/ViewerSettings.h"
#include "viewer/windows/ViewerTexts.h"
#include "common/ui/frmSource.h"

#include <QDialog>
#include <QLineEdit>

namespace phone {

bool chooseViewerDatabase(QWidget *mainWindow)
{
    frmSource chooser(mainWindow);
    chooser.setObjectName(QStringLiteral("frmSource"));
    chooser.strWindowCaption = texts::source::Caption;
    chooser.strFileExtention = texts::source::Pattern;
    chooser.strSelectedFile = program().databasePath;
    chooser.txtSource->setText(program().databasePath);
    if (chooser.showModal() != QDialog::Accepted)
        return false;
    // Nothing of such a location reaches "Phone.ini".
    if (ShowPasswordInLocationError(chooser.strSelectedFile))
        return false;
    WriteSettings(chooser.strSelectedFile);
    return true;
}

void WriteSettings(const QString &databasePath)
{
    program().databasePath = databasePath;
    if (!writeDatabaseSetting(program().programFolder, databasePath))
        showMessage(texts::source::SaveFailed + LineSeparator + texts::source::SaveFailedSecond,
                    texts::source::SaveFailedTitle, MessageButtons::Ok, MessageIcon::Warning);
}

} // namespace phone
