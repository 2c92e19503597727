#include "manager/logic/FavoritesLocator.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace vorla {

namespace {

std::function<QStringList()> &candidateProvider()
{
    static std::function<QStringList()> provider;
    return provider;
}

} // namespace

QStringList favoritesCandidates()
{
    QStringList candidates;
#ifdef Q_OS_WIN
    for (char drive = 'A'; drive <= 'Z'; ++drive)
        candidates << QString(QChar(drive)) + QStringLiteral(":\\Windows\\Favorites\\");
#else
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady())
            candidates << QDir(volume.rootPath()).filePath(QStringLiteral("Windows/Favorites"));
    }
    candidates << QDir::home().filePath(QStringLiteral("Favorites"));
#endif
    return candidates;
}

QString findFavoritesFolder(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        // A drive without a disc or an unreadable volume just does not have it.
        const QFileInfo info(candidate);
        if (info.exists() && info.isDir()) {
            QString folder = QDir::toNativeSeparators(info.absoluteFilePath());
            while (folder.size() > 1 && folder.endsWith(QDir::separator()) && !folder.endsWith(QStringLiteral(":\\")))
                folder.chop(1);
            return folder;
        }
    }
    return QString();
}

void setFavoritesCandidatesForTesting(std::function<QStringList()> provider)
{
    candidateProvider() = std::move(provider);
}

QStringList currentFavoritesCandidates()
{
    return candidateProvider() ? candidateProvider()() : favoritesCandidates();
}

} // namespace vorla
