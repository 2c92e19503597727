// What the store does to protect the file: reads that never write to it,
// files in WAL mode used as they are, and the checks that tell a damaged
// file from a busy one.
#include "common/core/DirectoryStore.h"
#include "common/core/StoreBusyWait.h"
#include "common/core/StoreCheckCache.h"
#include "common/core/StoreIndexCheck.h"
#include "tests/support/DamagedDirectory.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"
#include "tests/support/StoreTestAccess.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <thread>

namespace {

struct FileState {
    QByteArray hash;
    QDateTime modified;

    bool operator==(const FileState &) const = default;
};

FileState stateOf(const QString &path)
{
    return {QCryptographicHash::hash(readBytes(path), QCryptographicHash::Sha256),
            QFileInfo(path).fileTime(QFileDevice::FileModificationTime)};
}

// Whether a file written now at path bears a later time than time.
// A raw SQLite connection, as another tool holds the file.
class ToolConnection {
public:
    explicit ToolConnection(const QString &path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &m_handle);
        sqlite3_busy_timeout(m_handle, 2000);
    }
    ~ToolConnection() { sqlite3_close(m_handle); }
    ToolConnection(const ToolConnection &) = delete;
    ToolConnection &operator=(const ToolConnection &) = delete;

    bool execute(const char *sql) { return sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    QString text(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        QString value;
        if (sqlite3_prepare_v2(m_handle, sql, -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3 *m_handle = nullptr;
};

QString journalModeOf(DirectoryStore &store)
{
    QSqlQuery &query = StoreTestAccess::run(store, QStringLiteral("PRAGMA journal_mode"));
    const QString mode = query.next() ? query.value(0).toString().toLower() : QString();
    query.finish();
    return mode;
}

// Every read the programs make of a whole directory.
void readEverything(DirectoryStore &store)
{
    store.groupOutlines();
    for (const GroupRecord &group : store.allGroups()) {
        store.membersUnder(group.id);
        store.forEachContentsRow(group.id, [](ContentsRow &&) {});
    }
    store.membersUnder(0);
    store.searchMembers(QStringLiteral("山"));
    store.forEachMember([](const MemberRecord &) {});
    store.findGroup(1);
    store.findMember(1);
}

void fill(TestDirectory &directory)
{
    const int group = directory.addGroup(0, QStringLiteral("総務部"), 1);
    directory.addMember(group, QStringLiteral("山田"), QStringLiteral("100"), 1);
    directory.addMember(0, QStringLiteral("受付"), QStringLiteral("000"), 1);
}

// Runs change on the file while the index leaves every row out, so that the
// index keeps what it held before: its pages stay sound, its content falls
// behind the table.
void changeBehindIndex(const QString &path, const QString &index, const QString &change)
{
    const auto run = [&path](const QByteArray &sql) {
        sqlite3 *connection = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &connection);
        const int result = sqlite3_exec(connection, sql.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(connection);
        if (result != SQLITE_OK)
            QFAIL(sql.constData());
    };
    const QByteArray name = index.toUtf8();
    const QByteArray table = name.left(name.indexOf('_'));
    const QByteArray definition = "CREATE INDEX " + name + " ON " + table + " (ParentID, SortNumber)";
    const QByteArray writable = "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql='";
    run(writable + definition + " WHERE 0' WHERE name='" + name + "'");
    run(change.toUtf8());
    run(writable + definition + "' WHERE name='" + name + "'");
}
} // namespace

class StoreSafetyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { DirectoryStore::setBusyTimeoutMsForTesting(2000); }

    void readsNeverWriteToTheFile_data()
    {
        QTest::addColumn<QString>("journalMode");
        QTest::addColumn<int>("access");
        QTest::newRow("rollback journal, read access")
            << QStringLiteral("DELETE") << int(DirectoryStore::Access::ReadOnly);
        QTest::newRow("rollback journal, write access")
            << QStringLiteral("DELETE") << int(DirectoryStore::Access::ReadWrite);
        QTest::newRow("WAL, read access") << QStringLiteral("WAL") << int(DirectoryStore::Access::ReadOnly);
        QTest::newRow("WAL, write access") << QStringLiteral("WAL") << int(DirectoryStore::Access::ReadWrite);
    }
    void readsNeverWriteToTheFile()
    {
        QFETCH(QString, journalMode);
        QFETCH(int, access);
        TestDirectory directory;
        fill(directory);
        directory.execute(QStringLiteral("PRAGMA journal_mode=") + journalMode);
        const FileState before = stateOf(directory.databasePath());
        // The file's time would show a write even of the same bytes, once the
        // file system's clock has moved past the time the file bears.
        QTRY_VERIFY(fileClockHasPassed(directory.filePath(QStringLiteral("clock")), before.modified));
        {
            DirectoryStore store(directory.databasePath(), DirectoryStore::Access(access));
            readEverything(store);
            store.quickCheck();
        }
        QCOMPARE(stateOf(directory.databasePath()), before);
        QCOMPARE(DirectoryStore(directory.databasePath()).allGroups().size(), 1);
    }

    void readAccessRefusesWrites()
    {
        TestDirectory directory;
        fill(directory);
        const FileState before = stateOf(directory.databasePath());
        DirectoryStore store(directory.databasePath(), DirectoryStore::Access::ReadOnly);
        QVERIFY(store.isReadOnly());
        bool refused = false;
        try {
            store.addGroup(GroupRecord{});
        } catch (const DatabaseError &error) {
            refused = error.kind() == DatabaseError::Kind::ReadOnly;
        }
        QVERIFY(refused);
        QCOMPARE(stateOf(directory.databasePath()), before);
    }

    void filesTheProgramsCreateKeepTheRollbackJournal()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("new.mdb"));
        DirectoryStore::create(path);
        DirectoryStore store(path);
        store.addGroup(GroupRecord{});
        QCOMPARE(journalModeOf(store), QStringLiteral("delete"));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
    }

    void walFileHeldOpenByAnotherToolIsReadAndWrittenAsWal()
    {
        TestDirectory directory;
        fill(directory);
        ToolConnection tool(directory.databasePath());
        QCOMPARE(tool.text("PRAGMA journal_mode=WAL"), QStringLiteral("wal"));
        QCOMPARE(tool.text("SELECT COUNT(*) FROM tblMember"), QStringLiteral("2"));

        DirectoryStore store(directory.databasePath());
        QCOMPARE(store.allGroups().size(), 1);
        const int added = store.addGroup(GroupRecord{0, 0, QString(), QStringLiteral("新"), {}, {}, 2, 0});
        QVERIFY(store.findGroup(added));
        QCOMPARE(journalModeOf(store), QStringLiteral("wal"));
        QCOMPARE(tool.text("SELECT COUNT(*) FROM tblGroup"), QStringLiteral("2"));
    }

    void writeToAWalFileWaitsForTheOtherToolsTransaction()
    {
        TestDirectory directory;
        fill(directory);
        ToolConnection setup(directory.databasePath());
        QCOMPARE(setup.text("PRAGMA journal_mode=WAL"), QStringLiteral("wal"));

        std::promise<void> locked;
        std::thread holder([path = directory.databasePath(), &locked] {
            ToolConnection tool(path);
            tool.execute("BEGIN IMMEDIATE");
            tool.execute("UPDATE tblGroup SET Name = 'held'");
            locked.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            tool.execute("COMMIT");
        });
        locked.get_future().wait();
        QElapsedTimer clock;
        clock.start();
        bool written = false;
        try {
            DirectoryStore store(directory.databasePath());
            DirectoryStore::Transaction transaction(store);
            store.addGroup(GroupRecord{});
            transaction.commit();
            written = true;
        } catch (const DatabaseError &) {
        }
        holder.join();
        QVERIFY(written);
        QVERIFY(clock.elapsed() >= 300);
        QCOMPARE(setup.text("SELECT COUNT(*) FROM tblGroup"), QStringLiteral("2"));
        QCOMPARE(setup.text("SELECT Name FROM tblGroup ORDER BY ID"), QStringLiteral("held"));
    }

    // The store's own busy wait (StoreBusyWait.h) waits out another tool's
    // exclusive lock on a rollback-journal file and then reads.
    void readWaitsOutAnotherToolsExclusiveLock()
    {
        TestDirectory directory;
        fill(directory);
        std::promise<void> locked;
        std::thread holder([path = directory.databasePath(), &locked] {
            ToolConnection tool(path);
            tool.execute("BEGIN EXCLUSIVE");
            tool.execute("UPDATE tblGroup SET Name = 'held'");
            locked.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            tool.execute("COMMIT");
        });
        locked.get_future().wait();
        QElapsedTimer clock;
        clock.start();
        QString name;
        try {
            DirectoryStore store(directory.databasePath(), DirectoryStore::Access::ReadOnly);
            name = store.allGroups().value(0).name;
        } catch (const DatabaseError &) {
        }
        holder.join();
        QCOMPARE(name, QStringLiteral("held"));
        QVERIFY(clock.elapsed() >= 300);
    }

    void readAfterAWriterDiedSeesWhatWasLastCommitted()
    {
        TestDirectory directory;
        fill(directory);
        for (int i = 0; i < 300; ++i)
            directory.addMember(0, QStringLiteral("m%1").arg(i), QString(300, QLatin1Char('9')));
        const QString path = directory.databasePath();
        // A writer that dies in the middle of its transaction, with changed
        // pages already in the file and the journal left behind.
        const pid_t child = fork();
        if (child == 0) {
            sqlite3 *handle = nullptr;
            sqlite3_open(QFile::encodeName(path).constData(), &handle);
            sqlite3_exec(handle, "PRAGMA cache_size=1; BEGIN; UPDATE tblMember SET Name = 'half', PhoneNumber = ''",
                         nullptr, nullptr, nullptr);
            _exit(0);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(QFileInfo(path + QStringLiteral("-journal")).size() > 0);

        DirectoryStore store(path, DirectoryStore::Access::ReadOnly);
        QCOMPARE(store.searchMembers(QStringLiteral("half")).size(), 0);
        QCOMPARE(store.membersUnder(0).size(), 301);
        store.quickCheck();
    }

    void quickCheckPassesASoundFileAndRefusesADamagedOne()
    {
        TestDirectory sound;
        fill(sound);
        {
            DirectoryStore store(sound.databasePath(), DirectoryStore::Access::ReadOnly);
            store.quickCheck();
            QCOMPARE(store.integrityCheck(), QStringList());
        }

        QTemporaryDir folder;
        const QString damaged = folder.filePath(QStringLiteral("damaged.mdb"));
        writeDamagedDirectory(damaged);
        const FileState before = stateOf(damaged);
        // It opens, and its tree reads: only the check tells.
        DirectoryStore store(damaged, DirectoryStore::Access::ReadOnly);
        QVERIFY(!store.groupOutlines().isEmpty());
        bool refused = false;
        try {
            store.quickCheck();
        } catch (const DatabaseError &error) {
            refused = error.kind() == DatabaseError::Kind::Damaged && error.isDamaged()
                      && error.detail().contains(damaged);
        }
        QVERIFY(refused);
        QVERIFY(!store.integrityCheck().isEmpty());
        QCOMPARE(stateOf(damaged), before);
    }

    void onlyTheFullCheckFindsAnIndexThatDisagreesWithItsTable()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("mismatch.mdb"));
        writeIndexMismatchDirectory(path);
        const FileState before = stateOf(path);
        DirectoryStore store(path, DirectoryStore::Access::ReadOnly);
        store.quickCheck();
        bool refused = false;
        try {
            store.fullCheck();
        } catch (const DatabaseError &error) {
            refused = error.isDamaged() && error.detail().contains(path)
                      && error.detail().contains(QStringLiteral("tblMember_Parent"));
        }
        QVERIFY(refused);
        QVERIFY(!store.integrityCheck().isEmpty());
        QCOMPARE(stateOf(path), before);
    }

    // The full check's comparison of each index with its table, read in
    // order, finds what SQLite's own lookups find; a sound file passes it
    // without the pragma.
    void aFullCheckFindsAnIndexThatFellBehindItsTable_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("change");
        QTest::newRow("sound") << QString() << QString();
        QTest::newRow("a member the index lacks")
            << QStringLiteral("tblMember_Parent")
            << QStringLiteral(
                   "INSERT INTO tblMember (ParentID, Name, PhoneNumber, SortNumber) VALUES (0, 'x', '1', 7)");
        QTest::newRow("an entry whose member is gone")
            << QStringLiteral("tblMember_Parent") << QStringLiteral("DELETE FROM tblMember WHERE ParentID = 0");
        QTest::newRow("an entry with a member's old place")
            << QStringLiteral("tblMember_Parent")
            << QStringLiteral("UPDATE tblMember SET SortNumber = 5 WHERE ParentID = 0");
        QTest::newRow("an entry with a group's old parent")
            << QStringLiteral("tblGroup_Parent") << QStringLiteral("UPDATE tblGroup SET ParentID = 9");
    }
    void aFullCheckFindsAnIndexThatFellBehindItsTable()
    {
        QFETCH(QString, index);
        QFETCH(QString, change);
        TestDirectory directory;
        fill(directory);
        const QString path = directory.databasePath();
        if (!index.isEmpty())
            changeBehindIndex(path, index, change);
        sqlite3 *connection = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &connection, SQLITE_OPEN_READONLY, nullptr),
                 SQLITE_OK);
        const bool passes = passesOrderedCheck(connection);
        sqlite3_close(connection);
        QCOMPARE(passes, index.isEmpty());

        DirectoryStore store(path, DirectoryStore::Access::ReadOnly);
        store.quickCheck();
        QString refusal;
        try {
            store.fullCheck();
        } catch (const DatabaseError &error) {
            refusal = error.isDamaged() ? error.detail() : QStringLiteral("not damaged");
        }
        QCOMPARE(refusal.isEmpty(), index.isEmpty());
        QVERIFY(refusal.contains(index));
        QCOMPARE(store.integrityCheck().isEmpty(), index.isEmpty());
    }

    // The cache the full pragma reads with is the file's size (at most
    // CheckCacheMaxKib), and a full check leaves the connection's own cache
    // as it was.
    void aFullCheckCachesTheWholeFileAndRestoresTheCache()
    {
        TestDirectory sound;
        fill(sound);
        sqlite3 *connection = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(sound.databasePath()).constData(), &connection, SQLITE_OPEN_READONLY,
                                 nullptr),
                 SQLITE_OK);
        const auto value = [connection](const char *pragma) {
            sqlite3_stmt *statement = nullptr;
            sqlite3_prepare_v2(connection, pragma, -1, &statement, nullptr);
            const long long answer = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
            sqlite3_finalize(statement);
            return answer;
        };
        const long long fileKib = (value("PRAGMA page_count") * value("PRAGMA page_size") + 1023) / 1024;
        sqlite3_exec(connection, "PRAGMA cache_size = 1", nullptr, nullptr, nullptr);
        {
            const CheckCache cache(connection);
            QCOMPARE(value("PRAGMA cache_size"), -std::min(fileKib, CheckCacheMaxKib));
        }
        QCOMPARE(value("PRAGMA cache_size"), 1LL);
        sqlite3_close(connection);

        DirectoryStore store(sound.databasePath(), DirectoryStore::Access::ReadOnly);
        StoreTestAccess::run(store, QStringLiteral("PRAGMA cache_size = 1")).finish();
        store.fullCheck();
        QCOMPARE(store.integrityCheck(), QStringList());
        QSqlQuery &cache = StoreTestAccess::run(store, QStringLiteral("PRAGMA cache_size"));
        QVERIFY(cache.next());
        QCOMPARE(cache.value(0).toLongLong(), 1LL);
        cache.finish();
    }

    void workingFilesOfADeadCreationAreRemovedByTheNextOne_data()
    {
        QTest::addColumn<QStringList>("leftovers");
        QTest::addColumn<QStringList>("locked");
        QTest::addColumn<QStringList>("kept");
        const QString part = QStringLiteral(".new.mdb.4242-0.part");
        QTest::newRow("a killed copy's file and journal")
            << QStringList{part, part + QStringLiteral("-journal")} << QStringList() << QStringList();
        QTest::newRow("a running copy's, locked")
            << QStringList{part, part + QStringLiteral("-journal")} << QStringList{part}
            << QStringList{part, part + QStringLiteral("-journal")};
        QTest::newRow("a journal without its file")
            << QStringList{QStringLiteral(".new.mdb.7-3.part-journal")} << QStringList() << QStringList();
        QTest::newRow("another target's") << QStringList{QStringLiteral(".old.mdb.4242-0.part")} << QStringList()
                                          << QStringList{QStringLiteral(".old.mdb.4242-0.part")};
        QTest::newRow("names of no working file")
            << QStringList{QStringLiteral(".new.mdb.x-0.part"), QStringLiteral("new.mdb.4242-0.part"),
                           QStringLiteral("new.mdb.building")}
            << QStringList()
            << QStringList{QStringLiteral(".new.mdb.x-0.part"), QStringLiteral("new.mdb.4242-0.part"),
                           QStringLiteral("new.mdb.building")};
    }
    void workingFilesOfADeadCreationAreRemovedByTheNextOne()
    {
        QFETCH(QStringList, leftovers);
        QFETCH(QStringList, locked);
        QFETCH(QStringList, kept);
        QTemporaryDir folder;
        const QDir dir(folder.path());
        for (const QString &name : leftovers)
            QVERIFY(writeFile(dir.filePath(name), "left over"));
        // A running copy holds its working file's lock.
        std::vector<int> holders;
        for (const QString &name : locked) {
            holders.push_back(::open(QFile::encodeName(dir.filePath(name)).constData(), O_RDONLY | O_CLOEXEC));
            QCOMPARE(::flock(holders.back(), LOCK_EX | LOCK_NB), 0);
        }
        DirectoryStore::create(dir.filePath(QStringLiteral("new.mdb")),
                               [](DirectoryStore &store) { store.addGroup(GroupRecord{}); });
        for (const int holder : holders)
            ::close(holder);
        QStringList expected = kept + QStringList{QStringLiteral("new.mdb")};
        expected.sort();
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        QCOMPARE(DirectoryStore(dir.filePath(QStringLiteral("new.mdb"))).countRows(RowKind::Group), 1);
    }

    void creationKilledMidwayLeavesWhatTheNextCreationRemoves()
    {
        QTemporaryDir folder;
        const QDir dir(folder.path());
        const QString path = dir.filePath(QStringLiteral("new.mdb"));
        const pid_t child = fork();
        if (child == 0) {
            DirectoryStore::create(path, [&](DirectoryStore &store) {
                for (int i = 0; i < 2000; ++i)
                    store.addGroup(GroupRecord{});
                // The working file is locked while its creation runs.
                const QStringList working = dir.entryList({QStringLiteral(".new.mdb.*.part")},
                                                          QDir::Files | QDir::Hidden);
                const int probe = working.size() == 1
                                      ? ::open(QFile::encodeName(dir.filePath(working.first())).constData(), O_RDONLY)
                                      : -1;
                if (probe < 0 || ::flock(probe, LOCK_EX | LOCK_NB) == 0)
                    _exit(3);
                ::raise(SIGKILL);
            });
            _exit(0);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        const QStringList left = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QCOMPARE(left.size(), 2);
        QVERIFY(left.first().startsWith(QStringLiteral(".new.mdb.%1-").arg(child)));
        QVERIFY(left.last().endsWith(QStringLiteral(".part-journal")));
        DirectoryStore::create(path);
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("new.mdb")});
    }

    void damageIsToldApartFromFilesThatAreBusyOrForeign_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("SQLite header, garbage after")
            << QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\xAB') << true;
        QTest::newRow("text file") << QByteArray("DatabaseFile=x\r\n") << false;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("missing") << QByteArray("missing") << false;
    }
    void damageIsToldApartFromFilesThatAreBusyOrForeign()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, damaged);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("file.mdb"));
        if (content != "missing")
            QVERIFY(writeFile(path, content));
        bool thrown = false;
        try {
            DirectoryStore store(path);
        } catch (const DatabaseError &error) {
            thrown = true;
            QCOMPARE(error.isDamaged(), damaged);
        }
        QVERIFY(thrown);
    }

    // A wait for another connection's lock tries again after a tenth of the
    // time waited, between a quarter of a millisecond and ten.
    void busyWaitTriesAgainSoonAfterAShortWait_data()
    {
        QTest::addColumn<int>("waitedUs");
        QTest::addColumn<int>("pauseUs");
        QTest::newRow("first try") << 0 << 250;
        QTest::newRow("below the least pause") << 2000 << 250;
        QTest::newRow("a few milliseconds") << 8000 << 800;
        QTest::newRow("a commit's time") << 50000 << 5000;
        QTest::newRow("at the most") << 100000 << 10000;
        QTest::newRow("a long lock") << 2000000 << 10000;
    }
    void busyWaitTriesAgainSoonAfterAShortWait()
    {
        QFETCH(int, waitedUs);
        QFETCH(int, pauseUs);
        QCOMPARE(store_busy::pauseAfter(std::chrono::microseconds(waitedUs)).count(), pauseUs);
    }

    void lockedFileIsNotDamaged()
    {
        TestDirectory directory;
        fill(directory);
        DirectoryStore::setBusyTimeoutMsForTesting(100);
        ToolConnection tool(directory.databasePath());
        QVERIFY(tool.execute("BEGIN EXCLUSIVE"));
        bool busyOnly = false;
        try {
            DirectoryStore store(directory.databasePath(), DirectoryStore::Access::ReadOnly);
        } catch (const DatabaseError &error) {
            busyOnly = error.kind() == DatabaseError::Kind::Locked && !error.isDamaged();
        }
        QVERIFY(busyOnly);
        tool.execute("ROLLBACK");
    }
};

QTEST_GUILESS_MAIN(StoreSafetyTest)
#include "test_store_safety.moc"
