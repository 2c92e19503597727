#pragma once

#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class RealDisplay;

// A desktop session's accessibility stack of the test's own: a private
// D-Bus session bus (a configuration of ours that activates nothing), and on
// it at-spi2-core's bus launcher, which starts the accessibility bus and its
// registry and says through org.a11y.Status that accessibility is on. The
// programs started on the display it is attached to find it as they find a
// desktop's, and serve AT-SPI because the status says so; no setting of
// theirs is involved. What they serve is read with pyatspi, the library
// screen readers use, run by the system's python3. Everything it started
// ends with it, by process id; the machine's own buses are never touched.
class AccessibilityBus {
public:
    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus &) = delete;
    AccessibilityBus &operator=(const AccessibilityBus &) = delete;

    // False, with the reason in error(), when a part did not start.
    bool isRunning() const { return !m_address.isEmpty(); }
    // Why the bus did not start, else why the last read failed.
    QString error() const;
    QString sessionAddress() const { return m_address; }

    // The programs started on the display from now on join this session.
    void attachTo(RealDisplay &display) const;

    // Runs tests/realdisplay/read_accessible.py with these arguments; its
    // output read as JSON (null when it failed, with the reason in error()).
    QJsonDocument read(const QStringList &arguments, int timeoutMs = 30000) const;

    // A reader that goes on listening (the focus events): started, it says
    // "ready" once it listens; its lines are read as they come.
    class Listener {
    public:
        Listener(const AccessibilityBus &bus, const QStringList &arguments);
        ~Listener();
        bool isListening() const { return m_ready; }
        // The JSON lines it printed so far, the "ready" line left out.
        QList<QJsonDocument> lines();
        QString errors();

    private:
        std::unique_ptr<QProcess> m_process;
        QByteArray m_pending;
        QList<QJsonDocument> m_lines;
        bool m_ready = false;
    };

    QProcessEnvironment readerEnvironment() const;

private:
    void endProcess(std::unique_ptr<QProcess> &process) const;
    QString call(const QString &address, const QStringList &arguments) const;

    QTemporaryDir m_folder;
    QString m_address;
    QString m_error;
    std::unique_ptr<QProcess> m_sessionBus;
    std::unique_ptr<QProcess> m_launcher;
    mutable QString m_readError;
};
