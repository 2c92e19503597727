#pragma once

#include "tests/support/TestDirectory.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

#include <memory>

// A temporary folder holding the demo directory made by the kobaru command
// ("demo.mdb") and a "Phone.ini" naming it, as scripts/demo.sh writes them:
// the folder a journey starts the programs in. The database is read back
// after the journey, with every value bound. On the server backend the demo
// is copied into a database of its own on the suite's server, and
// "Phone.ini" names that location.
class JourneyFolder {
public:
    explicit JourneyFolder(TestBackend backend = TestBackend::File);
    // The demo copied into an empty database the journey made itself (on a
    // server of its own), which "Phone.ini" names.
    explicit JourneyFolder(const QString &serverDatabase);

    bool isReady() const { return m_ready; }
    QString path() const { return m_folder.path(); }
    QString databasePath() const;

    // One value of the first row; invalid when there is none.
    QVariant value(const QString &sql, const QVariantList &values = {}) const;
    int count(const QString &sql, const QVariantList &values = {}) const;
    // Runs a statement on the file (fixtures beyond the demo).
    void execute(const QString &sql, const QVariantList &values = {}) const;

    // The demo's rows by name.
    int groupId(const QString &name) const;
    int memberId(const QString &name) const;
    int groupParent(int id) const;
    int memberParent(int id) const;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<TestServerDatabase> m_server;
    QString m_serverDatabase;
    bool m_ready = false;
};
