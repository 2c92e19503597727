// The export's checks of its output paths, made before anything is written.
#include "manager/logic/ExportTargets.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

using namespace vorla;

namespace {

// The test folder holds the directory "dir.mdb", a folder "sub", a link
// "link.mdb" to the directory and a link "alias" to the test folder itself.
struct Folder {
    Folder()
    {
        QDir(directory.folder()).mkdir(QStringLiteral("sub"));
        QFile::link(directory.databasePath(), directory.filePath(QStringLiteral("link.mdb")));
        QFile::link(directory.folder(), directory.filePath(QStringLiteral("alias")));
    }
    // Paths are written relative to the test folder with "@/" in front.
    QString resolve(const QString &path) const
    {
        return path.startsWith(QStringLiteral("@/")) ? directory.filePath(path.mid(2)) : path;
    }

    TestDirectory directory;
};

} // namespace

class ExportTargetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outputsThatAreTheDatabaseOrOneFileAreRefused_data()
    {
        QTest::addColumn<QStringList>("outputs");
        QTest::addColumn<int>("problem");
        QTest::addColumn<int>("atFault");
        const int none = int(ExportTargetProblem::None);
        const int database = int(ExportTargetProblem::DatabaseFile);
        const int same = int(ExportTargetProblem::SameFile);
        const QString db = TestDirectory().databasePath().section(u'/', -1);

        QTest::newRow("three lists of their own")
            << QStringList{"@/GroupLt.CSV", "@/MemberLt.CSV", "@/BlockLt.CSV"} << none << -1;
        QTest::newRow("no block list") << QStringList{"@/g.csv", "@/m.csv", ""} << none << -1;
        QTest::newRow("the database") << QStringList{"@/" + db, "@/m.csv"} << database << 0;
        QTest::newRow("the database by a spelling of its folder")
            << QStringList{"@/g.csv", "@/sub/../" + db} << database << 1;
        QTest::newRow("the database through a link to it")
            << QStringList{"@/g.csv", "@/m.csv", "@/link.mdb"} << database << 2;
        QTest::newRow("the database through a linked folder")
            << QStringList{"@/alias/" + db, "@/m.csv"} << database << 0;
        QTest::newRow("its rollback journal") << QStringList{"@/" + db + "-journal", "@/m.csv"} << database << 0;
        QTest::newRow("its WAL") << QStringList{"@/g.csv", "@/alias/" + db + "-wal"} << database << 1;
        QTest::newRow("its shared memory") << QStringList{"@/g.csv", "@/m.csv", "@/" + db + "-shm"} << database << 2;
        QTest::newRow("two lists on one path") << QStringList{"@/g.csv", "@/g.csv"} << same << 1;
        QTest::newRow("two lists on one file, spelt apart")
            << QStringList{"@/g.csv", "@/m.csv", "@/alias/sub/../g.csv"} << same << 2;
        QTest::newRow("a list on another list's working file") << QStringList{"@/g.csv", "@/g.csv.tmp"} << same << 1;
        QTest::newRow("the block list on the member list")
            << QStringList{"@/g.csv", "@/m.csv", "@/alias/m.csv"} << same << 2;
    }
    void outputsThatAreTheDatabaseOrOneFileAreRefused()
    {
        QFETCH(QStringList, outputs);
        QFETCH(int, problem);
        QFETCH(int, atFault);
        Folder folder;
        QStringList paths;
        for (const QString &output : outputs)
            paths << folder.resolve(output);
        const ExportTargetCheck check = checkExportTargets(folder.directory.databasePath(), paths);
        QCOMPARE(int(check.problem), problem);
        QCOMPARE(check.path, atFault < 0 ? QString() : paths.at(atFault));
        QCOMPARE(check.passes(), atFault < 0);
    }

    void relativeSpellingsAndHardLinksNameTheSameFile()
    {
        Folder folder;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.directory.filePath(QStringLiteral("sub")));
        const QString relative = QStringLiteral("../") + folder.directory.databasePath().section(u'/', -1);
        const ExportTargetCheck byRelativePath = checkExportTargets(folder.directory.databasePath(),
                                                                    {relative, QStringLiteral("m.csv")});
        const ExportTargetCheck bothRelative = checkExportTargets(
            relative, {QStringLiteral("g.csv"), folder.directory.filePath(QStringLiteral("sub/g.csv"))});
        QDir::setCurrent(previous);
        QCOMPARE(int(byRelativePath.problem), int(ExportTargetProblem::DatabaseFile));
        QCOMPARE(byRelativePath.path, relative);
        QCOMPARE(int(bothRelative.problem), int(ExportTargetProblem::SameFile));

        const QString hardLink = folder.directory.filePath(QStringLiteral("sub/copy.mdb"));
        QVERIFY(::link(QFile::encodeName(folder.directory.databasePath()).constData(),
                       QFile::encodeName(hardLink).constData())
                == 0);
        QCOMPARE(
            int(checkExportTargets(folder.directory.databasePath(), {hardLink, QStringLiteral("/tmp/m.csv")}).problem),
            int(ExportTargetProblem::DatabaseFile));
    }

    void databaseOpenedThroughALinkKeepsItsJournalBesideItsFile()
    {
        Folder folder;
        const QString link = folder.directory.filePath(QStringLiteral("link.mdb"));
        const QString journal = folder.directory.databasePath() + QStringLiteral("-journal");
        const ExportTargetCheck check = checkExportTargets(link, {QStringLiteral("/tmp/g.csv"), journal});
        QCOMPARE(int(check.problem), int(ExportTargetProblem::DatabaseFile));
        QCOMPARE(check.path, journal);
        QCOMPARE(int(checkExportTargets(link, {link + QStringLiteral("-wal"), journal}).problem),
                 int(ExportTargetProblem::DatabaseFile));
    }

    void listWhoseWorkingFileIsTheDatabaseIsRefused()
    {
        QCOMPARE(exportWorkingPath(QStringLiteral("/x/GroupLt.CSV")), QStringLiteral("/x/GroupLt.CSV.tmp"));
        TestDirectory directory;
        const QString database = directory.filePath(QStringLiteral("lists.csv.tmp"));
        QVERIFY(QFile::copy(directory.databasePath(), database));
        const QString list = directory.filePath(QStringLiteral("lists.csv"));
        const ExportTargetCheck check = checkExportTargets(database,
                                                           {directory.filePath(QStringLiteral("g.csv")), list});
        QCOMPARE(int(check.problem), int(ExportTargetProblem::DatabaseFile));
        QCOMPARE(check.path, list);
    }
};

QTEST_GUILESS_MAIN(ExportTargetsTest)
#include "test_export_targets.moc"
