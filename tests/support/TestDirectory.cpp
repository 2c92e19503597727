#include "tests/support/TestDirectory.h"

#include "common/core/DirectoryStore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>

TestDirectory::TestDirectory() : m_databasePath(m_folder.filePath(QStringLiteral("directory.mdb")))
{
    DirectoryStore::createEmpty(m_databasePath);
}

QString TestDirectory::filePath(const QString &name) const
{
    return m_folder.filePath(name);
}

int TestDirectory::addGroup(int parentId, const QString &name, int sortNumber)
{
    GroupRecord group;
    group.parentId = parentId;
    group.name = name;
    group.sortNumber = sortNumber;
    return addGroup(group);
}

int TestDirectory::addMember(int parentId, const QString &name, const QString &phoneNumber, int sortNumber)
{
    MemberRecord member;
    member.parentId = parentId;
    member.name = name;
    member.phoneNumber = phoneNumber;
    member.memo = QString();
    member.sortNumber = sortNumber;
    return addMember(member);
}

int TestDirectory::addGroup(const GroupRecord &group)
{
    DirectoryStore store(m_databasePath);
    return store.addGroup(group);
}

int TestDirectory::addMember(const MemberRecord &member)
{
    DirectoryStore store(m_databasePath);
    return store.addMember(member);
}

namespace {

template <typename Work>
auto withRawConnection(const QString &path, Work work)
{
    const QString name = QStringLiteral("test-raw");
    struct Cleanup {
        QString name;
        ~Cleanup() { QSqlDatabase::removeDatabase(name); }
    } cleanup{name};
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    database.setDatabaseName(path);
    if (!database.open())
        throw std::runtime_error(database.lastError().text().toStdString());
    auto result = work(database);
    database.close();
    database = QSqlDatabase();
    return result;
}

} // namespace

void TestDirectory::execute(const QString &sql) const
{
    withRawConnection(m_databasePath, [&](QSqlDatabase &database) {
        QSqlQuery query(database);
        if (!query.exec(sql))
            throw std::runtime_error(query.lastError().text().toStdString());
        return 0;
    });
}

QVariant TestDirectory::queryValue(const QString &sql) const
{
    return withRawConnection(m_databasePath, [&](QSqlDatabase &database) {
        QSqlQuery query(database);
        if (!query.exec(sql))
            throw std::runtime_error(query.lastError().text().toStdString());
        return query.next() ? query.value(0) : QVariant();
    });
}
