// The File menu's open command.
#include "manager/windows/frmMain.h"

#include "manager/windows/GroupTree.h"
#include "manager/windows/MemberList.h"
#include "manager/windows/OpenDatabaseDialogs.h"
#include "common/core/Location.h"
#include "common/core/Program.h"
#include "common/core/ShowDatabaseError.h"
#include "manager/windows/frmFind.h"
#include "manager/windows/frmMainTexts.h"
#include "common/ui/frmMessage.h"
#include "manager/windows/frmSort.h"

#include <QFileInfo>

#include <exception>
#include <optional>

namespace vorla {

void frmMain::openDatabase()
{
    const QString previous = program().databasePath;
    const QString chosen = chooseDatabaseFile(this, previous);
    if (chosen == previous)
        return;
    const QString path = locationExists(chosen) ? chosen : previous;
    if (path.isEmpty()) {
        tvwGroup->clear();
        lvwMember->clear();
        return;
    }

    if (showPasswordInLocationError(path))
        return;
    // Gone before any box shows.
    std::optional<PleaseWait> wait(std::in_place, this, frmMainTexts::ReadingFile);
    if (!locationExists(path))
        return;
    // Only a file that opens as a directory database replaces what the
    // window shows; anything else leaves the previous database in place.
    QList<GroupOutline> groups;
    try {
        groups = checkDatabase(path);
    } catch (const std::exception &error) {
        wait.reset();
        ShowDatabaseError(error);
        return;
    }
    // The sort dialog and the search window hold IDs of the previous file;
    // in this one those IDs name other rows.
    for (QWidget *window : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (qobject_cast<frmSort *>(window) || qobject_cast<frmFind *>(window))
            window->close();
    program().databasePath = path;
    try {
        showDatabase(groups);
    } catch (const std::exception &error) {
        // The file changed after the check: go back to the previous
        // database rather than leave a half-built tree of this one.
        wait.reset();
        ShowDatabaseError(error);
        program().databasePath = previous;
        try {
            if (previous.isEmpty())
                showNoDatabase();
            else
                showDatabase();
        } catch (const std::exception &) {
            showNoDatabase();
        }
    }
}

} // namespace vorla
