// "-" for a stream, as Debian's tools read it: standard output where a
// command writes one file, standard input where it reads one.
#include "tools/commands/Commands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace kobaru {

StreamedOutput::StreamedOutput(const QString &name) : m_path(name)
{
    if (name != StandardStreamName)
        return;
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/kobaru-XXXXXX"));
    if (!folder.isValid())
        throw std::runtime_error("cannot make a temporary folder for standard output: "
                                 + folder.errorString().toStdString());
    folder.setAutoRemove(false);
    m_folder = folder.path();
    m_path = folder.filePath(QStringLiteral("output"));
}

StreamedOutput::~StreamedOutput()
{
    if (isStandardOutput())
        QDir(m_folder).removeRecursively();
}

void StreamedOutput::send() const
{
    if (!isStandardOutput())
        return;
    QFile written(m_path);
    if (!written.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read back the output: " + written.errorString().toStdString());
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        throw std::runtime_error("cannot write to standard output");
    while (!written.atEnd()) {
        const QByteArray block = written.read(1 << 16);
        if (block.isEmpty() || out.write(block) != block.size())
            throw std::runtime_error("cannot write to standard output: " + out.errorString().toStdString());
    }
    if (!out.flush())
        throw std::runtime_error("cannot write to standard output: " + out.errorString().toStdString());
}

void checkOneStandardOutput(const QStringList &names)
{
    if (names.count(StandardStreamName) > 1)
        throw UsageError(QStringLiteral("only one output may be standard output (-)"));
}

QByteArray readInput(const QString &name)
{
    QFile file(name);
    const bool opened = name == StandardStreamName ? file.open(stdin, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)
                                                   : file.open(QIODevice::ReadOnly);
    const QString shown = name == StandardStreamName ? QStringLiteral("standard input") : name;
    if (!opened)
        throw std::runtime_error("cannot read " + shown.toStdString() + ": " + file.errorString().toStdString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error("cannot read " + shown.toStdString() + ": " + file.errorString().toStdString());
    return bytes;
}

} // namespace kobaru
