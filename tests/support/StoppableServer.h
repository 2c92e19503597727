#pragma once

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL server of one test's own (scripts/pg-test-server.sh in a
// folder of its own, never the suite's shared one), which the test can stop
// as a stalled machine would: SIGSTOP to the postmaster and every process it
// started, SIGCONT to let them go on. The server is let go on and stopped
// when the object ends.
class StoppableServer {
public:
    StoppableServer();
    ~StoppableServer();
    StoppableServer(const StoppableServer &) = delete;
    StoppableServer &operator=(const StoppableServer &) = delete;

    // Whether the server runs; error() says why not.
    bool isRunning() const { return !m_location.isEmpty(); }
    QString error() const { return m_error; }
    // Its maintenance database's location.
    QString location() const { return m_location; }
    // A location of a new, empty database on it.
    QString newDatabase(const QString &name) const;

    // SIGSTOP, then SIGCONT, to the postmaster and all its children (those
    // started after stop() are stopped too, by the next stop()).
    void stop();
    void resume();

private:
    void signalAll(int signal);

    QTemporaryDir m_folder;
    QString m_serverFolder;
    QString m_location;
    QString m_error;
    bool m_stopped = false;
};
