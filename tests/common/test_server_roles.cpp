// A directory on a PostgreSQL server as its viewers and managers meet it:
// the writers' turn that no viewer can take, the viewers' memo saves that
// take none, who holds a lock a write waited for in vain, and a login that
// may not read the directory.
#include "common/core/CoreTexts.h"
#include "common/core/DirectoryStore.h"
#include "common/core/Location.h"
#include "common/core/MemoWrite.h"
#include "common/core/ShowDatabaseError.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestDirectory.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

constexpr int TestLockTimeoutMs = 600;

// The key of the advisory lock the writers of older directories shared.
constexpr qint64 OldWriterLockKey = 0x6b6f626172750001;

// A connection of the test's own, past the store: what a hostile viewer (or
// psql) does with the grants it has.
class RawSession {
public:
    explicit RawSession(const QString &location)
    {
        static int counter = 0;
        m_name = QStringLiteral("raw-session-%1").arg(++counter);
        const std::optional<ServerLocation> parsed = parseServerLocation(location);
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        database.setHostName(parsed->host);
        database.setDatabaseName(parsed->databaseName);
        database.setUserName(parsed->user);
        if (!database.open())
            throw std::runtime_error(database.lastError().text().toStdString());
    }
    ~RawSession()
    {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // The statement's SQLSTATE, empty when it ran.
    QString exec(const QString &sql) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        if (query.exec(sql))
            return QString();
        return query.lastError().nativeErrorCode();
    }
    QVariant value(const QString &sql) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        if (!query.exec(sql) || !query.next())
            throw std::runtime_error(query.lastError().text().toStdString());
        return query.value(0);
    }

private:
    QString m_name;
};

// A directory made by its manager, a login that owns the database and is no
// superuser, with a viewers' role granted; three members in one group.
struct ServerDirectory {
    TestServerDatabase database;
    QString manager = makeTestLogin(QStringLiteral("manager"));
    QString viewer = makeTestLogin(QStringLiteral("viewer"));
    QString managerLocation = locationAs(database.location(), manager);
    QString viewerLocation = locationAs(database.location(), viewer);
    int group = 0;
    int first = 0;
    int second = 0;
    int third = 0;

    ServerDirectory()
    {
        executeOn(database.location(), QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(database.name(), manager));
        DirectoryStore::create(managerLocation, [&](DirectoryStore &store) {
            store.grantViewerRole(viewer);
            group = store.addGroup(GroupRecord{0, 0, {}, QStringLiteral("総務部"), {}, {}, 1, 0});
            first = store.addMember(MemberRecord{0, group, {}, QStringLiteral("一"), {}, {}, {}, {}, {}, 1});
            second = store.addMember(MemberRecord{0, group, {}, QStringLiteral("二"), {}, {}, {}, {}, {}, 2});
            third = store.addMember(MemberRecord{0, group, {}, QStringLiteral("三"), {}, {}, {}, {}, {}, 3});
        });
    }
    ~ServerDirectory() { DirectoryStore::closeIdleConnections(); }
};

QString memoCall(int id, const QString &expectedMemo, const QString &memo, const QString &date)
{
    return QStringLiteral("SELECT WriteMemoIfUnchanged(%1, %2, NULL, %3, %4)").arg(id).arg(expectedMemo, memo, date);
}

QString nowText(int addSeconds = 0)
{
    return QStringLiteral("'%1'").arg(storedDateText(QDateTime::currentDateTime().addSecs(addSeconds)));
}

// The write's failure, which must come as Locked.
DatabaseError lockedFailureOf(const std::function<void()> &write, qint64 *elapsedMs = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    try {
        write();
    } catch (const DatabaseError &error) {
        if (elapsedMs)
            *elapsedMs = timer.elapsed();
        return error;
    }
    return DatabaseError(DatabaseError::Kind::Failed, QStringLiteral("the write did not fail"));
}

} // namespace

class ServerRolesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        if (testServerLocation().isEmpty())
            QSKIP("no PostgreSQL server for the tests (KOBARU_TEST_PG is not set)");
        DirectoryStore::setBusyTimeoutMsForTesting(TestLockTimeoutMs);
    }
    void cleanup() { DirectoryStore::setBusyTimeoutMsForTesting(3000); }

    void viewerHoldingEveryLockItCanTakeStopsNoManagerWrite()
    {
        ServerDirectory directory;
        RawSession hostile(directory.viewerLocation);
        // Every row lock and table lock its grants could give it is refused.
        QStringList taken;
        for (const QString &table :
             {QStringLiteral("tblGroup"), QStringLiteral("tblMember"), QStringLiteral("tblWriterTurn")}) {
            for (const QString &strength : {QStringLiteral("UPDATE"), QStringLiteral("NO KEY UPDATE"),
                                            QStringLiteral("SHARE"), QStringLiteral("KEY SHARE")})
                if (hostile.exec(QStringLiteral("SELECT 1 FROM %1 FOR %2").arg(table, strength)).isEmpty())
                    taken << table + QStringLiteral(" FOR ") + strength;
            for (const QString &mode : {QStringLiteral("ROW SHARE"), QStringLiteral("ROW EXCLUSIVE"),
                                        QStringLiteral("SHARE UPDATE EXCLUSIVE"), QStringLiteral("SHARE"),
                                        QStringLiteral("SHARE ROW EXCLUSIVE"), QStringLiteral("EXCLUSIVE"),
                                        QStringLiteral("ACCESS EXCLUSIVE")}) {
                hostile.exec(QStringLiteral("BEGIN"));
                const bool locked = hostile.exec(QStringLiteral("LOCK TABLE %1 IN %2 MODE").arg(table, mode)).isEmpty();
                hostile.exec(QStringLiteral("ROLLBACK"));
                if (locked)
                    taken << table + u' ' + mode;
            }
        }
        QCOMPARE(taken, QStringList());
        QCOMPARE(hostile.exec(QStringLiteral("UPDATE tblMember SET Memo = 'x'")), QStringLiteral("42501"));

        // What it can hold, it holds: the old writers' advisory lock for the
        // session and the transaction, the tables for reading, and the row
        // of its own memo save.
        QCOMPARE(hostile.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(OldWriterLockKey)), QString());
        QCOMPARE(hostile.exec(QStringLiteral("BEGIN")), QString());
        QCOMPARE(hostile.exec(QStringLiteral("LOCK TABLE tblGroup, tblMember IN ACCESS SHARE MODE")), QString());
        QCOMPARE(hostile.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(OldWriterLockKey)), QString());
        QVERIFY(hostile.value(memoCall(directory.first, QStringLiteral("NULL"), QStringLiteral("'held'"), nowText()))
                    .toBool());

        // Every other write of the managers goes through at once.
        DirectoryStore manager(directory.managerLocation);
        QVERIFY(manager.addGroup(GroupRecord{0, 0, {}, QStringLiteral("新"), {}, {}, 2, 0}) > 0);
        QVERIFY(manager.setName(RowKind::Member, directory.second, QStringLiteral("二の二")));
        QVERIFY(manager.deleteMember(directory.third));
        {
            DirectoryStore::Transaction transaction(manager);
            QVERIFY(manager.setSortNumberUnder(RowKind::Member, directory.second, directory.group, 5));
            manager.handOutIdsAfter(RowKind::Member, 1000);
            transaction.commit();
        }
        const ProcessRun cleanup = runProcess(QStringLiteral(KOBARU_TOOL),
                                              {QStringLiteral("cleanup"), directory.managerLocation});
        QCOMPARE(cleanup.exitCode, 0);

        // The very row the open transaction saved waits for it, and the
        // failure names the viewer: only its name, as the manager may not
        // read another login's session.
        qint64 elapsed = 0;
        const DatabaseError error = lockedFailureOf(
            [&] { manager.setName(RowKind::Member, directory.first, QStringLiteral("一の二")); }, &elapsed);
        QCOMPARE(error.kind(), DatabaseError::Kind::Locked);
        QVERIFY(elapsed >= TestLockTimeoutMs);
        QCOMPARE(error.lockHolders().size(), 1);
        QCOMPARE(error.lockHolders().first().name, directory.viewer);
        QCOMPARE(error.lockHolders().first().address, QString());
        QVERIFY(!error.lockHolders().first().since.isValid());
        QVERIFY(error.detail().endsWith(QStringLiteral("\nin use by ") + directory.viewer));
        RecordingMessageService messages;
        ShowDatabaseError(error);
        QCOMPARE(messages.last().text, CoreTexts::DatabaseErrorFirst + QStringLiteral("\r\n")
                                           + CoreTexts::DatabaseErrorSecond + QStringLiteral("\r\n") + directory.viewer
                                           + QStringLiteral(" が使用中です"));

        QCOMPARE(hostile.exec(QStringLiteral("COMMIT")), QString());
        QVERIFY(manager.setName(RowKind::Member, directory.first, QStringLiteral("一の二")));
    }

    void managerWaitingForAnotherManagersTurnNamesItAndSinceWhen()
    {
        ServerDirectory directory;
        // A second manager's login acts as the owner's role, and so may read
        // the owner's sessions: connected through the local socket, they
        // show no address.
        const QString colleague = makeTestLogin(QStringLiteral("colleague"));
        executeOn(directory.database.location(), QStringLiteral("GRANT %1 TO %2").arg(directory.manager, colleague));
        const QString colleagueLocation = locationAs(directory.database.location(), colleague);

        DirectoryStore holder(directory.managerLocation);
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        DirectoryStore::Transaction transaction(holder);
        QVERIFY(holder.setName(RowKind::Group, directory.group, QStringLiteral("総務課")));

        DirectoryStore waiting(colleagueLocation);
        qint64 elapsed = 0;
        // A write of another row waits for the turn all the same.
        const DatabaseError error = lockedFailureOf(
            [&] { waiting.setName(RowKind::Member, directory.second, QStringLiteral("二の二")); }, &elapsed);
        QCOMPARE(error.kind(), DatabaseError::Kind::Locked);
        QVERIFY(elapsed >= TestLockTimeoutMs);
        QCOMPARE(error.lockHolders().size(), 1);
        const LockHolder named = error.lockHolders().first();
        QCOMPARE(named.name, directory.manager);
        QCOMPARE(named.address, QString());
        QVERIFY(named.since >= before && named.since <= QDateTime::currentDateTime());
        const QString since = named.since.toString(QStringLiteral("HH:mm"));
        QCOMPARE(lockHolderLine(named),
                 directory.manager + QStringLiteral(" が使用中です（") + since + QStringLiteral(" から）"));

        // kobaru says the same in English.
        const ProcessRun cleanup = runProcess(QStringLiteral(KOBARU_TOOL),
                                              {QStringLiteral("cleanup"), colleagueLocation});
        QCOMPARE(cleanup.exitCode, 1);
        QVERIFY2(QString::fromUtf8(cleanup.err).contains(QStringLiteral("in use by %1 (since ").arg(directory.manager)),
                 cleanup.err.constData());
        transaction.commit();
        QVERIFY(waiting.setName(RowKind::Member, directory.second, QStringLiteral("二の二")));
    }

    void holderLinesLeaveOutWhatTheServerDidNotTell_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("since");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("english");
        QTest::newRow("everything") << QStringLiteral("192.0.2.7") << true
                                    << QStringLiteral("vorla2 が使用中です（192.0.2.7、09:14 から）")
                                    << QStringLiteral("in use by vorla2 (192.0.2.7, since 09:14)");
        QTest::newRow("local socket") << QString() << true << QStringLiteral("vorla2 が使用中です（09:14 から）")
                                      << QStringLiteral("in use by vorla2 (since 09:14)");
        QTest::newRow("hidden") << QString() << false << QStringLiteral("vorla2 が使用中です")
                                << QStringLiteral("in use by vorla2");
    }
    void holderLinesLeaveOutWhatTheServerDidNotTell()
    {
        QFETCH(QString, address);
        QFETCH(bool, since);
        QFETCH(QString, line);
        QFETCH(QString, english);
        const LockHolder holder{QStringLiteral("vorla2"), address,
                                since ? QDateTime(QDate(2027, 1, 1), QTime(9, 14, 30)) : QDateTime()};
        QCOMPARE(lockHolderLine(holder), line);
        QCOMPARE(lockHolderText(holder), english);
    }

    void viewersMemoSaveTakesNoTurnAndWaitsOnlyForItsOwnRow()
    {
        ServerDirectory directory;
        DirectoryStore manager(directory.managerLocation);
        DirectoryStore::Transaction transaction(manager);
        // Vorla's memo check holds the row it compared to the end.
        QVERIFY(manager.findMemberForUpdate(directory.first));

        DirectoryStore viewer(directory.viewerLocation);
        MemoBaseline baseline = MemoBaseline::of(*viewer.findMember(directory.second));
        const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
        const MemoWriteResult written = writeMemoIfUnchanged(viewer, directory.second, baseline,
                                                             QStringLiteral("折り返し"), now);
        QCOMPARE(written.outcome, MemoWriteOutcome::Written);
        QCOMPARE(written.stored, (MemoBaseline{QStringLiteral("折り返し"), now}));
        QCOMPARE(viewer.findMember(directory.second)->memoText(), QStringLiteral("折り返し"));
        // The old baseline finds the change and writes nothing.
        QCOMPARE(writeMemoIfUnchanged(viewer, directory.second, baseline, QStringLiteral("上書き"), now).outcome,
                 MemoWriteOutcome::ChangedElsewhere);
        QCOMPARE(writeMemoIfUnchanged(viewer, directory.third + 100, baseline, QStringLiteral("x"), now).outcome,
                 MemoWriteOutcome::MemberGone);

        const MemoBaseline locked = MemoBaseline::of(*viewer.findMember(directory.first));
        const DatabaseError error = lockedFailureOf(
            [&] { writeMemoIfUnchanged(viewer, directory.first, locked, QStringLiteral("y"), now); });
        QCOMPARE(error.kind(), DatabaseError::Kind::Locked);
        QCOMPARE(error.lockHolders().size(), 1);
        QCOMPARE(error.lockHolders().first().name, directory.manager);
        transaction.commit();
        QCOMPARE(writeMemoIfUnchanged(viewer, directory.first, locked, QStringLiteral("y"), now).outcome,
                 MemoWriteOutcome::Written);
        // The viewer writes nothing else.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, viewer.setMemo(directory.first, QStringLiteral("z"), now));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, viewer.setName(RowKind::Member, directory.first, QStringLiteral("z")));
    }

    // A login's route for its memo saves is asked once per connection;
    // grants changed while the connection is kept make the next save ask
    // again and take the route the login has now.
    void memoSaveTakesTheRouteTheGrantsGiveAfterTheyChange_data()
    {
        QTest::addColumn<bool>("startsWithColumns");
        QTest::newRow("from the columns to the memo function") << true;
        QTest::newRow("from the memo function to the columns") << false;
    }
    void memoSaveTakesTheRouteTheGrantsGiveAfterTheyChange()
    {
        QFETCH(bool, startsWithColumns);
        ServerDirectory directory;
        const auto giveRoute = [&](bool columns) {
            const QString columnGrant = QStringLiteral("UPDATE (Memo, DateWritingMemo) ON tblMember");
            const QString functionGrant = QStringLiteral(
                "EXECUTE ON FUNCTION WriteMemoIfUnchanged(integer, text, text, text, text)");
            executeOn(directory.database.location(),
                      QStringLiteral("GRANT %1 TO %2").arg(columns ? columnGrant : functionGrant, directory.viewer));
            executeOn(directory.database.location(),
                      QStringLiteral("REVOKE %1 FROM %2").arg(columns ? functionGrant : columnGrant, directory.viewer));
        };
        const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
        const auto save = [&](const QString &memo) {
            DirectoryStore viewer(directory.viewerLocation);
            const MemoBaseline baseline = MemoBaseline::of(*viewer.findMember(directory.first));
            return writeMemoIfUnchanged(viewer, directory.first, baseline, memo, now).outcome;
        };
        giveRoute(startsWithColumns);
        QCOMPARE(save(QStringLiteral("一回目")), MemoWriteOutcome::Written);
        // The same connection, kept for the next store, meets the other grant.
        giveRoute(!startsWithColumns);
        QCOMPARE(save(QStringLiteral("二回目")), MemoWriteOutcome::Written);
        QCOMPARE(queryValueOn(directory.database.location(),
                              QStringLiteral("SELECT Memo FROM tblMember WHERE ID = %1").arg(directory.first))
                     .toString(),
                 QStringLiteral("二回目"));
        // With neither, the save is refused as before.
        executeOn(directory.database.location(),
                  QStringLiteral("REVOKE UPDATE (Memo, DateWritingMemo) ON tblMember FROM %1; "
                                 "REVOKE EXECUTE ON FUNCTION WriteMemoIfUnchanged(integer, text, text, text, text) "
                                 "FROM %1")
                      .arg(directory.viewer));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, save(QStringLiteral("三回目")));
    }

    void memoFunctionChecksLengthDateAndWhatTheWindowRead_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("the longest memo") << QStringLiteral("NULL") << QStringLiteral("repeat('あ', 65535)")
                                          << nowText() << QStringLiteral("written");
        QTest::newRow("one character longer")
            << QStringLiteral("NULL") << QStringLiteral("repeat('あ', 65536)") << nowText() << QStringLiteral("22001");
        QTest::newRow("a memo read before")
            << QStringLiteral("'other'") << QStringLiteral("'x'") << nowText() << QStringLiteral("unchanged");
        QTest::newRow("a date in another form") << QStringLiteral("NULL") << QStringLiteral("'x'")
                                                << QStringLiteral("'2027/01/01 09:00'") << QStringLiteral("22007");
        QTest::newRow("no such day") << QStringLiteral("NULL") << QStringLiteral("'x'")
                                     << QStringLiteral("'2027-02-30T09:00:00'") << QStringLiteral("22008");
        QTest::newRow("three days ahead")
            << QStringLiteral("NULL") << QStringLiteral("'x'") << nowText(3 * 86400) << QStringLiteral("22007");
        QTest::newRow("a year back") << QStringLiteral("NULL") << QStringLiteral("'x'") << nowText(-365 * 86400)
                                     << QStringLiteral("22007");
        QTest::newRow("no date") << QStringLiteral("NULL") << QStringLiteral("'x'") << QStringLiteral("NULL")
                                 << QStringLiteral("22007");
    }
    void memoFunctionChecksLengthDateAndWhatTheWindowRead()
    {
        QFETCH(QString, expected);
        QFETCH(QString, memo);
        QFETCH(QString, date);
        QFETCH(QString, outcome);
        ServerDirectory directory;
        RawSession viewer(directory.viewerLocation);
        const QString call = memoCall(directory.first, expected, memo, date);
        QString result;
        try {
            result = viewer.value(call).toBool() ? QStringLiteral("written") : QStringLiteral("unchanged");
        } catch (const std::exception &) {
            result = viewer.exec(call);
        }
        QCOMPARE(result, outcome);
        const QVariant stored = queryValueOn(
            directory.database.location(),
            QStringLiteral("SELECT length(Memo) FROM tblMember WHERE ID = %1").arg(directory.first));
        QCOMPARE(stored.isNull() ? 0 : stored.toInt(), outcome == QLatin1String("written") ? 65535 : 0);
    }

    void olderDirectoryTakesTheOldTurnUntilGrantMakesTheNewOne()
    {
        ServerDirectory directory;
        // As an older create left it: no turn table, no memo function.
        executeOn(directory.database.location(),
                  QStringLiteral("DROP TABLE tblWriterTurn; "
                                 "DROP FUNCTION WriteMemoIfUnchanged(integer, text, text, text, text)"));
        DirectoryStore manager(directory.managerLocation);
        QVERIFY(manager.setName(RowKind::Member, directory.first, QStringLiteral("一の二")));
        {
            // Its writers still take turns through the advisory lock, which
            // anyone may hold; the failure names who does.
            RawSession hostile(directory.viewerLocation);
            QCOMPARE(hostile.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(OldWriterLockKey)), QString());
            for (const std::function<void()> &write : std::initializer_list<std::function<void()>>{
                     [&] { manager.setName(RowKind::Member, directory.second, QStringLiteral("二の二")); },
                     [&] { manager.grantViewerRole(directory.viewer); }}) {
                const DatabaseError error = lockedFailureOf(write);
                QCOMPARE(error.kind(), DatabaseError::Kind::Locked);
                QCOMPARE(error.lockHolders().size(), 1);
                QCOMPARE(error.lockHolders().first().name, directory.viewer);
            }
        }
        QVERIFY(manager.grantViewerRole(directory.viewer));
        QVERIFY(!manager.grantViewerRole(directory.viewer));
        RawSession hostile(directory.viewerLocation);
        QCOMPARE(hostile.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(OldWriterLockKey)), QString());
        QVERIFY(manager.setName(RowKind::Member, directory.second, QStringLiteral("二の二")));
    }

    void loginWithoutTheGrantsIsDeniedNotLocked()
    {
        ServerDirectory directory;
        // create let only the owner and the viewers' role connect.
        const QString stranger = makeTestLogin(QStringLiteral("stranger"));
        const QString strangerLocation = locationAs(directory.database.location(), stranger);
        const auto openFailure = [](const QString &location) {
            try {
                DirectoryStore store(location, DirectoryStore::Access::ReadOnly);
                store.groupsUnder(0);
            } catch (const DatabaseError &error) {
                return error.kind();
            }
            return DatabaseError::Kind::Failed;
        };
        QCOMPARE(openFailure(strangerLocation), DatabaseError::Kind::Denied);
        // Allowed to connect, but not to read.
        executeOn(directory.database.location(),
                  QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(directory.database.name(), stranger));
        QCOMPARE(openFailure(strangerLocation), DatabaseError::Kind::Denied);

        QCOMPARE(DirectoryStore(directory.viewerLocation).groupsUnder(0).size(), 1);
        {
            DirectoryStore manager(directory.managerLocation);
            manager.revokeViewerRole(directory.viewer);
        }
        DirectoryStore::closeIdleConnections();
        QCOMPARE(openFailure(directory.viewerLocation), DatabaseError::Kind::Denied);
        RecordingMessageService messages;
        ShowDatabaseError(DatabaseError(DatabaseError::Kind::Denied, QStringLiteral("denied")));
        QCOMPARE(messages.last().text,
                 QStringLiteral("このﾃﾞｰﾀﾍﾞｰｽを読む権限がありません。\r\n管理者に連絡してください。"));
        QCOMPARE(messages.last().title, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"));
        QCOMPARE(messages.last().buttons, MessageButtons::Ok);
        QCOMPARE(messages.last().icon, MessageIcon::Critical);
    }
};

QTEST_GUILESS_MAIN(ServerRolesTest)
#include "test_server_roles.moc"
