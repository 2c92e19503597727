#include "tools/logic/DemoDirectory.h"
#include "common/core/DirectoryStore.h"
#include "tools/logic/GeneratedDirectory.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace kobaru;

namespace {

// folder: where kobaru starts; the test's own folder unless given.
ProcessRun runKobaru(const QStringList &arguments, const QString &folder = QString())
{
    return runProcess(QStringLiteral(KOBARU_TOOL), arguments, folder);
}

// Every row of both tables, every field, as text.
QStringList dump(const QString &path)
{
    QStringList rows;
    DirectoryStore store(path);
    store.forEachGroup([&](const GroupRecord &g) {
        rows << QStringLiteral("G|%1|%2|%3|%4|%5|%6|%7|%8")
                    .arg(g.id).arg(g.parentId).arg(g.personalId, g.name, g.phoneNumber, g.faxNumber)
                    .arg(g.sortNumber).arg(g.memberSort);
    });
    store.forEachMember([&](const MemberRecord &m) {
        rows << QStringLiteral("M|%1|%2|%3|%4|%5|%6|%7|%8|%9")
                    .arg(m.id).arg(m.parentId)
                    .arg(m.personalId, m.name, m.lastName.value_or(QStringLiteral("<null>")),
                         m.firstName.value_or(QStringLiteral("<null>")), m.phoneNumber, m.memoText(),
                         storedDateText(m.dateWritingMemo))
                + QStringLiteral("|%1").arg(m.sortNumber);
    });
    return rows;
}

// Column name and declared type of each field of a table, read from the file.
QStringList columnsOf(const QString &path, const QString &table)
{
    QStringList columns;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("columns"));
        database.setDatabaseName(path);
        if (database.open()) {
            QSqlQuery query(database);
            query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
            while (query.next())
                columns << query.value(1).toString() + QLatin1Char(' ') + query.value(2).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("columns"));
    return columns;
}

int depthOf(const QList<GroupRecord> &groups, int id)
{
    QHash<int, int> parents;
    for (const GroupRecord &group : groups)
        parents.insert(group.id, group.parentId);
    int depth = 0;
    while (id != 0 && depth <= groups.size()) {
        id = parents.value(id, 0);
        ++depth;
    }
    return depth;
}

} // namespace

class KobaruTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void existingFileIsRefusedAndLeftAsItWas_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("create") << QStringList{QStringLiteral("create")};
        QTest::newRow("demo") << QStringList{QStringLiteral("demo")};
        QTest::newRow("generate") << QStringList{QStringLiteral("generate"), QStringLiteral("--groups"),
                                                 QStringLiteral("3"), QStringLiteral("--members"),
                                                 QStringLiteral("5")};
    }
    void existingFileIsRefusedAndLeftAsItWas()
    {
        QFETCH(QStringList, command);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("電話帳.mdb"));
        const QByteArray original("Standard Jet DB\0 not ours", 25);
        QVERIFY(writeFile(path, original));
        const ProcessRun run = runKobaru(command + QStringList{path});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("exists"));
        QCOMPARE(readBytes(path), original);
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("電話帳.mdb")});
    }

    void badArgumentsGiveTheUsageAndStatusTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("unknown command") << QStringList{QStringLiteral("erase"), QStringLiteral("x.mdb")};
        QTest::newRow("create without a file") << QStringList{QStringLiteral("create")};
        QTest::newRow("create with two files") << QStringList{QStringLiteral("create"), QStringLiteral("x.mdb"),
                                                              QStringLiteral("y.mdb")};
        QTest::newRow("demo with an option") << QStringList{QStringLiteral("demo"), QStringLiteral("--groups"),
                                                            QStringLiteral("3")};
        QTest::newRow("groups not a number") << QStringList{QStringLiteral("generate"), QStringLiteral("x.mdb"),
                                                            QStringLiteral("--groups"), QStringLiteral("abc")};
        QTest::newRow("negative members") << QStringList{QStringLiteral("generate"), QStringLiteral("x.mdb"),
                                                         QStringLiteral("--members=-1")};
        QTest::newRow("depth zero") << QStringList{QStringLiteral("generate"), QStringLiteral("x.mdb"),
                                                   QStringLiteral("--depth"), QStringLiteral("0")};
        QTest::newRow("option without value") << QStringList{QStringLiteral("generate"), QStringLiteral("x.mdb"),
                                                             QStringLiteral("--members")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("generate"), QStringLiteral("x.mdb"),
                                                       QStringLiteral("--width"), QStringLiteral("3")};
        QTest::newRow("unknown program option") << QStringList{QStringLiteral("--width")};
        QTest::newRow("command option before the command")
            << QStringList{QStringLiteral("--groups"), QStringLiteral("3"), QStringLiteral("generate"),
                           QStringLiteral("x.mdb")};
        QTest::newRow("option given twice")
            << QStringList{QStringLiteral("generate"), QStringLiteral("x.mdb"), QStringLiteral("--groups"),
                           QStringLiteral("3"), QStringLiteral("--groups=4")};
        QTest::newRow("empty file name") << QStringList{QStringLiteral("create"), QString()};
        QTest::newRow("search without a key") << QStringList{QStringLiteral("search"), QStringLiteral("x.mdb")};
    }
    void badArgumentsGiveTheUsageAndStatusTwo()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        const ProcessRun run = runKobaru(arguments, folder.path());
        QCOMPARE(run.exitCode, 2);
        QVERIFY(QString::fromUtf8(run.err).contains(QStringLiteral("usage: kobaru")));
        QVERIFY(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void helpAndVersionGoToStandardOutputWithStatusZero_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QStringLiteral("usage: kobaru COMMAND");
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << QStringLiteral("search FILE KEY");
        QTest::newRow("help") << QStringList{QStringLiteral("help")} << QStringLiteral("cleanup FILE");
        QTest::newRow("a command's help")
            << QStringList{QStringLiteral("generate"), QStringLiteral("--help")} << QStringLiteral("--members M");
        QTest::newRow("help after a command's file")
            << QStringList{QStringLiteral("export"), QStringLiteral("x.mdb"), QStringLiteral("-h")}
            << QStringLiteral("--block CSV");
        const QString waits = QStringLiteral("waits up to %1 s for each answer of the server");
        QTest::newRow("a request's wait on a server") << QStringList{QStringLiteral("search"), QStringLiteral("--help")}
                                                      << waits.arg(DirectoryStore::ServerAnswerDeadlineMs / 1000);
        for (const char *command : {"copy", "export", "import", "cleanup", "check", "generate"})
            QTest::addRow("%s waits longer on a server", command)
                << QStringList{QLatin1String(command), QStringLiteral("--help")}
                << waits.arg(DirectoryStore::WholeDirectoryAnswerDeadlineMs / 1000);
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")}
                                   << QStringLiteral("kobaru " KOBARU_VERSION "\n");
    }
    void helpAndVersionGoToStandardOutputWithStatusZero()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        const ProcessRun run = runKobaru(arguments, folder.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        QVERIFY2(QString::fromUtf8(run.out).contains(expected), run.out.constData());
        QVERIFY(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void unwritableFolderFailsWithStatusOne()
    {
        QTemporaryDir folder;
        const ProcessRun run = runKobaru({QStringLiteral("create"), folder.filePath(QStringLiteral("no/such/x.mdb"))});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!run.err.isEmpty());
    }

    void createWritesAnEmptyDirectory()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("empty.mdb"));
        QCOMPARE(runKobaru({QStringLiteral("create"), path}).exitCode, 0);
        DirectoryStore store(path);
        QVERIFY(store.isGroupTableEmpty());
        QCOMPARE(store.countMembersUnder(0), 0);
    }

    void demoHoldsEveryFieldAndOpensThroughTheStore()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("demo.mdb"));
        const ProcessRun run = runKobaru({QStringLiteral("demo"), path});
        QCOMPARE(run.exitCode, 0);
        const QStringList groupColumns = columnsOf(path, QStringLiteral("tblGroup"));
        for (const char *field : {"ID INTEGER", "ParentID INTEGER", "PersonalID TEXT", "Name TEXT",
                                  "PhoneNumber TEXT", "FaxNumber TEXT", "SortNumber INTEGER", "MemberSort INTEGER"})
            QVERIFY2(groupColumns.contains(QString::fromUtf8(field)), field);
        const QStringList memberColumns = columnsOf(path, QStringLiteral("tblMember"));
        for (const char *field : {"ID INTEGER", "ParentID INTEGER", "PersonalID TEXT", "Name TEXT", "LastName TEXT",
                                  "FirstName TEXT", "PhoneNumber TEXT", "Memo TEXT", "DateWritingMemo TEXT",
                                  "SortNumber INTEGER"})
            QVERIFY2(memberColumns.contains(QString::fromUtf8(field)), field);

        DirectoryStore store(path);
        const QList<GroupRecord> groups = store.allGroups();
        int deepest = 0;
        for (const GroupRecord &group : groups) {
            deepest = std::max(deepest, depthOf(groups, group.id));
            QVERIFY(!group.phoneNumber.isEmpty());
        }
        QCOMPARE(deepest, 3);
        QVERIFY(std::any_of(groups.begin(), groups.end(), [](const GroupRecord &g) { return !g.faxNumber.isEmpty(); }));

        QList<MemberRecord> members;
        store.forEachMember([&](const MemberRecord &member) { members << member; });
        QVERIFY(members.size() >= 24);
        const auto any = [&](auto predicate) { return std::any_of(members.begin(), members.end(), predicate); };
        QVERIFY(any([](const MemberRecord &m) { return m.phoneNumber.startsWith(QStringLiteral("http://")); }));
        QVERIFY(any([](const MemberRecord &m) { return m.phoneNumber.startsWith(QStringLiteral("mailto:")); }));
        QVERIFY(any([](const MemberRecord &m) {
            return m.phoneNumber.contains(QLatin1Char('@')) && !m.phoneNumber.startsWith(QStringLiteral("mailto:"));
        }));
        const QString document = demoDocumentPath(path);
        QVERIFY(any([&](const MemberRecord &m) { return m.phoneNumber == document; }));
        QVERIFY(any([](const MemberRecord &m) { return m.name == QStringLiteral("-"); }));
        QVERIFY(store.countMembersUnder(0) > 0);
        const QDate today = QDate::currentDate();
        for (const QDate &written : {today, today.addDays(-4), today.addMonths(-1)})
            QVERIFY2(any([&](const MemberRecord &m) {
                         return !m.memoText().isEmpty() && m.dateWritingMemo.date() == written;
                     }),
                     qPrintable(written.toString(Qt::ISODate)));
        // Sort numbers count the siblings of one kind from 1.
        for (const GroupRecord &group : groups) {
            const QList<MemberRecord> under = store.membersUnder(group.id);
            for (qsizetype i = 0; i < under.size(); ++i)
                QCOMPARE(under.at(i).sortNumber, int(i) + 1);
        }
    }

    void generateIsDeterministicAndShapedByItsOptions()
    {
        QTemporaryDir folder;
        const GenerateOptions options{60, 700, 3};
        const QString first = folder.filePath(QStringLiteral("first.mdb"));
        const QString second = folder.filePath(QStringLiteral("second.mdb"));
        writeGeneratedDirectory(first, options);
        QCOMPARE(runKobaru({QStringLiteral("generate"), second, QStringLiteral("--groups"), QStringLiteral("60"),
                         QStringLiteral("--members"), QStringLiteral("700"), QStringLiteral("--depth=3")})
                     .exitCode,
                 0);
        const QStringList rows = dump(first);
        QCOMPARE(rows, dump(second));
        QCOMPARE(rows.size(), 760);

        DirectoryStore store(first);
        const QList<GroupRecord> groups = store.allGroups();
        int deepest = 0;
        for (const GroupRecord &group : groups)
            deepest = std::max(deepest, depthOf(groups, group.id));
        QCOMPARE(deepest, 3);
        QVERIFY(store.countMembersUnder(0) < 700);

        const QString other = folder.filePath(QStringLiteral("other.mdb"));
        writeGeneratedDirectory(other, GenerateOptions{60, 701, 3});
        QVERIFY(dump(other) != rows);
    }
};

QTEST_GUILESS_MAIN(KobaruTest)
#include "test_kobaru.moc"
