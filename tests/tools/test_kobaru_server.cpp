// kobaru's commands on directories on a PostgreSQL server: create with the
// viewers' role, check, and copy between files and servers.
#include "common/core/DirectoryStore.h"
#include "common/core/Location.h"
#include "common/core/MemoWrite.h"
#include "common/core/Schema.h"
#include "tests/support/DamagedDirectory.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/StoreTestAccess.h"
#include "tools/logic/DemoDirectory.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlRecord>
#include <QUrl>
#include <QTemporaryDir>
#include <QTest>

namespace {

ProcessRun runKobaru(const QStringList &arguments)
{
    return runProcess(QStringLiteral(KOBARU_TOOL), arguments);
}

// Every row of both tables, every field as stored, in ID order.
QStringList dump(const QString &location)
{
    QStringList rows;
    DirectoryStore store(location);
    for (const auto &[table, columns] :
         {std::pair{QStringLiteral("tblGroup"),
                    QStringLiteral("ID, ParentID, PersonalID, Name, PhoneNumber, FaxNumber, SortNumber, MemberSort")},
          std::pair{QStringLiteral("tblMember"),
                    QStringLiteral("ID, ParentID, PersonalID, Name, LastName, FirstName, PhoneNumber, Memo, "
                                   "DateWritingMemo, SortNumber")}}) {
        QSqlQuery &query = StoreTestAccess::run(store,
                                                QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(columns, table));
        while (query.next()) {
            QStringList fields{table};
            for (int i = 0; i < query.record().count(); ++i)
                fields << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
            rows << fields.join(u'|');
        }
        query.finish();
    }
    return rows;
}

// Every field of both tables of a file as SQLite stores it: its type and its
// bytes, in ID order.
QStringList storedBytes(const QString &file)
{
    QStringList rows;
    DirectoryStore store(file, DirectoryStore::Access::ReadOnly);
    for (const RowKind kind : {RowKind::Group, RowKind::Member}) {
        QStringList fields;
        for (const QString &column : schema::columnsOf(kind))
            fields << QStringLiteral("typeof(%1) || ':' || hex(%1)").arg(column);
        QSqlQuery &query = StoreTestAccess::run(store, QStringLiteral("SELECT %1 FROM %2 ORDER BY ID")
                                                           .arg(fields.join(QStringLiteral(" || '|' || ")),
                                                                schema::tableOf(kind)));
        while (query.next())
            rows << query.value(0).toString();
        query.finish();
    }
    return rows;
}

} // namespace

class KobaruServerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        if (testServerLocation().isEmpty())
            QSKIP("no PostgreSQL server for the tests (KOBARU_TEST_PG is not set)");
    }

    void createMakesTheTablesAndTheViewersReadAndWriteMemosOnly()
    {
        TestServerDatabase database;
        const QString role = QStringLiteral("Phone \"viewer\" %1").arg(database.name());
        executeOn(database.location(),
                  QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(QString(role).replace(u'"', QStringLiteral("\"\""))));
        const ProcessRun run = runKobaru(
            {QStringLiteral("create"), database.location(), QStringLiteral("--viewer-role"), role});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(runKobaru({QStringLiteral("check"), database.location()}).out.startsWith("ok"));
        int id = 0;
        {
            DirectoryStore manager(database.location());
            const int group = manager.addGroup(GroupRecord{0, 0, QString(), QStringLiteral("総務部"), {}, {}, 1, 0});
            id = manager.addMember(
                MemberRecord{0, group, {}, QStringLiteral("山田"), {}, {}, QStringLiteral("100"), {}, {}, 1});
        }
        const QString viewerLocation = QStringLiteral("postgresql://%1@/%2?host=%3")
                                           .arg(QString::fromLatin1(QUrl::toPercentEncoding(role)), database.name(),
                                                parseServerLocation(database.location())->host);
        DirectoryStore viewer(viewerLocation);
        QCOMPARE(viewer.searchMembers(QStringLiteral("山")).size(), 1);
        // Memos through the memo window's compare-then-write alone.
        QCOMPARE(writeMemoIfUnchanged(viewer, id, MemoBaseline::of(*viewer.findMember(id)), QStringLiteral("折り返し"),
                                      QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch()))
                     .outcome,
                 MemoWriteOutcome::Written);
        QCOMPARE(*viewer.findMember(id)->memo, QStringLiteral("折り返し"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, viewer.setMemo(id, QStringLiteral("x"), QDateTime::currentDateTime()));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, viewer.setName(RowKind::Member, id, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, viewer.addGroup(GroupRecord{}));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, viewer.deleteMember(id));
    }

    void copyAndGrantLetTheRoleReadAndWriteMemosOnlyAndRevokeTakesItBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("copy --viewer-role") << QStringLiteral("copy");
        QTest::newRow("grant after a copy") << QStringLiteral("grant");
        QTest::newRow("grant on a directory of an older create") << QStringLiteral("older");
    }
    void copyAndGrantLetTheRoleReadAndWriteMemosOnlyAndRevokeTakesItBack()
    {
        QFETCH(QString, how);
        QTemporaryDir folder;
        const QString demo = folder.filePath(QStringLiteral("demo.mdb"));
        kobaru::writeDemoDirectory(demo);
        TestServerDatabase database;
        const QString role = makeTestLogin(QStringLiteral("phone"));
        const QString roleLocation = locationAs(database.location(), role);
        QStringList copy{QStringLiteral("copy"), demo, database.location()};
        if (how == QLatin1String("copy"))
            copy << QStringLiteral("--viewer-role") << role;
        const ProcessRun copied = runKobaru(copy);
        QCOMPARE(copied.exitCode, 0);
        QCOMPARE(copied.out.contains("may read it and write memos"), how == QLatin1String("copy"));
        if (how == QLatin1String("older")) {
            // What create made and granted before the writers' turn.
            executeOn(database.location(),
                      QStringLiteral("DROP TABLE tblWriterTurn; DROP FUNCTION WriteMemoIfUnchanged(integer, text, "
                                     "text, text, text); GRANT CONNECT ON DATABASE %1 TO PUBLIC; "
                                     "GRANT SELECT ON tblGroup, tblMember TO %2; "
                                     "GRANT UPDATE (Memo, DateWritingMemo) ON tblMember TO %2")
                          .arg(database.name(), role));
            // Its managers and viewers still write, taking turns as before.
            DirectoryStore manager(database.location());
            QVERIFY(manager.setName(RowKind::Member, 1, QStringLiteral("改名")));
            DirectoryStore viewer(roleLocation);
            QCOMPARE(writeMemoIfUnchanged(viewer, 1, MemoBaseline::of(*viewer.findMember(1)), QStringLiteral("旧"),
                                          QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch()))
                         .outcome,
                     MemoWriteOutcome::Written);
            executeOn(roleLocation, QStringLiteral("SELECT ID FROM tblMember FOR UPDATE"));
        }
        if (how != QLatin1String("copy")) {
            const ProcessRun granted = runKobaru({QStringLiteral("grant"), database.location(), role});
            QCOMPARE(granted.exitCode, 0);
            QVERIFY(granted.out.contains(QStringLiteral("%1 may read").arg(role).toUtf8()));
            QCOMPARE(granted.out.contains("made the writers' turn"), how == QLatin1String("older"));
        }
        DirectoryStore::closeIdleConnections();

        // The role reads and writes memos, and nothing else: no row can it
        // lock, no other field can it write.
        const ProcessRun search = runKobaru({QStringLiteral("search"), roleLocation, QStringLiteral("田")});
        QCOMPARE(search.exitCode, 0);
        QVERIFY(!search.out.isEmpty());
        {
            DirectoryStore viewer(roleLocation);
            const int id = viewer.searchMembers(QStringLiteral("田")).first().id;
            QCOMPARE(writeMemoIfUnchanged(viewer, id, MemoBaseline::of(*viewer.findMember(id)),
                                          QStringLiteral("折り返し"),
                                          QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch()))
                         .outcome,
                     MemoWriteOutcome::Written);
            QVERIFY_THROWS_EXCEPTION(DatabaseError, viewer.setName(RowKind::Member, id, QStringLiteral("x")));
        }
        for (const QString &sql :
             {QStringLiteral("SELECT ID FROM tblMember FOR UPDATE"),
              QStringLiteral("SELECT ID FROM tblGroup FOR SHARE"), QStringLiteral("UPDATE tblMember SET Memo = 'x'"),
              QStringLiteral("SELECT 1 FROM tblWriterTurn FOR UPDATE"), QStringLiteral("DELETE FROM tblMember")}) {
            try {
                executeOn(roleLocation, sql);
                QFAIL(qPrintable(QStringLiteral("the role may run ") + sql));
            } catch (const std::runtime_error &error) {
                QVERIFY2(QString::fromStdString(error.what()).contains(QStringLiteral("42501")), error.what());
            }
        }

        const ProcessRun revoked = runKobaru(
            {QStringLiteral("grant"), database.location(), role, QStringLiteral("--revoke")});
        QCOMPARE(revoked.exitCode, 0);
        QVERIFY(revoked.out.contains("may no longer read"));
        DirectoryStore::closeIdleConnections();
        const ProcessRun refused = runKobaru({QStringLiteral("search"), roleLocation, QStringLiteral("田")});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains("may not"), refused.err.constData());
        QVERIFY(refused.out.isEmpty());
        // A directory of an older create keeps PUBLIC's CONNECT; the role
        // connects there but reads nothing all the same.
        QCOMPARE(refused.err.contains("may not connect"), how != QLatin1String("older"));
    }

    void createCopyAndGrantByALoginThatDoesNotOwnTheDatabaseWriteNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("create") << QStringLiteral("create");
        QTest::newRow("copy") << QStringLiteral("copy");
        QTest::newRow("grant") << QStringLiteral("grant");
    }
    void createCopyAndGrantByALoginThatDoesNotOwnTheDatabaseWriteNothing()
    {
        QFETCH(QString, command);
        QTemporaryDir folder;
        const QString demo = folder.filePath(QStringLiteral("demo.mdb"));
        kobaru::writeDemoDirectory(demo);
        TestServerDatabase database;
        if (command == QLatin1String("grant"))
            QCOMPARE(runKobaru({QStringLiteral("copy"), demo, database.location()}).exitCode, 0);
        const QString stranger = makeTestLogin(QStringLiteral("stranger"));
        const QString role = makeTestLogin(QStringLiteral("phone"));
        // It may connect and make tables (and read the directory that is
        // there), but owns nothing.
        executeOn(database.location(),
                  QStringLiteral("GRANT CONNECT, CREATE ON DATABASE %1 TO %2; GRANT CREATE ON SCHEMA public TO %2")
                      .arg(database.name(), stranger));
        if (command == QLatin1String("grant"))
            executeOn(database.location(), QStringLiteral("GRANT SELECT ON tblGroup, tblMember TO %1").arg(stranger));
        // The tables, the database's grants and the tables' grants.
        const auto state = [&] {
            return queryValueOn(database.location(),
                                QStringLiteral("SELECT array_to_string(ARRAY(SELECT table_name FROM "
                                               "information_schema.tables WHERE table_schema = 'public' ORDER BY 1), "
                                               "',') || ' ' || (SELECT COALESCE(datacl::text, '') FROM pg_database "
                                               "WHERE datname = current_database()) || ' ' || COALESCE((SELECT "
                                               "string_agg(COALESCE(relacl::text, ''), ';' ORDER BY relname) FROM "
                                               "pg_class WHERE relname IN ('tblgroup', 'tblmember')), '')"))
                .toString();
        };
        const QString before = state();
        const QString location = locationAs(database.location(), stranger);
        QStringList arguments{command};
        if (command == QLatin1String("copy"))
            arguments << demo;
        arguments << location;
        if (command == QLatin1String("grant"))
            arguments << role;
        else
            arguments << QStringLiteral("--viewer-role") << role;
        const ProcessRun run = runKobaru(arguments);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY2(run.err.contains(QStringLiteral("%1 does not own the database").arg(stranger).toUtf8()),
                 run.err.constData());
        QCOMPARE(state(), before);
    }

    void grantRefusesTheOwnersRoleAnUnknownRoleAndAFile_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("onFile");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("the owner's own role")
            << QStringLiteral("kobaru") << false << 1 << QByteArray("owns the directory");
        QTest::newRow("no such role") << QStringLiteral("nobody_at_all") << false << 1 << QByteArray("does not exist");
        QTest::newRow("a file") << QStringLiteral("phone") << true << 2 << QByteArray("for a directory on a server");
    }
    void grantRefusesTheOwnersRoleAnUnknownRoleAndAFile()
    {
        QFETCH(QString, role);
        QFETCH(bool, onFile);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        QTemporaryDir folder;
        const QString demo = folder.filePath(QStringLiteral("demo.mdb"));
        kobaru::writeDemoDirectory(demo);
        TestServerDatabase database;
        QCOMPARE(runKobaru({QStringLiteral("copy"), demo, database.location()}).exitCode, 0);
        for (const QStringList &extra : {QStringList(), QStringList{QStringLiteral("--revoke")}}) {
            const ProcessRun run = runKobaru(
                QStringList{QStringLiteral("grant"), onFile ? demo : database.location(), role} + extra);
            QCOMPARE(run.exitCode, exitCode);
            QVERIFY2(run.err.contains(message), run.err.constData());
        }
        // The owner still reads and writes.
        DirectoryStore manager(database.location());
        QVERIFY(manager.setName(RowKind::Member, 1, QStringLiteral("改名")));
    }

    void createAndCopyRefuseADatabaseThatHoldsADirectory()
    {
        TestDirectory directory(TestBackend::Server);
        directory.addGroup(0, QStringLiteral("総務部"));
        QTemporaryDir folder;
        const QString demo = folder.filePath(QStringLiteral("demo.mdb"));
        kobaru::writeDemoDirectory(demo);
        for (const QStringList &arguments : {QStringList{QStringLiteral("create"), directory.databasePath()},
                                             QStringList{QStringLiteral("copy"), demo, directory.databasePath()}}) {
            const ProcessRun run = runKobaru(arguments);
            QCOMPARE(run.exitCode, 1);
            QVERIFY(run.err.contains("already holds"));
        }
        QCOMPARE(dump(directory.databasePath()).size(), 1);
    }

    void copyMakesTheSearchIndexesAndIndexAddsThemOnce()
    {
        QTemporaryDir folder;
        const QString demo = folder.filePath(QStringLiteral("demo.mdb"));
        kobaru::writeDemoDirectory(demo);
        TestServerDatabase database;
        QCOMPARE(runKobaru({QStringLiteral("copy"), demo, database.location()}).exitCode, 0);
        const auto indexes = [&] {
            return queryValueOn(database.location(),
                                QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE tablename = 'tblmember' AND "
                                               "indexname IN ('tblmember_nametrigram', 'tblmember_numbertrigram', "
                                               "'tblmember_namepairs')"))
                .toInt();
        };
        QCOMPARE(indexes(), 3);
        // A directory made before them.
        executeOn(database.location(), QStringLiteral("DROP INDEX tblMember_NameTrigram, tblMember_NumberTrigram, "
                                                      "tblMember_NamePairs"));
        executeOn(database.location(), QStringLiteral("DROP EXTENSION pg_trgm"));
        executeOn(database.location(), QStringLiteral("DROP FUNCTION name_pairs"));
        const ProcessRun made = runKobaru({QStringLiteral("index"), database.location()});
        QCOMPARE(made.exitCode, 0);
        QVERIFY2(made.out.startsWith("made the search indexes of "), made.out.constData());
        QCOMPARE(indexes(), 3);
        const ProcessRun again = runKobaru({QStringLiteral("index"), database.location()});
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(again.out.contains("has its search indexes already"), again.out.constData());
        QCOMPARE(indexes(), 3);
        const ProcessRun onFile = runKobaru({QStringLiteral("index"), demo});
        QCOMPARE(onFile.exitCode, 2);
        QVERIFY(onFile.err.contains("server"));
    }

    void checkFindsAnEmptyDatabaseHoldsNoDirectory()
    {
        TestServerDatabase database;
        const ProcessRun run = runKobaru({QStringLiteral("check"), database.location()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!run.out.contains("ok"));
    }

    void copyFromFileToServerAndBackGivesTheSameRowsAndNoReusedIds()
    {
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("demo.mdb"));
        kobaru::writeDemoDirectory(source);
        int deleted = 0;
        {
            // The last member goes: its ID must never come back.
            DirectoryStore store(source);
            QSqlQuery &last = StoreTestAccess::run(store, QStringLiteral("SELECT MAX(ID) FROM tblMember"));
            QVERIFY(last.next());
            deleted = last.value(0).toInt();
            last.finish();
            QVERIFY(store.deleteMember(deleted));
            store.addMember(MemberRecord{0, 0, {}, QStringLiteral("ヌル"), {}, {}, QString(), {}, {}, 0});
            StoreTestAccess::run(store,
                                 QStringLiteral(
                                     "UPDATE tblMember SET LastName = NULL, Memo = NULL, DateWritingMemo = NULL "
                                     "WHERE Name = ?"),
                                 {QStringLiteral("ヌル")})
                .finish();
            deleted = store.lastIdHandedOut(RowKind::Member);
            QVERIFY(store.deleteMember(deleted));
        }
        TestServerDatabase database;
        const QString back = folder.filePath(QStringLiteral("back.mdb"));
        QCOMPARE(runKobaru({QStringLiteral("copy"), source, database.location()}).exitCode, 0);
        QCOMPARE(runKobaru({QStringLiteral("copy"), database.location(), back}).exitCode, 0);
        const QStringList rows = dump(source);
        QVERIFY(rows.size() > 40);
        QCOMPARE(dump(database.location()), rows);
        QCOMPARE(dump(back), rows);
        for (const QString &location : {database.location(), back}) {
            DirectoryStore store(location);
            QVERIFY(store.addMember(MemberRecord{}) > deleted);
        }
    }

    void copyToAServerAndBackKeepsEveryCharacterAndEveryNull()
    {
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("demo.mdb"));
        kobaru::writeDemoDirectory(source);
        // What COPY's text format must escape or could mistake for its own
        // marks, beside text that needs none.
        constexpr int FirstSortNumber = 1000000;
        const QStringList texts{
            QStringLiteral("tab\there"),
            QStringLiteral("line\nfeed\r\nand CR\r"),
            QStringLiteral("back\\slash \\N \\t \\\\"),
            QStringLiteral("\\N"),
            QStringLiteral("\\."),
            QStringLiteral("\\.\n\\.\n"),
            QStringLiteral("\t\n\\\r"),
            QStringLiteral("鈴木 一郎\t折り返し\n内線２０１"),
            QStringLiteral("ｽｽﾞｷ ｲﾁﾛｳ"),
            QStringLiteral("💡 \u00e9\u0301 \u200b \ufeff"),
            QStringLiteral(" "),
            QStringLiteral(""),
        };
        {
            DirectoryStore store(source);
            int sort = FirstSortNumber;
            for (const QString &text : texts)
                StoreTestAccess::run(store,
                                     QStringLiteral("INSERT INTO tblMember (ParentID, PersonalID, Name, LastName, "
                                                    "FirstName, PhoneNumber, Memo, DateWritingMemo, SortNumber) "
                                                    "VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                     {text, text, text, text, text, text, text, ++sort})
                    .finish();
            // Null beside empty text in every text field of both tables.
            StoreTestAccess::run(store,
                                 QStringLiteral("INSERT INTO tblMember (ParentID, PersonalID, Name, LastName, "
                                                "FirstName, PhoneNumber, Memo, DateWritingMemo, SortNumber) "
                                                "VALUES (0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, ?)"),
                                 {FirstSortNumber + 100})
                .finish();
            StoreTestAccess::run(store, QStringLiteral("INSERT INTO tblGroup (ParentID, PersonalID, Name, "
                                                       "PhoneNumber, FaxNumber, SortNumber, MemberSort) "
                                                       "VALUES (0, NULL, NULL, NULL, NULL, 300, NULL)"))
                .finish();
            StoreTestAccess::run(store,
                                 QStringLiteral("INSERT INTO tblGroup (ParentID, PersonalID, Name, "
                                                "PhoneNumber, FaxNumber, SortNumber, MemberSort) "
                                                "VALUES (0, '', ?, '\\', '\t', 301, 0)"),
                                 {texts.at(1)})
                .finish();
        }
        TestServerDatabase database;
        const QString back = folder.filePath(QStringLiteral("back.mdb"));
        QCOMPARE(runKobaru({QStringLiteral("copy"), source, database.location()}).exitCode, 0);
        QCOMPARE(runKobaru({QStringLiteral("copy"), database.location(), back}).exitCode, 0);
        const QStringList rows = dump(source);
        QCOMPARE(dump(database.location()), rows);
        QCOMPARE(storedBytes(back), storedBytes(source));
        // Each text arrived on the server as it was written, not merely
        // the same way back.
        {
            DirectoryStore server(database.location());
            QStringList memos;
            QSqlQuery &query = StoreTestAccess::run(
                server, QStringLiteral("SELECT Memo FROM tblMember WHERE SortNumber > ? ORDER BY SortNumber"),
                {FirstSortNumber});
            while (query.next())
                memos << query.value(0).toString();
            query.finish();
            QCOMPARE(memos.mid(0, texts.size()), texts);
        }
        // The indexes made again after the load are all there, and sound.
        const QString fileIndexes = QStringLiteral(
            "SELECT group_concat(sql, '; ') FROM (SELECT sql FROM sqlite_master WHERE type = 'index' ORDER BY name)");
        QCOMPARE(queryValueOn(back, fileIndexes).toString(), queryValueOn(source, fileIndexes).toString());
        QCOMPARE(runKobaru({QStringLiteral("check"), back}).exitCode, 0);
        QCOMPARE(queryValueOn(database.location(),
                              QStringLiteral("SELECT string_agg(indexname, ',' ORDER BY indexname) FROM pg_indexes "
                                             "WHERE tablename IN ('tblgroup', 'tblmember')"))
                     .toString(),
                 QStringLiteral("tblgroup_parent,tblgroup_pkey,tblmember_namepairs,tblmember_nametrigram,"
                                "tblmember_numbertrigram,tblmember_parent,tblmember_pkey"));
    }

    void copyOfTextThatIsNotUtf8HoldsWhatTheDriverReads()
    {
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("demo.mdb"));
        kobaru::writeDemoDirectory(source);
        // Another tool's bytes: CP932, a lone continuation byte, a byte
        // order mark before the text.
        executeOn(source, QStringLiteral("INSERT INTO tblMember (ParentID, Name, Memo, SortNumber) VALUES "
                                         "(0, CAST(X'8E52' AS TEXT), CAST(X'41BF42' AS TEXT), 1000001), "
                                         "(0, CAST(X'EFBBBF41' AS TEXT), CAST(X'EFBBBF' AS TEXT), 1000002)"));
        TestServerDatabase database;
        const QString file = folder.filePath(QStringLiteral("copy.mdb"));
        const QString back = folder.filePath(QStringLiteral("back.mdb"));
        QCOMPARE(runKobaru({QStringLiteral("copy"), source, database.location()}).exitCode, 0);
        QCOMPARE(runKobaru({QStringLiteral("copy"), source, file}).exitCode, 0);
        QCOMPARE(runKobaru({QStringLiteral("copy"), database.location(), back}).exitCode, 0);
        // A file's copy holds what the driver reads from the source; the
        // server received those very bytes (its driver would drop the byte
        // order mark on reading, so they are compared through a file).
        QCOMPARE(dump(file), dump(source));
        QCOMPARE(storedBytes(back), storedBytes(file));
    }

    void copyThatFailsLeavesNoTablesBehind()
    {
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("demo.mdb"));
        kobaru::writeDemoDirectory(source);
        // A file may hold text in an integer field; the server refuses it
        // at the last row.
        executeOn(source, QStringLiteral(
                              "UPDATE tblMember SET SortNumber = 'first' WHERE ID = (SELECT MAX(ID) FROM tblMember)"));
        TestServerDatabase database;
        const ProcessRun run = runKobaru({QStringLiteral("copy"), source, database.location()});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(
            queryValueOn(database.location(),
                         QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'public'"))
                .toInt(),
            0);
        // A file target that fails is not left behind either.
        const QString target = folder.filePath(QStringLiteral("copy.mdb"));
        QCOMPARE(runKobaru({QStringLiteral("copy"), database.location(), target}).exitCode, 1);
        QVERIFY(!QFile::exists(target));
    }

    void searchExportAndCleanupSayTheSameOnAServerAsOnTheFile()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("demo.mdb"));
        kobaru::writeDemoDirectory(file);
        // Something for the cleanup to find: a member whose group is gone.
        executeOn(file, QStringLiteral("INSERT INTO tblMember (ParentID, Name, PhoneNumber, SortNumber) "
                                       "VALUES (9999, '迷子', '1', 1)"));
        TestServerDatabase database;
        QCOMPARE(runKobaru({QStringLiteral("copy"), file, database.location()}).exitCode, 0);
        const auto lists = [&](const QString &location, const QString &prefix) {
            QStringList arguments{QStringLiteral("export"), location};
            QByteArray bytes;
            for (const QString &list : {QStringLiteral("group"), QStringLiteral("member"), QStringLiteral("block")})
                arguments << QStringLiteral("--") + list << folder.filePath(prefix + list + QStringLiteral(".csv"));
            const ProcessRun run = runKobaru(arguments);
            for (const QString &list : {QStringLiteral("group"), QStringLiteral("member"), QStringLiteral("block")}) {
                QFile csv(folder.filePath(prefix + list + QStringLiteral(".csv")));
                if (csv.open(QIODevice::ReadOnly))
                    bytes += csv.readAll();
            }
            return QByteArray::number(run.exitCode) + bytes;
        };
        const QByteArray fileLists = lists(file, QStringLiteral("file-"));
        QVERIFY(fileLists.size() > 100);
        QCOMPARE(lists(database.location(), QStringLiteral("server-")), fileLists);
        for (const QString &key : {QStringLiteral("田"), QStringLiteral("ｋ"), QStringLiteral("_")}) {
            const ProcessRun onFile = runKobaru({QStringLiteral("search"), file, key});
            QCOMPARE(onFile.exitCode, 0);
            QCOMPARE(runKobaru({QStringLiteral("search"), database.location(), key}).out, onFile.out);
        }
        const ProcessRun cleanedFile = runKobaru({QStringLiteral("cleanup"), file});
        QVERIFY(cleanedFile.out.contains("1 members"));
        QCOMPARE(runKobaru({QStringLiteral("cleanup"), database.location()}).out, cleanedFile.out);
        QCOMPARE(dump(database.location()), dump(file));
    }

    void memoPastItsLengthIsRefusedByCopyAndByTheServersTable_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("toServer");
        QTest::newRow("65,535 to a server") << 65535 << true;
        QTest::newRow("65,536 to a server") << 65536 << true;
        QTest::newRow("65,535 to a file") << 65535 << false;
        QTest::newRow("65,536 to a file") << 65536 << false;
    }
    void memoPastItsLengthIsRefusedByCopyAndByTheServersTable()
    {
        QFETCH(int, length);
        QFETCH(bool, toServer);
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("demo.mdb"));
        kobaru::writeDemoDirectory(source);
        const int id = queryValueOn(source, QStringLiteral("SELECT MAX(ID) FROM tblMember")).toInt();
        executeOn(source, QStringLiteral("UPDATE tblMember SET Memo = substr(replace(hex(zeroblob(40000)), '0', "
                                         "'メ'), 1, %1) WHERE ID = %2")
                              .arg(length)
                              .arg(id));
        QCOMPARE(
            queryValueOn(source, QStringLiteral("SELECT length(Memo) FROM tblMember WHERE ID = %1").arg(id)).toInt(),
            length);
        TestServerDatabase database;
        const QString target = toServer ? database.location() : folder.filePath(QStringLiteral("copy.mdb"));
        const ProcessRun run = runKobaru({QStringLiteral("copy"), source, target});
        if (length <= 65535) {
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(DirectoryStore(target).findMember(id)->memoText().size(), length);
        } else {
            QCOMPARE(run.exitCode, 1);
            const QString name =
                queryValueOn(source, QStringLiteral("SELECT Name FROM tblMember WHERE ID = %1").arg(id)).toString();
            QVERIFY2(run.err.contains(QStringLiteral("member %1 (%2)").arg(id).arg(name).toUtf8()),
                     run.err.constData());
            if (toServer)
                QCOMPARE(queryValueOn(database.location(),
                                      QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                                     "WHERE table_schema = 'public'"))
                             .toInt(),
                         0);
            else
                QVERIFY(!QFile::exists(target));
            return;
        }
        if (!toServer)
            return;
        // The table itself refuses one character more, whoever writes it.
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            executeOn(target, QStringLiteral("UPDATE tblMember SET Memo = Memo || 'x' WHERE ID = %1").arg(id)));
        executeOn(target, QStringLiteral("UPDATE tblMember SET Memo = left(Memo, -1) || 'x' WHERE ID = %1").arg(id));
    }

    void copyRefusesADamagedFileAndWritesNothing_data() { addDamagedDirectoryRows(); }
    void copyRefusesADamagedFileAndWritesNothing()
    {
        QFETCH(bool, indexMismatch);
        QTemporaryDir folder;
        const QString damaged = folder.filePath(QStringLiteral("damaged.mdb"));
        writeDamagedOf(damaged, indexMismatch);
        TestServerDatabase database;
        const QString fileTarget = folder.filePath(QStringLiteral("copy.mdb"));
        for (const QString &target : {database.location(), fileTarget}) {
            const ProcessRun run = runKobaru({QStringLiteral("copy"), damaged, target});
            QCOMPARE(run.exitCode, 1);
            QVERIFY(run.err.contains("damaged"));
        }
        QVERIFY(!QFile::exists(fileTarget));
        QCOMPARE(
            queryValueOn(database.location(),
                         QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'public'"))
                .toInt(),
            0);
    }

    void aPasswordInAnyLocationExitsTwoBeforeConnecting_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QString withPassword = QStringLiteral("postgresql://vorla:secret@192.0.2.1/phone");
        QTest::newRow("create") << QStringList{QStringLiteral("create"), withPassword};
        QTest::newRow("check") << QStringList{QStringLiteral("check"), withPassword};
        QTest::newRow("copy to") << QStringList{QStringLiteral("copy"), QStringLiteral("a.mdb"),
                                                QStringLiteral("postgresql://db/phone?password=secret")};
        QTest::newRow("search") << QStringList{QStringLiteral("search"), withPassword, QStringLiteral("山")};
    }
    void aPasswordInAnyLocationExitsTwoBeforeConnecting()
    {
        QFETCH(QStringList, arguments);
        QElapsedTimer timer;
        timer.start();
        const ProcessRun run = runKobaru(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(
            QString::fromUtf8(run.err),
            QStringLiteral(
                "kobaru: 接続先にﾊﾟｽﾜｰﾄﾞは書けません。\nkobaru: ﾊﾟｽﾜｰﾄﾞはﾊﾟｽﾜｰﾄﾞﾌｧｲﾙ(.pgpass)に置いてください。\n"));
        QVERIFY(timer.elapsed() < 2000);
    }
};

QTEST_GUILESS_MAIN(KobaruServerTest)
#include "test_kobaru_server.moc"
