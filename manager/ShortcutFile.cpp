#include "ShortcutFile.h"

#include "Cp932.h"
#include "Settings.h"

#include <QFile>

QString shortcutTargetOf(const QString &text)
{
    QString lines = text;
    return GetSettingValue(QStringLiteral("URL"), lines);
}

QString readShortcutTarget(const QString &path, bool *readable)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (readable)
        *readable = opened;
    if (!opened)
        return QString();
    return shortcutTargetOf(cp932::decode(file.readAll()));
}

bool isInternetShortcutName(const QString &fileName)
{
    return fileName.contains(QStringLiteral(".url"), Qt::CaseSensitive);
}

bool isShellLinkName(const QString &fileName)
{
    return fileName.contains(QStringLiteral(".lnk"), Qt::CaseInsensitive);
}

QString withoutExtension(const QString &fileName)
{
    return fileName.left(qMax<qsizetype>(0, fileName.size() - 4));
}
