#include "manager/logic/ExportTargets.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Location.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <optional>
#include <utility>

namespace vorla {

namespace {

// A file as the file system knows it. Two paths name one file when both
// exist with the same device and inode (hard links, links, spellings), or
// when they resolve to the same place (a file not written yet).
struct FileIdentity {
    QString location;
    std::optional<std::pair<dev_t, ino_t>> inode;

    bool isSameFile(const FileIdentity &other) const
    {
        if (inode && other.inode)
            return *inode == *other.inode;
        return location == other.location;
    }
};

// Where a path resolves to: the canonical path of an existing file; for one
// that does not exist (yet), the canonical path of its folder and its name,
// following a link that points nowhere yet to where it points.
QString resolvedLocation(const QString &path)
{
    QFileInfo info(QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path)));
    for (int hops = 0; hops < 40 && info.isSymLink() && !info.exists(); ++hops)
        info = QFileInfo(QDir::cleanPath(info.dir().absoluteFilePath(info.symLinkTarget())));
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = info.dir().canonicalPath();
    if (folder.isEmpty())
        return info.absoluteFilePath();
    return QDir(folder).filePath(info.fileName());
}

FileIdentity identityOf(const QString &path)
{
    FileIdentity identity;
    identity.location = resolvedLocation(path);
    struct stat status {};
    if (::stat(QFile::encodeName(identity.location).constData(), &status) == 0)
        identity.inode = std::make_pair(status.st_dev, status.st_ino);
    return identity;
}

// The database file and its companions. SQLite names the companions after
// the database's path with links resolved.
QList<FileIdentity> databaseFiles(const QString &databasePath)
{
    QList<FileIdentity> files;
    // A directory on a server has no file that a list could overwrite.
    if (databasePath.isEmpty() || isServerLocation(databasePath))
        return files;
    const FileIdentity database = identityOf(databasePath);
    files << database;
    // Beside the path as given too, should SQLite not follow a link.
    for (const QString &suffix : databaseCompanionSuffixes())
        files << identityOf(database.location + suffix) << identityOf(databasePath + suffix);
    return files;
}

bool isAnyOf(const FileIdentity &file, const QList<FileIdentity> &files)
{
    for (const FileIdentity &other : files)
        if (file.isSameFile(other))
            return true;
    return false;
}

} // namespace

QStringList databaseCompanionSuffixes()
{
    return {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
}

void checkExportSource(DirectoryStore &store)
{
    store.fullCheck();
}

QString exportWorkingPath(const QString &target)
{
    return target + QStringLiteral(".tmp");
}

ExportTargetCheck checkExportTargets(const QString &databasePath, const QStringList &outputs)
{
    const QList<FileIdentity> database = databaseFiles(databasePath);
    struct Output {
        QString path;
        FileIdentity file;
        FileIdentity working;
    };
    QList<Output> written;
    for (const QString &path : outputs) {
        if (path.isEmpty())
            continue;
        written.append({path, identityOf(path), identityOf(exportWorkingPath(path))});
    }
    for (const Output &output : written)
        if (isAnyOf(output.file, database) || isAnyOf(output.working, database))
            return {ExportTargetProblem::DatabaseFile, output.path};
    for (qsizetype later = 1; later < written.size(); ++later) {
        const Output &output = written.at(later);
        for (qsizetype earlier = 0; earlier < later; ++earlier) {
            const Output &other = written.at(earlier);
            if (output.file.isSameFile(other.file) || output.file.isSameFile(other.working)
                || output.working.isSameFile(other.file))
                return {ExportTargetProblem::SameFile, output.path};
        }
    }
    return {};
}

} // namespace vorla
