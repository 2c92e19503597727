#include "ViewerSettings.h"

#include "Cp932.h"
#include "Program.h"
#include "Settings.h"

#include <QSaveFile>

bool writeDatabaseSetting(const QString &programFolder, const QString &databasePath)
{
    QSaveFile file(SettingsFilePath(programFolder));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = cp932::encode(DatabaseFileKey + QStringLiteral("=") + databasePath + LineSeparator);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
