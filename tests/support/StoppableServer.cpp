#include "tests/support/StoppableServer.h"

#include "tests/support/ProcessRun.h"
#include "tests/support/TestDirectory.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <csignal>

#include <sys/types.h>

namespace {

QString serverScript()
{
    return QStringLiteral(KOBARU_SOURCE_DIR "/scripts/pg-test-server.sh");
}

pid_t postmasterOf(const QString &serverFolder)
{
    QFile file(serverFolder + QStringLiteral("/data/postmaster.pid"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return pid_t(file.readLine().trimmed().toInt());
}

// The processes whose parent is parent, read from /proc.
QList<pid_t> childrenOf(pid_t parent)
{
    QList<pid_t> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        const pid_t pid = pid_t(entry.toInt(&isProcess));
        if (!isProcess)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 1 && pid_t(fields.at(1).toInt()) == parent)
            children << pid;
    }
    return children;
}

} // namespace

StoppableServer::StoppableServer()
{
    // The server runs as another account under root: it must reach its
    // folder.
    QFile::setPermissions(m_folder.path(), QFile::permissions(m_folder.path()) | QFile::ReadGroup | QFile::ExeGroup
                                               | QFile::ReadOther | QFile::ExeOther);
    m_serverFolder = m_folder.path() + QStringLiteral("/server");
    const ProcessRun run = runProcess(serverScript(), {QStringLiteral("start"), m_serverFolder});
    if (run.exitCode != 0) {
        m_error = QString::fromUtf8(run.err);
        return;
    }
    m_location = QString::fromUtf8(run.out).trimmed();
}

StoppableServer::~StoppableServer()
{
    if (m_stopped)
        resume();
    runProcess(serverScript(), {QStringLiteral("stop"), m_serverFolder});
}

QString StoppableServer::newDatabase(const QString &name) const
{
    executeOn(m_location, QStringLiteral("CREATE DATABASE %1").arg(name));
    QString location = m_location;
    return location.replace(QStringLiteral("/postgres?"), QStringLiteral("/%1?").arg(name));
}

void StoppableServer::signalAll(int signal)
{
    const pid_t postmaster = postmasterOf(m_serverFolder);
    if (postmaster <= 0)
        return;
    ::kill(postmaster, signal);
    for (const pid_t child : childrenOf(postmaster))
        ::kill(child, signal);
}

void StoppableServer::stop()
{
    signalAll(SIGSTOP);
    m_stopped = true;
}

void StoppableServer::resume()
{
    signalAll(SIGCONT);
    m_stopped = false;
}
