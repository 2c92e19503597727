#include "viewer/logic/ViewerSettings.h"

#include "common/core/Cp932.h"
#include "common/core/Program.h"
#include "common/core/Settings.h"

#include <QSaveFile>

namespace phone {

namespace {

QString settingLine(const QString &databasePath)
{
    return DatabaseFileKey + QStringLiteral("=") + databasePath + LineSeparator;
}

} // namespace

bool canStoreDatabaseSetting(const QString &databasePath)
{
    return cp932::decode(cp932::encode(databasePath)) == databasePath;
}

QString databaseSettingAsRead(const QString &databasePath)
{
    QString text = settingLine(databasePath);
    return GetSettingValue(DatabaseFileKey, text);
}

bool writeDatabaseSetting(const QString &programFolder, const QString &databasePath)
{
    QSaveFile file(settingsFilePath(programFolder));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = cp932::encode(settingLine(databasePath));
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace phone
