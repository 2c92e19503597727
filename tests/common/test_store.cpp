#include "DirectoryStore.h"
#include "Keys.h"
#include "TestDirectory.h"
#include "UnicodeLike.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray fingerprint(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QStringList namesOf(const QList<GroupRecord> &groups)
{
    QStringList names;
    for (const GroupRecord &group : groups)
        names << group.name;
    return names;
}

QStringList namesOf(const QList<MemberRecord> &members)
{
    QStringList names;
    for (const MemberRecord &member : members)
        names << member.name;
    return names;
}

QStringList namesOf(const QList<MemberSearchHit> &hits)
{
    QStringList names;
    for (const MemberSearchHit &hit : hits)
        names << hit.groupName + QStringLiteral("/") + hit.name;
    return names;
}

DatabaseError::Kind openFailure(const QString &path)
{
    try {
        DirectoryStore store(path);
    } catch (const DatabaseError &error) {
        return error.kind();
    }
    return DatabaseError::Kind::Failed;
}

} // namespace

class StoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { DirectoryStore::setBusyTimeoutMs(200); }

    void rowsComeInSortOrderWithEqualNumbersSideBySide()
    {
        TestDirectory directory;
        directory.addGroup(0, QStringLiteral("三"), 3);
        directory.addGroup(0, QStringLiteral("一"), 1);
        directory.addGroup(0, QStringLiteral("二a"), 2);
        directory.addGroup(0, QStringLiteral("二b"), 2);
        directory.addMember(0, QStringLiteral("m2"), QString(), 2);
        directory.addMember(0, QStringLiteral("m1"), QString(), 1);
        DirectoryStore store(directory.databasePath());
        QCOMPARE(namesOf(store.groupsUnder(0)),
                 QStringList({QStringLiteral("一"), QStringLiteral("二a"), QStringLiteral("二b"), QStringLiteral("三")}));
        QCOMPARE(namesOf(store.membersUnder(0)), QStringList({QStringLiteral("m1"), QStringLiteral("m2")}));
        QCOMPARE(store.countGroupsUnder(0), 4);
        QCOMPARE(store.countMembersUnder(0), 2);
        QCOMPARE(store.countMembersUnder(99), 0);
    }

    void groupAndMemberMayShareAnIdAndKeysTellThemApart()
    {
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("総務部"));
        const int member = directory.addMember(0, QStringLiteral("山田"));
        QCOMPARE(group, member);
        QCOMPARE(keys::groupKey(group), QStringLiteral("1G"));
        QCOMPARE(keys::memberKey(member), QStringLiteral("1M"));
        QCOMPARE(keys::idOfKey(QStringLiteral("12G")), 12);
        QCOMPARE(keys::idOfKey(keys::RootGroupKey), 0);
        QVERIFY(keys::isGroupKey(keys::RootGroupKey));
    }

    void idsAreNeverZeroAndNeverReused()
    {
        TestDirectory directory;
        const int first = directory.addGroup(0, QStringLiteral("a"));
        const int second = directory.addGroup(0, QStringLiteral("b"));
        QVERIFY(first > 0);
        {
            DirectoryStore store(directory.databasePath());
            QVERIFY(store.deleteGroup(second));
            QVERIFY(!store.deleteGroup(second));
        }
        QVERIFY(directory.addGroup(0, QStringLiteral("c")) > second);
    }

    void emptyGroupTableLeavesRootMembersReachable()
    {
        TestDirectory directory;
        directory.addMember(0, QStringLiteral("受付"));
        DirectoryStore store(directory.databasePath());
        QVERIFY(store.isGroupTableEmpty());
        QCOMPARE(store.membersUnder(0).size(), 1);
    }

    void fieldsReadBackExactlyWithNullsKept()
    {
        TestDirectory directory;
        MemberRecord member;
        member.parentId = 0;
        member.name = QStringLiteral("山田 太郎");
        member.phoneNumber = QStringLiteral("1234");
        member.memo = QStringLiteral("一行目\r\n二行目");
        member.dateWritingMemo = QDateTime(QDate(2026, 12, 24), QTime(9, 5, 0));
        member.sortNumber = 40000;
        const int id = directory.addMember(member);
        directory.execute(QStringLiteral("INSERT INTO tblMember (ParentID, Name) VALUES (0, 'import')"));

        DirectoryStore store(directory.databasePath());
        const auto read = store.findMember(id);
        QVERIFY(read);
        QCOMPARE(read->memo, member.memo);
        QCOMPARE(read->dateWritingMemo, member.dateWritingMemo);
        QCOMPARE(read->sortNumber, 40000);
        QCOMPARE(read->lastName, std::nullopt);
        QVERIFY(read->personalId.isEmpty());
        const auto imported = store.findMember(id + 1);
        QVERIFY(imported);
        QCOMPARE(imported->memo, std::nullopt);
        QCOMPARE(imported->memoText(), QString());
        QVERIFY(!imported->dateWritingMemo.isValid());
        QVERIFY(!store.findMember(id + 5));
    }

    void updatesTouchOnlyExistingRows()
    {
        TestDirectory directory;
        const int id = directory.addGroup(0, QStringLiteral("旧"));
        DirectoryStore store(directory.databasePath());
        QVERIFY(store.setName(RowKind::Group, id, QStringLiteral("  ")));
        QCOMPARE(store.findGroup(id)->name, QStringLiteral("  "));
        QVERIFY(!store.setName(RowKind::Group, id + 1, QStringLiteral("x")));
        QVERIFY(store.setParentId(RowKind::Group, id, 7));
        QCOMPARE(store.findGroup(id)->parentId, 7);
        QCOMPARE(store.findGroup(id)->sortNumber, 0);
    }

    void searchIgnoresCaseBeyondAsciiAndListsRootMembersLast()
    {
        TestDirectory directory;
        const int sales = directory.addGroup(0, QStringLiteral("営業部"));
        directory.addMember(0, QStringLiteral("ＡＢＣ受付"));
        directory.addMember(sales, QStringLiteral("ａｂｃ商事"));
        directory.addMember(sales, QStringLiteral("O'Brien"));
        directory.addMember(sales, QStringLiteral("Иван"));
        directory.addMember(999, QStringLiteral("ａｂｃ迷子"));
        DirectoryStore store(directory.databasePath());
        QCOMPARE(namesOf(store.searchMembers(QStringLiteral("Ａｂｃ"))),
                 QStringList({QStringLiteral("営業部/ａｂｃ商事"), QStringLiteral("ﾏｲﾌﾞｯｸ/ＡＢＣ受付")}));
        QCOMPARE(namesOf(store.searchMembers(QStringLiteral("o'b"))), QStringList({QStringLiteral("営業部/O'Brien")}));
        QCOMPARE(namesOf(store.searchMembers(QStringLiteral("иВ"))), QStringList({QStringLiteral("営業部/Иван")}));
        QCOMPARE(store.searchMembers(QStringLiteral("営業")).size(), 0);
        QCOMPARE(store.searchMembers(QStringLiteral("_'")).size(), 1);
    }

    void likePatternsKeepTheirMeaning_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("contains") << QStringLiteral("Tanaka") << QStringLiteral("%NAK%") << true;
        QTest::newRow("greek") << QStringLiteral("ΑΘΗΝΑ") << QStringLiteral("%θην%") << true;
        QTest::newRow("underscore") << QStringLiteral("abc") << QStringLiteral("a_c") << true;
        QTest::newRow("underscore needs one") << QStringLiteral("ac") << QStringLiteral("a_c") << false;
        QTest::newRow("anchored") << QStringLiteral("xabc") << QStringLiteral("abc%") << false;
        QTest::newRow("percent in middle") << QStringLiteral("a--b--c") << QStringLiteral("a%c") << true;
        QTest::newRow("empty pattern") << QStringLiteral("") << QStringLiteral("") << true;
    }
    void likePatternsKeepTheirMeaning()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(matchesLikePattern(text, pattern), matches);
    }

    void transactionRollsBackUnlessCommitted()
    {
        TestDirectory directory;
        const int id = directory.addGroup(0, QStringLiteral("a"));
        {
            DirectoryStore store(directory.databasePath());
            DirectoryStore::Transaction transaction(store);
            store.deleteGroup(id);
        }
        DirectoryStore store(directory.databasePath());
        QVERIFY(store.findGroup(id));
    }

    void badFilesAreRefusedAndLeftUntouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("kind");
        QTest::newRow("access file") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20)
                                     << int(DatabaseError::Kind::NotDirectory);
        QTest::newRow("text file") << QByteArray("DatabaseFile=x\r\n") << int(DatabaseError::Kind::NotDirectory);
        QTest::newRow("empty file") << QByteArray() << int(DatabaseError::Kind::NotDirectory);
        QTest::newRow("sqlite header, garbage after")
            << QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\xAB') << int(DatabaseError::Kind::NotDirectory);
    }
    void badFilesAreRefusedAndLeftUntouched()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, kind);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("foreign.mdb"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const QDateTime modified = QFileInfo(path).lastModified();
        const QByteArray before = fingerprint(path);

        QCOMPARE(int(openFailure(path)), kind);
        QCOMPARE(fingerprint(path), before);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({QStringLiteral("foreign.mdb")}));
    }

    void missingFileIsNotCreated()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("none.mdb"));
        QCOMPARE(openFailure(path), DatabaseError::Kind::Missing);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(openFailure(QString()), DatabaseError::Kind::Missing);
    }

    void sqliteFileWithoutTheTablesIsRefused()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("other.db"));
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            database.setDatabaseName(path);
            QVERIFY(database.open());
            QSqlQuery(database).exec(QStringLiteral("CREATE TABLE tblGroup (ID INTEGER PRIMARY KEY, Name TEXT)"));
            database.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        const QByteArray before = fingerprint(path);
        QCOMPARE(openFailure(path), DatabaseError::Kind::NotDirectory);
        QCOMPARE(fingerprint(path), before);
    }

    void lockedFileIsReportedAsLocked()
    {
        TestDirectory directory;
        directory.addGroup(0, QStringLiteral("a"));
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(directory.databasePath());
        QVERIFY(holder.open());
        QSqlQuery hold(holder);
        QVERIFY(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QCOMPARE(openFailure(directory.databasePath()), DatabaseError::Kind::Locked);
        hold.exec(QStringLiteral("ROLLBACK"));
        hold = QSqlQuery();
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        DirectoryStore store(directory.databasePath());
        QCOMPARE(store.groupsUnder(0).size(), 1);
    }

    void readOnlyFileOpensForReadingAndRefusesWrites()
    {
        if (geteuid() == 0)
            QSKIP("root may write any file");
        TestDirectory directory;
        const int id = directory.addGroup(0, QStringLiteral("a"));
        QFile::setPermissions(directory.databasePath(), QFileDevice::ReadOwner);
        DirectoryStore store(directory.databasePath());
        QVERIFY(store.isReadOnly());
        QCOMPARE(store.groupsUnder(0).size(), 1);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, store.setName(RowKind::Group, id, QStringLiteral("b")));
    }

    void createRefusesAnExistingFile()
    {
        TestDirectory directory;
        const QByteArray before = fingerprint(directory.databasePath());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, DirectoryStore::createEmpty(directory.databasePath()));
        QCOMPARE(fingerprint(directory.databasePath()), before);
    }
};

QTEST_GUILESS_MAIN(StoreTest)
#include "test_store.moc"
