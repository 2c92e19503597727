// The manager and the viewer work on one file from two processes at once,
// each through the programs' own code: the manager's record creation,
// moves, renames and deletions, the viewer's memo window saving with "更新".
// Each worker logs the writes that were acknowledged; afterwards every
// acknowledged write must be there, and no row may be lost or doubled.
#include "common/core/DirectoryStore.h"
#include "manager/logic/GroupDeletion.h"
#include "manager/logic/ItemMoves.h"
#include "manager/logic/ItemRename.h"
#include "common/core/Keys.h"
#include "manager/logic/NewRecords.h"
#include "common/core/Program.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/StoreTestAccess.h"
#include "viewer/windows/frmMemo.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <cstdio>

using namespace vorla;
using namespace phone;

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
    void write(const QString &line) { file.write((line + u'\n').toUtf8()); }
    QFile file;
};

// What the manager's acknowledged writes leave: its groups and members.
struct ManagerState {
    QHash<int, int> groupParent;
    struct Member {
        int parentId;
        QString name;
    };
    QHash<int, Member> members;

    // Replays one line of the manager's log.
    void apply(const QString &line)
    {
        const QStringList parts = line.split(u' ');
        const int id = parts.value(1).toInt();
        const QString &kind = parts.at(0);
        if (kind == QStringLiteral("group")) {
            groupParent.insert(id, parts.value(2).toInt());
        } else if (kind == QStringLiteral("add")) {
            members.insert(id, Member{parts.value(2).toInt(), parts.value(3)});
        } else if (kind == QStringLiteral("rename")) {
            members[id].name = parts.value(2);
        } else if (kind == QStringLiteral("move")) {
            members[id].parentId = parts.value(2).toInt();
        } else if (kind == QStringLiteral("delete")) {
            members.remove(id);
        } else if (kind == QStringLiteral("delgroup")) {
            QSet<int> gone{id};
            for (bool grew = true; grew;) {
                grew = false;
                for (auto it = groupParent.cbegin(); it != groupParent.cend(); ++it)
                    if (gone.contains(it.value()) && !gone.contains(it.key())) {
                        gone.insert(it.key());
                        grew = true;
                    }
            }
            for (const int group : gone)
                groupParent.remove(group);
            for (auto it = members.begin(); it != members.end();)
                it = gone.contains(it->parentId) ? members.erase(it) : std::next(it);
        }
    }
};

// The manager's side, through the manager's own functions.
int runManager(const QString &database, const QString &logPath)
{
    program().databasePath = database;
    RecordingMessageService messages;
    Log log(logPath);
    ManagerState state;
    QRandomGenerator random(1);
    int serial = 0;
    const auto anyGroup = [&]() {
        const QList<int> groups = state.groupParent.keys();
        const int pick = int(random.bounded(groups.size() + 1));
        return pick == groups.size() ? keys::RootGroupID : groups.at(pick);
    };
    const auto acknowledge = [&](const QString &line) {
        log.write(line);
        state.apply(line);
    };
    const QDeadlineTimer deadline(WorkerSeconds * 1000);
    for (int operation = 0; operation < ManagerOperations && !deadline.hasExpired(); ++operation) {
        const qsizetype refusedBefore = messages.count();
        try {
            const int choice = int(random.bounded(20));
            const QList<int> own = state.members.keys();
            if (choice < 3) {
                const int parent = anyGroup();
                QString name = QStringLiteral("g%1").arg(++serial);
                DirectoryStore store(database);
                if (const int id = CreateNewGroup(store, name, parent))
                    acknowledge(QStringLiteral("group %1 %2").arg(id).arg(parent));
            } else if (choice < 10 || own.isEmpty()) {
                const int parent = anyGroup();
                QString name = QStringLiteral("m%1").arg(++serial);
                DirectoryStore store(database);
                if (const int id = CreateNewMember(store, name, QStringLiteral("tel"), parent))
                    acknowledge(QStringLiteral("add %1 %2 %3").arg(id).arg(parent).arg(name));
            } else if (choice < 14) {
                const int id = own.at(int(random.bounded(own.size())));
                const QString name = QStringLiteral("r%1").arg(++serial);
                DirectoryStore store(database);
                if (RenameItem(store, name, keys::memberKey(id)) == RenameResult::Renamed)
                    acknowledge(QStringLiteral("rename %1 %2").arg(id).arg(name));
            } else if (choice < 17) {
                const int id = own.at(int(random.bounded(own.size())));
                const int target = anyGroup();
                DirectoryStore store(database);
                MoveItem(store, keys::memberKey(id), keys::groupKey(target));
                acknowledge(QStringLiteral("move %1 %2").arg(id).arg(target));
            } else if (choice < 19) {
                const int id = own.at(int(random.bounded(own.size())));
                DirectoryStore store(database);
                if (deleteMemberRecord(store, id))
                    acknowledge(QStringLiteral("delete %1").arg(id));
            } else if (!state.groupParent.isEmpty()) {
                const QList<int> groups = state.groupParent.keys();
                const int id = groups.at(int(random.bounded(groups.size())));
                DirectoryStore store(database);
                if (deleteGroupWithContents(store, id))
                    acknowledge(QStringLiteral("delgroup %1").arg(id));
            }
        } catch (const DatabaseError &) {
            log.write(QStringLiteral("refused"));
            continue;
        }
        if (messages.count() != refusedBefore)
            log.write(QStringLiteral("refused"));
    }
    return 0;
}

// The viewer's side: the memo window rewrites the seeded members' memos.
int runViewer(const QString &database, const QString &logPath)
{
    program().databasePath = database;
    RecordingMessageService messages;
    Log log(logPath);
    QRandomGenerator random(2);
    int serial = 0;
    frmMemo memo;
    const QDeadlineTimer deadline(WorkerSeconds * 1000);
    for (int operation = 0; operation < ViewerOperations && !deadline.hasExpired(); ++operation) {
        const int id = 1 + int(random.bounded(SeedMembers));
        if (memo.SetMember(id).isEmpty()) {
            log.write(QStringLiteral("refused"));
            continue;
        }
        memo.txtMemo->setPlainText(QStringLiteral("memo %1\n二行目").arg(++serial));
        const qsizetype before = messages.count();
        memo.cmdForm[0]->click();
        log.write(messages.count() == before ? QStringLiteral("memo %1 %2").arg(id).arg(serial)
                                             : QStringLiteral("refused"));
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
        manager.setProcessChannelMode(QProcess::ForwardedChannels);
        viewer.setProcessChannelMode(QProcess::ForwardedChannels);
        const QString self = QCoreApplication::applicationFilePath();
        manager.start(self,
                      {QStringLiteral("--worker"), QStringLiteral("manager"), directory.databasePath(), managerLog});
        viewer.start(self, {QStringLiteral("--worker"), QStringLiteral("viewer"), directory.databasePath(), viewerLog});
        QVERIFY(manager.waitForFinished((WorkerSeconds + 60) * 1000));
        QVERIFY(viewer.waitForFinished((WorkerSeconds + 60) * 1000));
        QCOMPARE(manager.exitCode(), 0);
        QCOMPARE(viewer.exitCode(), 0);

        ManagerState expected;
        int managerWrites = 0;
        int refused = 0;
        for (const QString &line : linesOf(managerLog)) {
            if (line == QStringLiteral("refused")) {
                ++refused;
                continue;
            }
            ++managerWrites;
            expected.apply(line);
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
        if (!directory.isServer()) {
            QSqlQuery &integrity = StoreTestAccess::run(store, QStringLiteral("PRAGMA integrity_check"));
            QVERIFY(integrity.next());
            QCOMPARE(integrity.value(0).toString(), QStringLiteral("ok"));
            integrity.finish();
        }
        // Exactly the manager's acknowledged rows, as last written, and the seeds.
        QHash<int, int> seen;
        store.forEachMember([&](const MemberRecord &member) {
            ++seen[member.id];
            if (member.id <= SeedMembers) {
                QCOMPARE(member.parentId, 0);
                if (lastMemo.contains(member.id))
                    QCOMPARE(member.memoText(), QStringLiteral("memo %1\r\n二行目").arg(lastMemo.value(member.id)));
                return;
            }
            QVERIFY2(expected.members.contains(member.id), qPrintable(QString::number(member.id)));
            QCOMPARE(member.parentId, expected.members.value(member.id).parentId);
            QCOMPARE(member.name, expected.members.value(member.id).name);
        });
        for (auto it = expected.members.cbegin(); it != expected.members.cend(); ++it)
            QCOMPARE(seen.value(it.key()), 1);
        for (int id = 1; id <= SeedMembers; ++id)
            QCOMPARE(seen.value(id), 1);
        int groupRows = 0;
        store.forEachGroup([&](const GroupRecord &group) {
            QVERIFY(expected.groupParent.contains(group.id));
            QCOMPARE(group.parentId, expected.groupParent.value(group.id));
            ++groupRows;
        });
        QCOMPARE(groupRows, int(expected.groupParent.size()));
        std::printf("two programs: %d manager writes, %d memo writes acknowledged, %d refused by locks, 0 lost\n",
                    managerWrites, memoWrites, refused);
        QVERIFY(managerWrites > 0);
        QVERIFY(memoWrites > 0);
    }
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--worker") == 0) {
        const QString database = QString::fromLocal8Bit(argv[3]);
        const QString log = QString::fromLocal8Bit(argv[4]);
        return qstrcmp(argv[2], "manager") == 0 ? runManager(database, log) : runViewer(database, log);
    }
    TwoProgramsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_two_programs.moc"
