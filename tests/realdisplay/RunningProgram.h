#pragma once

#include "tests/realdisplay/RealDisplay.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// One of the real programs (Vorla, Phone) running as its own process on a
// RealDisplay, started in a folder of the test's; ended by its process id
// when this ends, also when a check failed.
class RunningProgram {
public:
    RunningProgram(const RealDisplay &display, const QString &program, const QStringList &arguments,
                   const QString &folder);
    ~RunningProgram();
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    bool isRunning() const;
    qint64 pid() const;
    // What the program wrote to its standard error so far.
    QString errors();

    // Its mapped windows whose title matches the pattern ("" for all).
    QList<RealDisplay::WindowId> windows(const QString &namePattern = QString()) const;
    RealDisplay::WindowId waitForWindow(const QString &namePattern, int timeoutMs = 15000) const;
    // Waits until no mapped window of it has a title matching the pattern.
    bool waitUntilGone(const QString &namePattern, int timeoutMs = 10000) const;

private:
    const RealDisplay &m_display;
    QString m_className;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_errors;
};
