#include "tools/logic/DemoDirectory.h"
#include "common/core/DirectoryStore.h"
#include "tools/commands/Commands.h"
#include "tools/logic/GeneratedDirectory.h"
#include "tests/support/MissingServerDriver.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <functional>

#include <unistd.h>

using namespace kobaru;

namespace {

// folder: where kobaru starts; the test's own folder unless given. Without
// XDG_RUNTIME_DIR, as under cron or su, where Qt has most to say at start-up.
ProcessRun runKobaru(const QStringList &arguments, const QString &folder = QString(),
                     const QByteArray &input = QByteArray())
{
    return runProcessWith(QStringLiteral(KOBARU_TOOL), arguments, input, {QStringLiteral("XDG_RUNTIME_DIR")}, folder);
}

// What the calls of work write to standard error, in this process.
QByteArray standardErrorOf(const std::function<void()> &work)
{
    QTemporaryFile captured;
    if (!captured.open())
        return "cannot capture standard error";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(captured.handle(), STDERR_FILENO);
    work();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    captured.seek(0);
    return captured.readAll();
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

    void usageErrorNamesWhatIsWrongInOneLineAndExitsTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("problem"); // the first line; the second points to the help
        const auto row = [](const char *name, const QStringList &arguments, const char *problem) {
            QTest::newRow(name) << arguments << QString::fromUtf8(problem);
        };
        const QString x = QStringLiteral("x.mdb");
        row("nothing", {}, "kobaru: missing COMMAND");
        row("unknown command", {QStringLiteral("erase"), x}, "kobaru: unknown command: erase");
        row("create without a location", {QStringLiteral("create")}, "kobaru create: missing LOCATION");
        row("create with two files", {QStringLiteral("create"), x, QStringLiteral("y.mdb")},
            "kobaru create: unexpected argument: y.mdb");
        row("demo with an option", {QStringLiteral("demo"), QStringLiteral("--groups"), QStringLiteral("3")},
            "kobaru demo: unknown option: --groups");
        row("groups not a number", {QStringLiteral("generate"), x, QStringLiteral("--groups"), QStringLiteral("abc")},
            "kobaru generate: --groups takes a whole number from 0 to 10000000, not \"abc\"");
        row("negative members", {QStringLiteral("generate"), x, QStringLiteral("--members=-1")},
            "kobaru generate: --members takes a whole number from 0 to 100000000, not \"-1\"");
        row("depth zero", {QStringLiteral("generate"), x, QStringLiteral("--depth"), QStringLiteral("0")},
            "kobaru generate: --depth takes a whole number from 1 to 1000, not \"0\"");
        row("option without value", {QStringLiteral("generate"), x, QStringLiteral("--members")},
            "kobaru generate: missing value after '--members'");
        row("unknown option", {QStringLiteral("generate"), x, QStringLiteral("--width"), QStringLiteral("3")},
            "kobaru generate: unknown option: --width");
        row("unknown short option", {QStringLiteral("check"), QStringLiteral("-q"), x},
            "kobaru check: unknown option: -q");
        row("unknown program option", {QStringLiteral("--width")}, "kobaru: unknown option: --width");
        row("command option before the command",
            {QStringLiteral("--groups"), QStringLiteral("3"), QStringLiteral("generate"), x},
            "kobaru: unknown option: --groups");
        row("option given twice",
            {QStringLiteral("generate"), x, QStringLiteral("--groups"), QStringLiteral("3"),
             QStringLiteral("--groups=4")},
            "kobaru generate: --groups is given more than once");
        row("empty file name", {QStringLiteral("create"), QString()}, "kobaru create: the file name is empty");
        row("search without a key", {QStringLiteral("search"), x}, "kobaru search: missing KEY");
        row("search with a dashed key before --", {QStringLiteral("search"), x, QStringLiteral("-12")},
            "kobaru search: unknown option: -1");
        row("copy without its target", {QStringLiteral("copy"), x}, "kobaru copy: missing TO");
        row("export alone", {QStringLiteral("export")}, "kobaru export: missing FILE");
        row("export without its lists", {QStringLiteral("export"), x}, "kobaru export: missing --group CSV");
        row("export without the member list",
            {QStringLiteral("export"), x, QStringLiteral("--group"), QStringLiteral("g.csv")},
            "kobaru export: missing --member CSV");
        row("two lists to standard output",
            {QStringLiteral("export"), x, QStringLiteral("--group"), QStringLiteral("-"), QStringLiteral("--member"),
             QStringLiteral("-")},
            "kobaru export: only one output may be standard output (-)");
        row("vCard version 2.1",
            {QStringLiteral("export"), x, QStringLiteral("--vcard"), QStringLiteral("-"),
             QStringLiteral("--vcard-version"), QStringLiteral("2.1")},
            "kobaru export: --vcard-version takes 3.0 or 4.0, not \"2.1\"");
        row("vCard version without the vCard",
            {QStringLiteral("export"), x, QStringLiteral("--group"), QStringLiteral("g.csv"),
             QStringLiteral("--member"), QStringLiteral("m.csv"), QStringLiteral("--vcard-version"),
             QStringLiteral("3.0")},
            "kobaru export: --vcard-version goes with --vcard");
        row("print without its PDF", {QStringLiteral("print"), x}, "kobaru print: missing --pdf PDF");
        row("print of one-row blocks",
            {QStringLiteral("print"), x, QStringLiteral("--pdf"), QStringLiteral("-"), QStringLiteral("--rows"),
             QStringLiteral("1")},
            "kobaru print: --rows takes a whole number from 2 to 101, not \"1\"");
        row("print of one-column blocks",
            {QStringLiteral("print"), x, QStringLiteral("--pdf"), QStringLiteral("-"), QStringLiteral("--cols"),
             QStringLiteral("1")},
            "kobaru print: --cols takes a whole number from 2 to 101, not \"1\"");
        row("print with one argument too many",
            {QStringLiteral("print"), QStringLiteral("demo.mdb"), QStringLiteral("--pdf"), QStringLiteral("x.pdf"),
             QStringLiteral("extra")},
            "kobaru print: unexpected argument: extra");
        row("print with two arguments too many",
            {QStringLiteral("print"), x, QStringLiteral("a"), QStringLiteral("--pdf"), QStringLiteral("-"),
             QStringLiteral("b")},
            "kobaru print: unexpected arguments: a b");
        row("import without its vCard file", {QStringLiteral("import"), x}, "kobaru import: missing --vcard VCF");
        row("import without its group", {QStringLiteral("import"), x, QStringLiteral("--vcard"), QStringLiteral("-")},
            "kobaru import: missing --group ID");
        row("help for an unknown command", {QStringLiteral("help"), QStringLiteral("erase")},
            "kobaru: unknown command: erase");
        row("help for two commands", {QStringLiteral("--help"), QStringLiteral("print"), QStringLiteral("export")},
            "kobaru: unexpected argument: export");
    }
    void usageErrorNamesWhatIsWrongInOneLineAndExitsTwo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, problem);
        QTemporaryDir folder;
        const ProcessRun run = runKobaru(arguments, folder.path());
        QCOMPARE(run.exitCode, 2);
        const QString program = problem.section(QStringLiteral(": "), 0, 0);
        QCOMPARE(QString::fromUtf8(run.err), problem + QStringLiteral("\nTry '%1 --help'.\n").arg(program));
        QCOMPARE(run.out, QByteArray());
        QVERIFY(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void helpAndVersionGoToStandardOutputWithStatusZero_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        const QString printUsage = QStringLiteral("usage: kobaru print FILE --pdf PDF");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QStringLiteral("usage: kobaru COMMAND");
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << QStringLiteral("search FILE KEY");
        QTest::newRow("help") << QStringList{QStringLiteral("help")} << QStringLiteral("cleanup FILE");
        QTest::newRow("a command's help")
            << QStringList{QStringLiteral("generate"), QStringLiteral("--help")} << QStringLiteral("--members M");
        QTest::newRow("help after a command's file")
            << QStringList{QStringLiteral("export"), QStringLiteral("x.mdb"), QStringLiteral("-h")}
            << QStringLiteral("--block CSV");
        QTest::newRow("help COMMAND") << QStringList{QStringLiteral("help"), QStringLiteral("print")} << printUsage;
        QTest::newRow("--help COMMAND") << QStringList{QStringLiteral("--help"), QStringLiteral("print")} << printUsage;
        QTest::newRow("-h COMMAND") << QStringList{QStringLiteral("-h"), QStringLiteral("search")}
                                    << QStringLiteral("usage: kobaru search FILE KEY [--number]");
        // print starts Qt's GUI application, which has most to say.
        QTest::newRow("print's help") << QStringList{QStringLiteral("print"), QStringLiteral("--help")} << printUsage;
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

    void optionsAndArgumentsGoInAnyOrder_data()
    {
        QTest::addColumn<QStringList>("arguments"); // FILE stands for the demo directory
        const QString file = QStringLiteral("FILE");
        const QString number = QStringLiteral("--number");
        QTest::newRow("as the help shows it") << QStringList{file, QStringLiteral("21"), number};
        QTest::newRow("option first") << QStringList{number, file, QStringLiteral("21")};
        QTest::newRow("option between") << QStringList{file, number, QStringLiteral("21")};
        QTest::newRow("a dashed key after --")
            << QStringList{number, file, QStringLiteral("--"), QStringLiteral("-21")};
    }
    void optionsAndArgumentsGoInAnyOrder()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        const QString demo = folder.filePath(QStringLiteral("demo.mdb"));
        writeDemoDirectory(demo);
        arguments.replace(arguments.indexOf(QStringLiteral("FILE")), demo);
        const ProcessRun run = runKobaru(QStringList{QStringLiteral("search")} + arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        // The members whose number holds 21: 1121, 1211, 2111 and the others.
        const QList<QByteArray> lines = run.out.split('\n');
        QCOMPARE(lines.size(), 14 + 1);
        QVERIFY(lines.first().contains("\t1121\t"));
    }

    void serverLocationWithoutTheDriverNamesThePackageAndExitsOne_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // A server that is never asked: the driver is missing before it.
        const QString server = QStringLiteral("postgresql://kobaru@kobaru-nowhere.invalid/phone");
        QTest::newRow("check") << QStringList{QStringLiteral("check"), server};
        QTest::newRow("create") << QStringList{QStringLiteral("create"), server};
        QTest::newRow("search") << QStringList{QStringLiteral("search"), server, QStringLiteral("山")};
        QTest::newRow("copy to a server") << QStringList{QStringLiteral("copy"), QStringLiteral("DEMO"), server};
    }
    void serverLocationWithoutTheDriverNamesThePackageAndExitsOne()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        const QString demo = folder.filePath(QStringLiteral("demo.mdb"));
        writeDemoDirectory(demo);
        arguments.replaceInStrings(QStringLiteral("DEMO"), demo);
        const MissingServerDriver missing;
        int exitCode = -1;
        const QByteArray err = standardErrorOf(
            [&] { exitCode = runCommandLine(QStringList{QStringLiteral("kobaru")} + arguments); });
        QCOMPARE(exitCode, 1);
        QCOMPARE(err, QByteArray("kobaru: PostgreSQL locations need the package libqt6sql6-psql\n"));
    }

    void manualPageHasEveryCommandOfTheHelpAndFormatsCleanly()
    {
        const QString page = QString::fromUtf8(readBytes(QStringLiteral(KOBARU_MANPAGE)));
        QVERIFY(page.contains(QStringLiteral(".TH KOBARU 1 ")));
        QVERIFY(page.contains(QStringLiteral("\n.SH NAME\nkobaru \\- ")));
        const QString help = QString::fromUtf8(runKobaru({QStringLiteral("--help")}).out);
        const QString commands = help.section(QStringLiteral("Commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
        QVERIFY(!commands.isEmpty());
        for (const QString &line : commands.split(QLatin1Char('\n'))) {
            const QString name = line.trimmed().section(QLatin1Char(' '), 0, 0);
            QVERIFY2(page.contains(QStringLiteral("\n.SS %1\n.B kobaru %1\n").arg(name)), qPrintable(name));
        }
        // As lintian reads manual pages: no warning of groff at its strictest.
        const ProcessRun groff = runProcess(QStringLiteral("groff"),
                                            {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"),
                                             QStringLiteral(KOBARU_MANPAGE)});
        QCOMPARE(groff.exitCode, 0);
        QCOMPARE(groff.err, QByteArray());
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
