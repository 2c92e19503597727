#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// Where a directory is: the path of a database file, or a PostgreSQL server
// named by a connection URI in libpq's form ("postgresql://user@host/dbname",
// "postgresql:///dbname?host=/socket/folder"). Both are accepted wherever a
// path is: "Phone.ini", the manager's command line, the choosers and the
// kobaru command.

// Whether the location names a server rather than a file.
bool isServerLocation(const QString &location);

// Whether a directory can be looked for there: a file of that name exists,
// or the location names a server (which is asked only when it is opened).
bool locationExists(const QString &location);

// A password written into a server location ("user:secret@" or
// "password="); such a location is refused before connecting, since
// "Phone.ini" lies in a shared folder. Passwords come from libpq's own
// places instead: the password file, PGPASSWORD, peer or GSS.
bool locationHasPassword(const QString &location);

// The location as captions and labels show it: as written, less a password.
QString shownLocation(const QString &location);

// A server location read by libpq: the parts QPSQL takes on their own and
// every other connection keyword (sslmode, options, ...) as libpq reads it.
struct ServerLocation {
    QString host;
    int port = -1;
    QString databaseName;
    QString user;
    QList<QPair<QString, QString>> options;
    bool hasPassword = false;
};

// Reads a server location; nullopt, with libpq's reason, when it cannot.
std::optional<ServerLocation> parseServerLocation(const QString &location, QString *error = nullptr);

// A URI naming the same server and login as location but another database
// (the tools and the tests reach a server's other databases this way).
QString serverLocationWithDatabase(const QString &location, const QString &databaseName);
