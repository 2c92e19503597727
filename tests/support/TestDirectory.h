#pragma once

#include "common/core/Records.h"

#include <QString>
#include <QTemporaryDir>

// Where a test's directories are: a file, or a database of its own on the
// suite's PostgreSQL server (KOBARU_TEST_PG names it, a location of its
// maintenance database; scripts/test.sh starts one). A test program runs
// its cases on the server when KOBARU_TEST_BACKEND is "server"; ctest
// registers such programs twice ("..._server"). Such a run without a server
// ends at once with SkippedWithoutServer, which ctest counts as skipped.
constexpr int SkippedWithoutServer = 77;
enum class TestBackend { File, Server };

TestBackend testBackend();
// The suite's server, or empty when none runs.
QString testServerLocation();
// For a case that tests what only a file has (its journal, its bytes).
#define KOBARU_FILE_ONLY()                                                                                             \
    do {                                                                                                               \
        if (testBackend() == TestBackend::Server)                                                                      \
            QSKIP("a file's own behaviour");                                                                           \
    } while (false)

// SQL run straight on a location, file or server, past the store.
void executeOn(const QString &location, const QString &sql);
QVariant queryValueOn(const QString &location, const QString &sql);

// A login role of its own on the suite's server (roles belong to the whole
// server: the name holds the test program's process ID), which may log in
// without a password as the suite's server admits every login.
QString makeTestLogin(const QString &prefix);
// location (a database on the suite's server) with login in place of its
// user.
QString locationAs(const QString &location, const QString &login);

// An empty database of its own on the suite's server (no tables yet),
// dropped at the end; options are CREATE DATABASE's (ENCODING, LC_CTYPE).
class TestServerDatabase {
public:
    explicit TestServerDatabase(const QString &options = QString());
    ~TestServerDatabase();
    TestServerDatabase(const TestServerDatabase &) = delete;
    TestServerDatabase &operator=(const TestServerDatabase &) = delete;

    QString name() const { return m_name; }
    QString location() const { return m_location; }

private:
    QString m_name;
    QString m_location;
};

// A temporary folder holding one fresh directory database for a test: a
// file in the folder, or a fresh database on the server, dropped again at
// the end.
class TestDirectory {
public:
    TestDirectory();
    explicit TestDirectory(TestBackend backend);
    ~TestDirectory();
    TestDirectory(const TestDirectory &) = delete;
    TestDirectory &operator=(const TestDirectory &) = delete;

    bool isServer() const { return m_backend == TestBackend::Server; }

    QString folder() const { return m_folder.path(); }
    QString databasePath() const { return m_databasePath; }
    QString filePath(const QString &name) const;

    // Adds rows and returns their IDs.
    int addGroup(int parentId, const QString &name, int sortNumber = 0);
    int addMember(int parentId, const QString &name, const QString &phoneNumber = QString(), int sortNumber = 0);
    int addGroup(const GroupRecord &group);
    int addMember(const MemberRecord &member);

    // Runs SQL straight on the database (fixtures the store API refuses to make).
    void execute(const QString &sql) const;
    // One value read straight from the database.
    QVariant queryValue(const QString &sql) const;

private:
    TestBackend m_backend;
    QTemporaryDir m_folder;
    QString m_databasePath;
    QString m_serverDatabase;
};
