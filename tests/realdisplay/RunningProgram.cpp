#include "tests/realdisplay/RunningProgram.h"

#include <QFileInfo>
#include <QRegularExpression>

RunningProgram::RunningProgram(const RealDisplay &display, const QString &program, const QStringList &arguments,
                               const QString &folder)
    : m_display(display), m_className(QFileInfo(program).fileName()), m_process(std::make_unique<QProcess>())
{
    m_process->setProcessEnvironment(display.programEnvironment());
    m_process->setWorkingDirectory(folder);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(program, arguments);
    m_process->waitForStarted(10000);
}

RunningProgram::~RunningProgram()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool RunningProgram::isRunning() const
{
    return m_process->state() == QProcess::Running;
}

qint64 RunningProgram::pid() const
{
    return m_process->processId();
}

QString RunningProgram::errors()
{
    m_errors += m_process->readAll();
    return QString::fromLocal8Bit(m_errors);
}

QList<RealDisplay::WindowId> RunningProgram::windows(const QString &namePattern) const
{
    // The class is the program's name; the anchors keep "Phone" from
    // matching another program's class that contains it.
    QList<RealDisplay::WindowId> found;
    const QRegularExpression name(namePattern);
    for (RealDisplay::WindowId window : m_display.windowsOfClass(u'^' + m_className + u'$'))
        if (namePattern.isEmpty() || name.match(m_display.windowName(window)).hasMatch())
            found << window;
    return found;
}

RealDisplay::WindowId RunningProgram::waitForWindow(const QString &namePattern, int timeoutMs) const
{
    RealDisplay::WindowId window = 0;
    RealDisplay::waitUntil(
        [&] {
            const QList<RealDisplay::WindowId> found = windows(namePattern);
            window = found.isEmpty() ? 0 : found.first();
            return window != 0;
        },
        timeoutMs);
    return window;
}

bool RunningProgram::waitUntilGone(const QString &namePattern, int timeoutMs) const
{
    return RealDisplay::waitUntil([&] { return windows(namePattern).isEmpty(); }, timeoutMs);
}
