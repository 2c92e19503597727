#pragma once

#include <QString>

// An empty database of its own on the bench's server (a location naming the
// server and a database the login may connect to), dropped at the end with
// every connection into it.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const QString &server);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    QString location() const { return m_location; }

private:
    QString m_server;
    QString m_name;
    QString m_location;
};
