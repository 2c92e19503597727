#include "tests/realdisplay/AccessibilityBus.h"

#include "tests/realdisplay/RealDisplay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

#include <signal.h>

namespace {

const QString Launcher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
const QString Python = QStringLiteral("/usr/bin/python3");
const QString Reader = QStringLiteral(KOBARU_SOURCE_DIR "/tests/realdisplay/read_accessible.py");

// A session bus that anyone of ours may use and that starts no service of
// the machine's on demand: only what the test starts itself runs on it.
QByteArray sessionConfiguration(const QString &folder)
{
    return QByteArrayLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:dir=")
           + folder.toUtf8()
           + QByteArrayLiteral("</listen>\n"
                               "  <auth>EXTERNAL</auth>\n"
                               "  <policy context=\"default\">\n"
                               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                               "    <allow eavesdrop=\"true\"/>\n"
                               "    <allow own=\"*\"/>\n"
                               "  </policy>\n"
                               "</busconfig>\n");
}

QString firstLine(QProcess &process, int timeoutMs)
{
    QByteArray output;
    const QDeadlineTimer deadline(timeoutMs);
    while (!output.contains('\n') && !deadline.hasExpired() && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
    }
    return QString::fromUtf8(output.left(output.indexOf('\n'))).trimmed();
}

} // namespace

AccessibilityBus::AccessibilityBus()
{
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QString config = m_folder.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(sessionConfiguration(m_folder.path())) < 0) {
        m_error = QStringLiteral("cannot write ") + config;
        return;
    }
    file.close();

    m_sessionBus = std::make_unique<QProcess>();
    m_sessionBus->setProcessChannelMode(QProcess::SeparateChannels);
    m_sessionBus->start(QStringLiteral("dbus-daemon"),
                        {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                         QStringLiteral("--print-address=1")});
    if (!m_sessionBus->waitForStarted(10000)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_sessionBus->errorString();
        return;
    }
    const QString address = firstLine(*m_sessionBus, 10000);
    if (address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon named no address");
        return;
    }

    // The launcher keeps the accessibility bus's socket in the runtime
    // folder, here the test's own; without a display it sets no property on
    // an X server, so the programs learn of the bus from the session alone.
    // --a11y=1 is the desktop's accessibility switch turned on: the launcher
    // then answers org.a11y.Status.IsEnabled with true.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    m_launcher = std::make_unique<QProcess>();
    m_launcher->setProcessEnvironment(environment);
    m_launcher->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_launcher->start(Launcher, {QStringLiteral("--launch-immediately"), QStringLiteral("--a11y=1")});
    if (!m_launcher->waitForStarted(10000)) {
        m_error = QStringLiteral("at-spi-bus-launcher did not start: ") + m_launcher->errorString();
        return;
    }
    const bool enabled = RealDisplay::waitUntil([&] {
        return call(address, {QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                              QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                              QStringLiteral("string:org.a11y.Status"), QStringLiteral("string:IsEnabled")})
                   .contains(QStringLiteral("boolean true"))
               && call(address, {QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                 QStringLiteral("org.a11y.Bus.GetAddress")})
                      .contains(m_folder.path());
    });
    if (!enabled) {
        m_error = QStringLiteral("the accessibility bus did not come up");
        return;
    }
    m_address = address;
}

AccessibilityBus::~AccessibilityBus()
{
    // The registry was started by the accessibility bus on the first
    // reader's demand; it is asked for by its process id before its bus goes.
    if (isRunning()) {
        const QString a11yAddress = QRegularExpression(QStringLiteral("string \"([^\"]+)\""))
                                        .match(call(m_address, {QStringLiteral("--dest=org.a11y.Bus"),
                                                                QStringLiteral("/org/a11y/bus"),
                                                                QStringLiteral("org.a11y.Bus.GetAddress")}))
                                        .captured(1);
        const QString pid = QRegularExpression(QStringLiteral("uint32 (\\d+)"))
                                .match(call(a11yAddress,
                                            {QStringLiteral("--dest=org.freedesktop.DBus"),
                                             QStringLiteral("/org/freedesktop/DBus"),
                                             QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"),
                                             QStringLiteral("string:org.a11y.atspi.Registry")}))
                                .captured(1);
        if (!pid.isEmpty() && pid.toLongLong() > 1)
            ::kill(pid_t(pid.toLongLong()), SIGTERM);
    }
    // The launcher ends the accessibility bus it started as it ends.
    endProcess(m_launcher);
    endProcess(m_sessionBus);
}

void AccessibilityBus::endProcess(std::unique_ptr<QProcess> &process) const
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    process.reset();
}

QString AccessibilityBus::call(const QString &address, const QStringList &arguments) const
{
    if (address.isEmpty())
        return {};
    QProcess process;
    process.start(QStringLiteral("dbus-send"),
                  QStringList{QStringLiteral("--bus=") + address, QStringLiteral("--print-reply")} + arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

void AccessibilityBus::attachTo(RealDisplay &display) const
{
    display.useSessionBus(m_address);
}

QProcessEnvironment AccessibilityBus::readerEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    // The reader finds the accessibility bus through the session, not
    // through a property of an X server.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    return environment;
}

QJsonDocument AccessibilityBus::read(const QStringList &arguments, int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(readerEnvironment());
    process.start(Python, QStringList{Reader} + arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    const QByteArray output = process.readAllStandardOutput();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(output, &parseError);
    m_readError = QString::fromUtf8(process.readAllStandardError());
    if (parseError.error != QJsonParseError::NoError)
        m_readError += QStringLiteral(" / output: ") + QString::fromUtf8(output.left(2000));
    return parseError.error == QJsonParseError::NoError ? document : QJsonDocument();
}

QString AccessibilityBus::error() const
{
    return m_error.isEmpty() ? m_readError : m_error;
}

AccessibilityBus::Listener::Listener(const AccessibilityBus &bus, const QStringList &arguments)
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProcessEnvironment(bus.readerEnvironment());
    m_process->start(Python, QStringList{Reader} + arguments);
    m_ready = m_process->waitForStarted(10000) && RealDisplay::waitUntil([this] {
                  m_pending += m_process->readAllStandardOutput();
                  return m_pending.startsWith("ready\n");
              });
    if (m_ready)
        m_pending.remove(0, 6);
}

AccessibilityBus::Listener::~Listener()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }
}

QList<QJsonDocument> AccessibilityBus::Listener::lines()
{
    m_pending += m_process->readAllStandardOutput();
    qsizetype end = m_pending.indexOf('\n');
    while (end >= 0) {
        m_lines << QJsonDocument::fromJson(m_pending.left(end));
        m_pending.remove(0, end + 1);
        end = m_pending.indexOf('\n');
    }
    return m_lines;
}

QString AccessibilityBus::Listener::errors()
{
    return QString::fromUtf8(m_process->readAllStandardError());
}
