#pragma once

#include "common/core/Records.h"

#include <QString>
#include <QTemporaryDir>

// A temporary folder holding one fresh directory database for a test.
class TestDirectory {
public:
    TestDirectory();

    QString folder() const { return m_folder.path(); }
    QString databasePath() const { return m_databasePath; }
    QString filePath(const QString &name) const;

    // Adds rows and returns their IDs.
    int addGroup(int parentId, const QString &name, int sortNumber = 0);
    int addMember(int parentId, const QString &name, const QString &phoneNumber = QString(),
                  int sortNumber = 0);
    int addGroup(const GroupRecord &group);
    int addMember(const MemberRecord &member);

    // Runs SQL straight on the file (fixtures the store API refuses to make).
    void execute(const QString &sql) const;
    // One value read straight from the file.
    QVariant queryValue(const QString &sql) const;

private:
    QTemporaryDir m_folder;
    QString m_databasePath;
};
