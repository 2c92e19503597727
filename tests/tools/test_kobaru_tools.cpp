#include "tests/support/ProcessRun.h"
#include "tests/support/SqlScript.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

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

    void searchKeyMayStartWithADash()
    {
        TestDirectory directory;
        directory.addMember(0, QStringLiteral("-24時間窓口"), QStringLiteral("300"), 1);
        const ProcessRun run = runKobaru({QStringLiteral("search"), directory.databasePath(), QStringLiteral("-24")});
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
        const ProcessRun run = runKobaru(
            {QStringLiteral("search"), QStringLiteral("--number"), directory.databasePath(), QStringLiteral("-2041")});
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
