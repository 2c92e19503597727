#include "tests/support/DamagedDirectory.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/SqlScript.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace {

ProcessRun runKobaru(const QStringList &arguments)
{
    return runProcess(QStringLiteral(KOBARU_EXECUTABLE), arguments);
}

struct Example {
    Example() { runSqlScript(directory, fixture(QStringLiteral("example-directory.sql"))); }
    QString file(const QString &name) const { return directory.filePath(name); }
    TestDirectory directory;
};

} // namespace

class KobaruToolsTest : public QObject {
    Q_OBJECT

private slots:
    void exportReproducesTheWorkedExample()
    {
        Example example;
        QFile::copy(fixture(QStringLiteral("example-directory.sql")), example.file(QStringLiteral("g.csv")));
        const ProcessRun run = runKobaru({QStringLiteral("export"), example.directory.databasePath(), QStringLiteral("--group"),
                                       example.file(QStringLiteral("g.csv")), QStringLiteral("--member"),
                                       example.file(QStringLiteral("m.csv")), QStringLiteral("--block"),
                                       example.file(QStringLiteral("b.csv")), QStringLiteral("--rows"), QStringLiteral("3"),
                                       QStringLiteral("--cols"), QStringLiteral("2")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(readBytes(example.file(QStringLiteral("g.csv"))), readBytes(fixture(QStringLiteral("example-GroupLt.CSV"))));
        QCOMPARE(readBytes(example.file(QStringLiteral("m.csv"))), readBytes(fixture(QStringLiteral("example-MemberLt.CSV"))));
        QCOMPARE(readBytes(example.file(QStringLiteral("b.csv"))), readBytes(fixture(QStringLiteral("example-BlockLt.CSV"))));
    }

    void exportBlockListTakesTwentyByFourUnlessToldAndOnlyWithBlock()
    {
        Example example;
        ProcessRun run = runKobaru({QStringLiteral("export"), example.directory.databasePath(), QStringLiteral("--group"),
                                 example.file(QStringLiteral("g.csv")), QStringLiteral("--member=") + example.file(QStringLiteral("m.csv"))});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(QFile::exists(example.file(QStringLiteral("m.csv"))));
        QCOMPARE(QDir(example.directory.folder()).entryList(QDir::Files).size(), 3);

        run = runKobaru({QStringLiteral("export"), example.directory.databasePath(), QStringLiteral("--group"),
                      example.file(QStringLiteral("g.csv")), QStringLiteral("--member"),
                      example.file(QStringLiteral("m.csv")), QStringLiteral("--block"), example.file(QStringLiteral("b.csv"))});
        QCOMPARE(run.exitCode, 0);
        const QList<QByteArray> lines = readBytes(example.file(QStringLiteral("b.csv"))).split('\n');
        QCOMPARE(lines.first().count(','), 7);
        // The header and two blocks (the second section starts a new one) of
        // 20 lines and two blank lines each.
        QCOMPARE(lines.size(), 1 + 2 * (20 + 2) + 1);
    }

    void exportFailuresSayWhyAndLeaveNoFiles_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("missingDatabase");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("missing database") << QStringList{} << true << 1;
        QTest::newRow("102 rows") << QStringList{QStringLiteral("--rows"), QStringLiteral("102")} << false << 2;
        QTest::newRow("rows not a number") << QStringList{QStringLiteral("--rows"), QStringLiteral("x")} << false << 2;
        QTest::newRow("no member list") << QStringList{QStringLiteral("--member")} << false << 2;
    }

    void exportFailuresSayWhyAndLeaveNoFiles()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, missingDatabase);
        QFETCH(int, exitCode);
        Example example;
        QStringList arguments{QStringLiteral("export"),
                              missingDatabase ? example.file(QStringLiteral("gone.mdb")) : example.directory.databasePath(),
                              QStringLiteral("--group"), example.file(QStringLiteral("g.csv"))};
        if (!options.contains(QStringLiteral("--member")))
            arguments << QStringLiteral("--member") << example.file(QStringLiteral("m.csv"));
        arguments << QStringLiteral("--block") << example.file(QStringLiteral("b.csv"));
        if (!options.contains(QStringLiteral("--member")))
            arguments << options;
        const ProcessRun run = runKobaru(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(!run.err.isEmpty());
        QCOMPARE(QDir(example.directory.folder()).entryList(QDir::Files).size(), 1);
    }

    void exportOntoTheDatabaseIsRefusedNamingThePath_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("path");
        // "@" stands for the test folder; kobaru runs in its "sub".
        QTest::newRow("group list on the database") << QStringLiteral("--group") << QStringLiteral("@/directory.mdb");
        QTest::newRow("member list on a relative spelling of it")
            << QStringLiteral("--member") << QStringLiteral("../directory.mdb");
        QTest::newRow("block list on a link to it") << QStringLiteral("--block") << QStringLiteral("@/link.mdb");
        QTest::newRow("group list on its WAL") << QStringLiteral("--group") << QStringLiteral("../directory.mdb-wal");
        QTest::newRow("block list on the member list") << QStringLiteral("--block") << QStringLiteral("@/sub/../m.csv");
    }
    void exportOntoTheDatabaseIsRefusedNamingThePath()
    {
        QFETCH(QString, option);
        QFETCH(QString, path);
        Example example;
        const QString folder = example.directory.folder();
        QVERIFY(QDir(folder).mkdir(QStringLiteral("sub")));
        QVERIFY(QFile::link(example.directory.databasePath(), example.file(QStringLiteral("link.mdb"))));
        const QString target = path.startsWith(u'@') ? folder + path.mid(1) : path;
        QStringList arguments{QStringLiteral("export"), example.directory.databasePath()};
        for (const auto &[name, file] : {std::pair{QStringLiteral("--group"), QStringLiteral("g.csv")},
                                         {QStringLiteral("--member"), QStringLiteral("m.csv")},
                                         {QStringLiteral("--block"), QStringLiteral("b.csv")}})
            arguments << name << (name == option ? target : example.file(file));
        const QByteArray database = readBytes(example.directory.databasePath());

        const ProcessRun run = runProcess(QStringLiteral(KOBARU_EXECUTABLE), arguments, folder + QStringLiteral("/sub"));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(QString::fromUtf8(run.err).contains(target), run.err.constData());
        QCOMPARE(readBytes(example.directory.databasePath()), database);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System), (QStringList{QStringLiteral("directory.mdb"),
                                                                                  QStringLiteral("link.mdb")}));
    }

    void damagedDirectoryIsRefusedByEveryWholeDirectoryCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("indexMismatch");
        const QList<std::pair<const char *, QStringList>> commands{
            {"export",
             {QStringLiteral("export"), QStringLiteral("@"), QStringLiteral("--group"), QStringLiteral("g.csv"),
              QStringLiteral("--member"), QStringLiteral("m.csv"), QStringLiteral("--block"), QStringLiteral("b.csv")}},
            {"cleanup", {QStringLiteral("cleanup"), QStringLiteral("@")}},
            {"print",
             {QStringLiteral("print"), QStringLiteral("@"), QStringLiteral("--pdf"), QStringLiteral("list.pdf")}},
            {"export --vcard",
             {QStringLiteral("export"), QStringLiteral("@"), QStringLiteral("--vcard"), QStringLiteral("out.vcf")}},
            {"import",
             {QStringLiteral("import"), QStringLiteral("@"), QStringLiteral("--vcard"), QStringLiteral("in.vcf"),
              QStringLiteral("--group"), QStringLiteral("0")}},
            {"copy", {QStringLiteral("copy"), QStringLiteral("@"), QStringLiteral("copy.mdb")}},
        };
        for (const auto &[name, arguments] : commands) {
            QTest::addRow("%s, blocks overwritten", name) << arguments << false;
            QTest::addRow("%s, an index byte changed", name) << arguments << true;
        }
    }
    void damagedDirectoryIsRefusedByEveryWholeDirectoryCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, indexMismatch);
        QTemporaryDir folder;
        const QString damaged = folder.filePath(QStringLiteral("damaged.mdb"));
        if (indexMismatch)
            writeIndexMismatchDirectory(damaged);
        else
            writeDamagedDirectory(damaged);
        const QByteArray before = readBytes(damaged);
        arguments.replace(arguments.indexOf(QStringLiteral("@")), damaged);
        const ProcessRun run = runProcess(QStringLiteral(KOBARU_EXECUTABLE), arguments, folder.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("is damaged") && run.err.contains(damaged.toUtf8()), run.err.constData());
        QVERIFY(run.out.isEmpty());
        QCOMPARE(readBytes(damaged), before);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("damaged.mdb")});
    }

    void checkSaysOkOrListsTheProblems()
    {
        Example example;
        const QByteArray sound = readBytes(example.directory.databasePath());
        ProcessRun run = runKobaru({QStringLiteral("check"), example.directory.databasePath()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("ok\n"));
        QCOMPARE(readBytes(example.directory.databasePath()), sound);

        const QString damaged = example.file(QStringLiteral("damaged.mdb"));
        writeDamagedDirectory(damaged);
        const QByteArray before = readBytes(damaged);
        run = runKobaru({QStringLiteral("check"), damaged});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains("out of order"), run.out.constData());
        QVERIFY(!run.out.startsWith("ok"));
        QCOMPARE(readBytes(damaged), before);

        QCOMPARE(runKobaru({QStringLiteral("check"), example.file(QStringLiteral("gone.mdb"))}).exitCode, 1);
    }

    void searchPrintsHitsInTheWindowsOrder()
    {
        TestDirectory directory;
        const int sales = directory.addGroup(0, QStringLiteral("営業部"), 1);
        MemberRecord member;
        member.parentId = sales;
        member.name = QStringLiteral("山田 Taro");
        member.phoneNumber = QStringLiteral("201");
        member.memo = QStringLiteral("外出");
        directory.addMember(member);
        directory.addMember(0, QStringLiteral("受付 taro"), QStringLiteral("100"), 1);
        directory.addMember(sales, QStringLiteral("佐藤"), QStringLiteral("202"), 2);
        const ProcessRun run = runKobaru({QStringLiteral("search"), directory.databasePath(), QStringLiteral("TARO")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("営業部\t山田 Taro\t201\tﾒﾓ\nﾏｲﾌﾞｯｸ\t受付 taro\t100\t\n"));
    }

    void searchKeyMayStartWithADashAfterTheEndOfTheOptions()
    {
        TestDirectory directory;
        directory.addMember(0, QStringLiteral("-24時間窓口"), QStringLiteral("300"), 1);
        const ProcessRun run = runKobaru(
            {QStringLiteral("search"), directory.databasePath(), QStringLiteral("--"), QStringLiteral("-24")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("ﾏｲﾌﾞｯｸ\t-24時間窓口\t300\t\n"));
    }

    void numberSearchFindsAnExtensionInsideANumber()
    {
        TestDirectory directory;
        const int sales = directory.addGroup(0, QStringLiteral("営業部"), 1);
        directory.addMember(sales, QStringLiteral("山田"), QStringLiteral("03-1234-2041"), 1);
        directory.addMember(sales, QStringLiteral("2041号室"), QStringLiteral("5555"), 2);
        directory.addMember(0, QStringLiteral("受付"), QStringLiteral("内線 ２０４１"), 1);
        const ProcessRun run = runKobaru({QStringLiteral("search"), QStringLiteral("--number"),
                                          directory.databasePath(), QStringLiteral("--"), QStringLiteral("-2041")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("営業部\t山田\t03-1234-2041\t\nﾏｲﾌﾞｯｸ\t受付\t内線 ２０４１\t\n"));
    }

    void cleanupEndsOnLoopsAndSaysWhatItRemoved()
    {
        TestDirectory directory;
        directory.addGroup(0, QStringLiteral("ok"), 1);
        directory.execute(QStringLiteral("INSERT INTO tblGroup (ID, ParentID, Name, SortNumber) VALUES (20, 21, 'a', 1)"));
        directory.execute(QStringLiteral("INSERT INTO tblGroup (ID, ParentID, Name, SortNumber) VALUES (21, 20, 'b', 1)"));
        directory.addMember(20, QStringLiteral("lost"));
        directory.addMember(0, QStringLiteral("kept"));
        const ProcessRun run = runKobaru({QStringLiteral("cleanup"), directory.databasePath()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QString::fromUtf8(run.out).trimmed(), QStringLiteral("removed 2 groups and 1 members"));
        QCOMPARE(runKobaru({QStringLiteral("cleanup"), directory.databasePath()}).out.trimmed(),
                 QByteArray("removed 0 groups and 0 members"));
        const ProcessRun missing = runKobaru({QStringLiteral("cleanup"), directory.filePath(QStringLiteral("gone.mdb"))});
        QCOMPARE(missing.exitCode, 1);
    }
};

QTEST_GUILESS_MAIN(KobaruToolsTest)
#include "test_kobaru_tools.moc"
