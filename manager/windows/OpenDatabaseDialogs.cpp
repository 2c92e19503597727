#include "manager/windows/OpenDatabaseDialogs.h"

#include "manager/windows/frmMainTexts.h"
#include "common/ui/frmSource.h"

#include <QLineEdit>

namespace vorla {

QString chooseDatabaseFile(QWidget *owner, const QString &preset)
{
    frmSource chooser(owner);
    chooser.strSelectedFile = preset;
    chooser.txtSource->setText(preset);
    chooser.strWindowCaption = frmMainTexts::OpenDatabaseCaption;
    chooser.strFileExtention = frmMainTexts::DatabasePattern;
    chooser.showModal();
    return chooser.strSelectedFile;
}

} // namespace vorla
