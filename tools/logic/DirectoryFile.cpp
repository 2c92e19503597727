#include "tools/logic/DirectoryFile.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kobaru {

namespace {

QString buildPathFor(const QString &path)
{
    const QFileInfo target(path);
    for (int attempt = 0;; ++attempt) {
        const QString candidate = target.dir().filePath(QStringLiteral(".%1.%2-%3.part")
                                                            .arg(target.fileName())
                                                            .arg(QCoreApplication::applicationPid())
                                                            .arg(attempt));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

} // namespace

void writeDirectoryFile(const QString &path, const std::function<void(DirectoryStore &)> &fill)
{
    if (isServerLocation(path)) {
        DirectoryStore::createOnServer(path, fill);
        return;
    }
    if (QFileInfo::exists(path))
        throw DatabaseError(DatabaseError::Kind::Failed, QStringLiteral("%1 exists; it is left alone").arg(path));
    const QString buildPath = buildPathFor(path);
    try {
        DirectoryStore::createEmpty(buildPath);
        {
            DirectoryStore store(buildPath);
            DirectoryStore::Transaction transaction(store);
            fill(store);
            transaction.commit();
        }
        // rename() never replaces an existing file, so a target that
        // appeared meanwhile is still left alone.
        if (!QFile::rename(buildPath, path))
            throw DatabaseError(DatabaseError::Kind::Failed, QStringLiteral("cannot write %1").arg(path));
    } catch (...) {
        QFile::remove(buildPath);
        QFile::remove(buildPath + QStringLiteral("-journal"));
        throw;
    }
}

} // namespace kobaru
