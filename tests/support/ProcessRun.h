#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a child program did. The exit code is -1 when it crashed or did not
// end within two minutes.
struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end and collects its output.
ProcessRun runProcess(const QString &program, const QStringList &arguments);
