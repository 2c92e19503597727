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
    if (showPasswordInLocationError(chooser.strSelectedFile))
        return false;
    WriteSettings(chooser.strSelectedFile);
    return true;
}

void WriteSettings(const QString &databasePath)
{
    // A name the code page cannot hold would come back as another name at
    // the next start: the file keeps what it has, and the choice holds for
    // this run only.
    if (!canStoreDatabaseSetting(databasePath)) {
        program().databasePath = databasePath;
        showMessage(texts::source::NameNotStorable + LineSeparator + texts::source::SaveFailedSecond,
                    texts::source::SaveFailedTitle, MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    // The line keeps the path as typed; this run already uses it as the next
    // start will read it, so both open the same file.
    program().databasePath = databaseSettingAsRead(databasePath);
    if (!writeDatabaseSetting(program().programFolder, databasePath))
        showMessage(texts::source::SaveFailed + LineSeparator + texts::source::SaveFailedSecond,
                    texts::source::SaveFailedTitle, MessageButtons::Ok, MessageIcon::Warning);
}

} // namespace phone
