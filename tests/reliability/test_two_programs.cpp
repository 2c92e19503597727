// The manager and the viewer work on one file from two processes at once.
// Each worker logs the writes the store acknowledged; afterwards every
// acknowledged write must be there, and no row may be lost or doubled.
#include "DirectoryStore.h"
#include "TestDirectory.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTextStream>

#include <cstdio>

namespace {

// Each worker stops after its number of operations, or at the time limit on
// a slow or busy machine.
constexpr int WorkerSeconds = 30;
constexpr int ManagerOperations = 3000;
constexpr int ViewerOperations = 600;
constexpr int SeedMembers = 50;

struct Log {
    explicit Log(const QString &path) : file(path)
    {
        file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    }
    void write(const QString &line)
    {
        file.write((line + u'\n').toUtf8());
    }
    QFile file;
};

// The manager's side: creates, renames, moves and deletes members and groups.
int runManager(const QString &database, const QString &logPath)
{
    Log log(logPath);
    QRandomGenerator random(1);
    QList<int> groups{0};
    QList<int> ownMembers;
    int serial = 0;
    const QDeadlineTimer deadline(WorkerSeconds * 1000);
    for (int operation = 0; operation < ManagerOperations && !deadline.hasExpired(); ++operation) {
        try {
            DirectoryStore store(database);
            const int choice = int(random.bounded(10));
            if (choice < 2) {
                GroupRecord group;
                group.parentId = groups.at(int(random.bounded(groups.size())));
                group.name = QStringLiteral("g%1").arg(++serial);
                const int id = store.addGroup(group);
                groups.append(id);
                log.write(QStringLiteral("group %1").arg(id));
            } else if (choice < 6 || ownMembers.isEmpty()) {
                MemberRecord member;
                member.parentId = groups.at(int(random.bounded(groups.size())));
                member.name = QStringLiteral("m%1").arg(++serial);
                member.memo = QString();
                const int id = store.addMember(member);
                ownMembers.append(id);
                log.write(QStringLiteral("add %1 %2").arg(id).arg(member.name));
            } else if (choice < 8) {
                const int id = ownMembers.at(int(random.bounded(ownMembers.size())));
                const QString name = QStringLiteral("r%1").arg(++serial);
                if (store.setName(RowKind::Member, id, name))
                    log.write(QStringLiteral("rename %1 %2").arg(id).arg(name));
            } else if (choice < 9) {
                const int id = ownMembers.at(int(random.bounded(ownMembers.size())));
                store.setParentId(RowKind::Member, id, groups.at(int(random.bounded(groups.size()))));
                log.write(QStringLiteral("move %1").arg(id));
            } else {
                const int id = ownMembers.takeAt(int(random.bounded(ownMembers.size())));
                DirectoryStore::Transaction transaction(store);
                store.deleteMember(id);
                transaction.commit();
                log.write(QStringLiteral("delete %1").arg(id));
            }
        } catch (const DatabaseError &) {
            log.write(QStringLiteral("refused"));
        }
    }
    return 0;
}

// The viewer's side: rewrites the memos of the seeded members.
int runViewer(const QString &database, const QString &logPath)
{
    Log log(logPath);
    QRandomGenerator random(2);
    int serial = 0;
    const QDeadlineTimer deadline(WorkerSeconds * 1000);
    for (int operation = 0; operation < ViewerOperations && !deadline.hasExpired(); ++operation) {
        try {
            DirectoryStore store(database);
            const int id = 1 + int(random.bounded(SeedMembers));
            const QString memo = QStringLiteral("memo %1\r\n二行目").arg(++serial);
            if (store.setMemo(id, memo, QDateTime::currentDateTime()))
                log.write(QStringLiteral("memo %1 %2").arg(id).arg(serial));
            // The viewer reads as much as it writes.
            store.membersUnder(0);
        } catch (const DatabaseError &) {
            log.write(QStringLiteral("refused"));
        }
    }
    return 0;
}

QStringList linesOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TwoProgramsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void acknowledgedWritesOfBothProgramsAreAllThere()
    {
        TestDirectory directory;
        for (int i = 0; i < SeedMembers; ++i)
            directory.addMember(0, QStringLiteral("seed%1").arg(i));

        const QString managerLog = directory.filePath(QStringLiteral("manager.log"));
        const QString viewerLog = directory.filePath(QStringLiteral("viewer.log"));
        QProcess manager;
        QProcess viewer;
        const QString self = QCoreApplication::applicationFilePath();
        manager.start(self, {QStringLiteral("--worker"), QStringLiteral("manager"), directory.databasePath(), managerLog});
        viewer.start(self, {QStringLiteral("--worker"), QStringLiteral("viewer"), directory.databasePath(), viewerLog});
        QVERIFY(manager.waitForFinished((WorkerSeconds + 60) * 1000));
        QVERIFY(viewer.waitForFinished((WorkerSeconds + 60) * 1000));
        QCOMPARE(manager.exitCode(), 0);
        QCOMPARE(viewer.exitCode(), 0);

        // What the manager's acknowledged writes say must be there.
        QHash<int, QString> expectedNames;
        QSet<int> deleted;
        QSet<int> groups;
        int managerWrites = 0;
        int refused = 0;
        for (const QString &line : linesOf(managerLog)) {
            const QStringList parts = line.split(u' ');
            if (parts[0] == QStringLiteral("refused")) {
                ++refused;
                continue;
            }
            ++managerWrites;
            const int id = parts.value(1).toInt();
            if (parts[0] == QStringLiteral("add") || parts[0] == QStringLiteral("rename"))
                expectedNames[id] = parts[2];
            else if (parts[0] == QStringLiteral("delete"))
                deleted.insert(id);
            else if (parts[0] == QStringLiteral("group"))
                groups.insert(id);
        }
        QHash<int, int> lastMemo;
        int memoWrites = 0;
        for (const QString &line : linesOf(viewerLog)) {
            const QStringList parts = line.split(u' ');
            if (parts[0] == QStringLiteral("refused")) {
                ++refused;
                continue;
            }
            ++memoWrites;
            lastMemo[parts[1].toInt()] = parts[2].toInt();
        }

        DirectoryStore store(directory.databasePath());
        QSqlQuery &integrity = store.run(QStringLiteral("PRAGMA integrity_check"));
        QVERIFY(integrity.next());
        QCOMPARE(integrity.value(0).toString(), QStringLiteral("ok"));
        integrity.finish();
        QHash<int, int> seen;
        store.forEachMember([&](const MemberRecord &member) {
            ++seen[member.id];
            if (expectedNames.contains(member.id))
                QCOMPARE(member.name, expectedNames.value(member.id));
            if (lastMemo.contains(member.id))
                QCOMPARE(member.memoText(), QStringLiteral("memo %1\r\n二行目").arg(lastMemo.value(member.id)));
        });
        for (auto it = expectedNames.cbegin(); it != expectedNames.cend(); ++it)
            QCOMPARE(seen.value(it.key()), deleted.contains(it.key()) ? 0 : 1);
        for (int id = 1; id <= SeedMembers; ++id)
            QCOMPARE(seen.value(id), 1);
        int groupRows = 0;
        store.forEachGroup([&](const GroupRecord &group) {
            QVERIFY(groups.contains(group.id));
            ++groupRows;
        });
        QCOMPARE(groupRows, int(groups.size()));
        std::printf("two programs: %d manager writes, %d memo writes acknowledged, %d refused by locks, 0 lost\n",
                    managerWrites, memoWrites, refused);
        QVERIFY(managerWrites > 0);
        QVERIFY(memoWrites > 0);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--worker") == 0) {
        const QString database = QString::fromLocal8Bit(argv[3]);
        const QString log = QString::fromLocal8Bit(argv[4]);
        return qstrcmp(argv[2], "manager") == 0 ? runManager(database, log) : runViewer(database, log);
    }
    TwoProgramsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_two_programs.moc"
