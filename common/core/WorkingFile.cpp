#include "common/core/WorkingFile.h"

#include "common/core/DatabaseError.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QAtomicInteger<quint32> workingFileCounter;

const QString JournalSuffix = QStringLiteral("-journal");

QByteArray nativeOf(const QString &path)
{
    return QFile::encodeName(path);
}

// Whether the open descriptor is still the file the path names (its owner
// may have put it in place meanwhile).
bool namesTheSameFile(int descriptor, const QString &path)
{
    struct stat open = {};
    struct stat named = {};
    return ::fstat(descriptor, &open) == 0 && ::lstat(nativeOf(path).constData(), &named) == 0
           && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

[[noreturn]] void failToMake(const QString &path)
{
    throw DatabaseError(DatabaseError::Kind::Failed,
                        QStringLiteral("cannot make %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

void removeAbandonedWorkingFiles(const QString &target)
{
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    const QRegularExpression working(
        QStringLiteral("^\\.%1\\.\\d+-\\d+\\.part(%2)?$")
            .arg(QRegularExpression::escape(info.fileName()), QRegularExpression::escape(JournalSuffix)));
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::Name);
    for (const QString &name : names) {
        if (!working.match(name).hasMatch())
            continue;
        const QString path = folder.filePath(name);
        if (name.endsWith(JournalSuffix)) {
            // A journal whose working file is gone: its process died between
            // removing the two.
            if (!QFileInfo::exists(path.chopped(JournalSuffix.size())))
                QFile::remove(path);
            continue;
        }
        const int descriptor = ::open(nativeOf(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (descriptor < 0)
            continue;
        // A lock taken means no process builds in it any more.
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && namesTheSameFile(descriptor, path)) {
            QFile::remove(path);
            QFile::remove(path + JournalSuffix);
        }
        ::close(descriptor);
    }
}

WorkingFile::WorkingFile(const QString &target) : m_target(target)
{
    removeAbandonedWorkingFiles(target);
    const QFileInfo info(target);
    const QString stem = info.absoluteDir().filePath(
        QStringLiteral(".%1.%2-").arg(info.fileName()).arg(QCoreApplication::applicationPid()));
    // Made under a name no sweep takes, locked, then renamed: a sweep never
    // sees the working file unlocked.
    QString fresh;
    for (;;) {
        const quint32 number = workingFileCounter.fetchAndAddRelaxed(1);
        m_path = stem + QStringLiteral("%1.part").arg(number);
        fresh = m_path + QStringLiteral(".new");
        if (QFileInfo::exists(m_path))
            continue;
        m_descriptor = ::open(nativeOf(fresh).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_descriptor >= 0)
            break;
        if (errno != EEXIST)
            failToMake(fresh);
    }
    if (::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0
        || ::rename(nativeOf(fresh).constData(), nativeOf(m_path).constData()) != 0) {
        const int error = errno;
        ::unlink(nativeOf(fresh).constData());
        ::close(m_descriptor);
        errno = error;
        failToMake(m_path);
    }
}

WorkingFile::~WorkingFile()
{
    if (!m_placed) {
        QFile::remove(m_path);
        QFile::remove(m_path + JournalSuffix);
    }
    // Closing the descriptor gives up the lock; SQLite's own connections
    // are closed before this.
    ::close(m_descriptor);
}

void WorkingFile::putInPlace()
{
    // QFile::rename never replaces an existing file, so a target that
    // appeared meanwhile is still left alone.
    if (!QFile::rename(m_path, m_target))
        throw DatabaseError(DatabaseError::Kind::Failed, QStringLiteral("cannot write %1").arg(m_target));
    m_placed = true;
}
