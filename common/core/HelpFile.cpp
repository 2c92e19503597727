#include "common/core/HelpFile.h"

#include "common/core/Program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString &manualFolderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString manualFolder()
{
    if (!manualFolderOverride().isEmpty())
        return manualFolderOverride();
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/kobaru/manual"));
}

void setManualFolderForTesting(const QString &folder)
{
    manualFolderOverride() = folder;
}

QString helpTarget(const QString &helpFileName, const QString &manualPage)
{
    const QString helpFile = program().programFolder + QDir::separator() + helpFileName;
    if (QFileInfo(helpFile).isFile() || manualPage.isEmpty())
        return helpFile;
    const QString page = QDir(manualFolder()).filePath(manualPage);
    return QFileInfo(page).isFile() ? page : helpFile;
}
