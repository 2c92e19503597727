#include "manager/logic/ShortcutFile.h"

#include "common/core/Cp932.h"
#include "common/core/Settings.h"

#include <QFile>

namespace vorla {

QString shortcutTargetOf(const QString &text)
{
    QString lines = text;
    return GetSettingValue(QStringLiteral("URL"), lines);
}

QString readShortcutTarget(const QString &path, bool *readable)
{
    // A shortcut is a few lines; a file of any length must not exhaust
    // memory, so a larger one counts as unreadable.
    constexpr qint64 LargestShortcutFile = 1 << 20;
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly) && file.size() <= LargestShortcutFile;
    if (readable)
        *readable = opened;
    if (!opened)
        return QString();
    return shortcutTargetOf(cp932::decode(file.read(LargestShortcutFile)));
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

} // namespace vorla
