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

// Runs a program to its end and collects its output; workingFolder, when
// given, is the folder it starts in.
ProcessRun runProcess(const QString &program, const QStringList &arguments,
                      const QString &workingFolder = QString());

// The same with input on its standard input and the environment variables
// named in unset removed from what it inherits.
ProcessRun runProcessWith(const QString &program, const QStringList &arguments, const QByteArray &input,
                          const QStringList &unset = {}, const QString &workingFolder = QString());
