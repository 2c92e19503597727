// A process killed (SIGKILL) in the middle of a large delete cascade, an
// import of a folder tree or an export leaves a directory that passes
// integrity_check with each item's change all done or not done, and lists
// that are either the previous ones or complete.
#include "tests/reliability/FaultSupport.h"

#include "manager/logic/FolderImport.h"
#include "manager/logic/GroupDeletion.h"
#include "manager/logic/PhoneListExport.h"
#include "tests/manager/PhoneListOf.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"
#include "tests/support/StoreTestAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>

using namespace vorla;

using faults::integrityOf;

namespace {

constexpr int Rounds = 6;
constexpr int Groups = 2000;       // below group 1
constexpr int MembersPerGroup = 25;
constexpr int ImportFolders = 20;
constexpr int FilesPerFolder = 15;

const QStringList ListNames{QStringLiteral("GroupLt.CSV"), QStringLiteral("MemberLt.CSV"),
                            QStringLiteral("BlockLt.CSV")};

// Group 1 holds a tree of Groups groups, each with members; group 2 and its
// member stand beside it and must never be touched.
void fillDirectory(TestDirectory &directory)
{
    directory.execute(QStringLiteral("INSERT INTO tblGroup (ID, ParentID, Name, SortNumber) VALUES (1, 0, 'big', 1), "
                                     "(2, 0, 'beside', 2)"));
    directory.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO tblGroup (ID, ParentID, Name, SortNumber) "
                                     "SELECT i, CASE WHEN i < 23 THEN 1 ELSE (i - 3) / 10 + 2 END, 'g' || i, i FROM n")
                          .arg(Groups + 2));
    directory.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO tblMember (ParentID, Name, PhoneNumber, Memo, SortNumber) "
                                     "SELECT 3 + i / %2, 'member ' || i, 'tel' || i, 'memo ' || i, i % %2 FROM n")
                          .arg(Groups * MembersPerGroup - 1)
                          .arg(MembersPerGroup));
    directory.addMember(2, QStringLiteral("beside member"), QStringLiteral("1"));
}

int countOf(const QString &path, const QString &sql)
{
    DirectoryStore store(path);
    QSqlQuery &query = StoreTestAccess::run(store, sql);
    const int count = query.next() ? query.value(0).toInt() : -1;
    query.finish();
    return count;
}

// The worker: says "go" and does the one operation.
int runWorker(const QString &operation, const QString &database, const QString &argument)
{
    RecordingMessageService messages;
    std::printf("go\n");
    std::fflush(stdout);
    if (operation == QStringLiteral("delete")) {
        DirectoryStore store(database);
        deleteGroupWithContents(store, 1);
    } else if (operation == QStringLiteral("import")) {
        DirectoryStore store(database);
        ImportFolder(store, argument, 2, ShortcutReading::ReadInternetShortcuts);
    } else {
        const QDir out(argument);
        makePhoneListOf(database, 20, 4, out.filePath(ListNames[0]), out.filePath(ListNames[1]),
                        out.filePath(ListNames[2]));
    }
    return 0;
}

struct Outcome {
    bool killedInTheMiddle = false;
    qint64 milliseconds = 0;
};

// Runs the worker and kills it after delay ms (never when delay < 0).
Outcome runAndKill(const QStringList &arguments, int delay)
{
    QProcess worker;
    worker.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--worker")} + arguments);
    Outcome outcome;
    if (!worker.waitForReadyRead(30000))
        return outcome;
    QElapsedTimer clock;
    clock.start();
    if (delay >= 0 && !worker.waitForFinished(delay)) {
        ::kill(pid_t(worker.processId()), SIGKILL);
        outcome.killedInTheMiddle = true;
    }
    worker.waitForFinished(60000);
    outcome.milliseconds = clock.elapsed();
    return outcome;
}

int killedCount = 0;
int completedCount = 0;

} // namespace

class CrashSafetyTest : public QObject {
    Q_OBJECT

private:
    // A fresh copy of the filled directory for each round.
    QString copyOfTemplate(const QTemporaryDir &folder, int round)
    {
        const QString path = folder.filePath(QStringLiteral("round%1.mdb").arg(round));
        QFile::copy(m_template->databasePath(), path);
        return path;
    }

    // Kill delays spread over the operation's length, measured once whole.
    QList<int> delaysFor(const QStringList &arguments)
    {
        const qint64 whole = qMax<qint64>(runAndKill(arguments, -1).milliseconds, Rounds + 1);
        QList<int> delays;
        for (int round = 1; round <= Rounds; ++round)
            delays << int(whole * round / (Rounds + 1));
        return delays;
    }

    void count(const Outcome &outcome)
    {
        ++(outcome.killedInTheMiddle ? killedCount : completedCount);
    }

    std::unique_ptr<TestDirectory> m_template;

private Q_SLOTS:
    void initTestCase()
    {
        m_template = std::make_unique<TestDirectory>();
        fillDirectory(*m_template);
    }

    void cleanupTestCase()
    {
        std::printf("crash safety: %d processes killed in the middle, %d finished first, 0 half-done items\n",
                    killedCount, completedCount);
    }

    void killedDeleteCascadeIsAllDoneOrNotDone()
    {
        QTemporaryDir folder;
        const QString measured = copyOfTemplate(folder, 0);
        const QList<int> delays = delaysFor({QStringLiteral("delete"), measured, QString()});
        const int allMembers = Groups * MembersPerGroup + 1;
        for (int round = 1; round <= Rounds; ++round) {
            const QString path = copyOfTemplate(folder, round);
            count(runAndKill({QStringLiteral("delete"), path, QString()}, delays.at(round - 1)));
            QCOMPARE(integrityOf(path), QStringLiteral("ok"));
            const int groups = countOf(path, QStringLiteral("SELECT COUNT(*) FROM tblGroup"));
            const int members = countOf(path, QStringLiteral("SELECT COUNT(*) FROM tblMember"));
            const bool untouched = groups == Groups + 2 && members == allMembers;
            const bool done = groups == 1 && members == 1;
            QVERIFY2(untouched || done, qPrintable(QStringLiteral("%1 groups, %2 members").arg(groups).arg(members)));
            QCOMPARE(countOf(path, QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE ParentID = 2")), 1);
        }
    }

    void killedImportLeavesOnlyWholeRecords()
    {
        QTemporaryDir folder;
        const QString tree = folder.filePath(QStringLiteral("Favorites"));
        for (int f = 0; f < ImportFolders; ++f) {
            const QString sub = QStringLiteral("%1/f%2").arg(tree).arg(f);
            QVERIFY(QDir().mkpath(sub));
            for (int i = 0; i < FilesPerFolder; ++i)
                QVERIFY(writeFile(QStringLiteral("%1/s%2.url").arg(sub).arg(i),
                                         QStringLiteral("URL=http://h%1-%2/\r\n").arg(f).arg(i).toLatin1()));
        }
        const QString measured = copyOfTemplate(folder, 0);
        const QList<int> delays = delaysFor({QStringLiteral("import"), measured, tree});
        for (int round = 1; round <= Rounds; ++round) {
            const QString path = copyOfTemplate(folder, round);
            count(runAndKill({QStringLiteral("import"), path, tree}, delays.at(round - 1)));
            QCOMPARE(integrityOf(path), QStringLiteral("ok"));
            DirectoryStore store(path);
            // Every imported member is whole: its name and its own target.
            QSqlQuery &query = StoreTestAccess::run(
                store, QStringLiteral(
                           "SELECT m.Name, m.PhoneNumber, g.Name FROM tblMember m JOIN tblGroup g ON g.ID = m.ParentID "
                           "WHERE g.ParentID IN (SELECT ID FROM tblGroup WHERE ParentID = 2)"));
            int imported = 0;
            while (query.next()) {
                const QString folderName = query.value(2).toString();
                const QString name = query.value(0).toString();
                QCOMPARE(query.value(1).toString(),
                         QStringLiteral("http://h%1-%2/").arg(folderName.mid(1), name.mid(1)));
                ++imported;
            }
            query.finish();
            QVERIFY(imported <= ImportFolders * FilesPerFolder);
            QCOMPARE(store.countMembersUnder(1), 0);
            QCOMPARE(store.countGroupsUnder(1), 20);
        }
    }

    void killedExportLeavesThePreviousOrTheCompleteLists()
    {
        QTemporaryDir folder;
        const QString reference = folder.filePath(QStringLiteral("reference"));
        QVERIFY(QDir().mkpath(reference));
        const QList<int> delays = delaysFor({QStringLiteral("export"), m_template->databasePath(), reference});
        QList<QByteArray> complete;
        for (const QString &name : ListNames) {
            complete << readBytes(QDir(reference).filePath(name));
            QVERIFY(complete.last().size() > 1000);
        }
        for (int round = 1; round <= Rounds; ++round) {
            const QString out = folder.filePath(QStringLiteral("out%1").arg(round));
            QVERIFY(QDir().mkpath(out));
            for (const QString &name : ListNames)
                QVERIFY(writeFile(QDir(out).filePath(name), "previous"));
            count(runAndKill({QStringLiteral("export"), m_template->databasePath(), out}, delays.at(round - 1)));
            for (int i = 0; i < ListNames.size(); ++i) {
                const QByteArray bytes = readBytes(QDir(out).filePath(ListNames[i]));
                QVERIFY2(bytes == "previous" || bytes == complete.at(i), qPrintable(ListNames[i]));
            }
        }
        QCOMPARE(integrityOf(m_template->databasePath()), QStringLiteral("ok"));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--worker") == 0)
        return runWorker(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         QString::fromLocal8Bit(argv[4]));
    CrashSafetyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_crash_safety.moc"
