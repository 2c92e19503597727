#pragma once

#include "tests/realdisplay/RealDisplay.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A stand-in xdg-open first on PATH, which the programs started on the
// display inherit: it writes what it was handed, a line each, into the file
// "opened" of the folder it was started in, and opens nothing.
class StandInOpener {
public:
    // Puts the stand-in first on this process's PATH; false when it could
    // not be written.
    bool install()
    {
        const QString opener = m_folder.filePath(QStringLiteral("xdg-open"));
        if (!writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> opened\n")
            || !QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return false;
        qputenv("PATH", (m_folder.path() + u':' + qEnvironmentVariable("PATH")).toLocal8Bit());
        return true;
    }

    // What the stand-in was handed in the folder, once it was.
    static QStringList opened(const QString &folder)
    {
        QStringList lines;
        RealDisplay::waitUntil([&] {
            lines = QString::fromUtf8(readBytes(folder + QStringLiteral("/opened"))).split(u'\n', Qt::SkipEmptyParts);
            return !lines.isEmpty();
        });
        return lines;
    }

private:
    QTemporaryDir m_folder;
};
