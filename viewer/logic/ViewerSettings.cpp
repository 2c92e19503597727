#include "viewer/logic/ViewerSettings.h"

#include "common/core/Cp932.h"
#include "common/core/Program.h"
#include "common/core/Settings.h"

#include <QSaveFile>

namespace phone {

bool writeDatabaseSetting(const QString &programFolder, const QString &databasePath)
{
    QSaveFile file(settingsFilePath(programFolder));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = cp932::encode(DatabaseFileKey + QStringLiteral("=") + databasePath + LineSeparator);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace phone
