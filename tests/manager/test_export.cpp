#include "common/core/Cp932.h"
#include "common/core/DirectoryStore.h"
#include "manager/logic/PhoneListExport.h"
#include "manager/logic/PhoneListFiles.h"
#include "tests/manager/PhoneListOf.h"
#include "tests/support/SqlScript.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace vorla;

namespace {

// The lines of a list file, decoded, without their CR LF.
QStringList linesOf(const QString &path)
{
    QString text = cp932::decode(readBytes(path));
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

struct ListPaths {
    QString group;
    QString member;
    QString block;
};

ListPaths pathsIn(const TestDirectory &directory)
{
    return {directory.filePath(QStringLiteral("GroupLt.CSV")), directory.filePath(QStringLiteral("MemberLt.CSV")),
            directory.filePath(QStringLiteral("BlockLt.CSV"))};
}

} // namespace

class ExportTest : public QObject {
    Q_OBJECT

private slots:
    void workedExampleComesOutByteForByte()
    {
        TestDirectory directory;
        runSqlScript(directory, fixture(QStringLiteral("example-directory.sql")));
        const ListPaths paths = pathsIn(directory);
        makePhoneListOf(directory.databasePath(), 3, 2, paths.group, paths.member, paths.block);
        QCOMPARE(readBytes(paths.group), readBytes(fixture(QStringLiteral("example-GroupLt.CSV"))));
        QCOMPARE(readBytes(paths.member), readBytes(fixture(QStringLiteral("example-MemberLt.CSV"))));
        QCOMPARE(readBytes(paths.block), readBytes(fixture(QStringLiteral("example-BlockLt.CSV"))));
        // Nothing but the three lists is left in the folder.
        QCOMPARE(QDir(directory.folder()).entryList(QDir::Files).size(), 4);
    }

    void existingListsAreOverwrittenWhole()
    {
        TestDirectory directory;
        runSqlScript(directory, fixture(QStringLiteral("example-directory.sql")));
        const ListPaths paths = pathsIn(directory);
        QVERIFY(writeFile(paths.member, QByteArray(5000, 'x')));
        makePhoneListOf(directory.databasePath(), 0, 0, paths.group, paths.member, paths.block);
        QCOMPARE(readBytes(paths.member), readBytes(fixture(QStringLiteral("example-MemberLt.CSV"))));
        QVERIFY(!QFile::exists(paths.block));
    }

    void noBlockListWithoutSizesOrPath_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("withPath");
        QTest::newRow("sizes 0 x 0") << 0 << 0 << true;
        QTest::newRow("empty block path") << 20 << 4 << false;
    }

    void noBlockListWithoutSizesOrPath()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(bool, withPath);
        TestDirectory directory;
        runSqlScript(directory, fixture(QStringLiteral("example-directory.sql")));
        const ListPaths paths = pathsIn(directory);
        makePhoneListOf(directory.databasePath(), rows, columns, paths.group, paths.member,
                        withPath ? paths.block : QString());
        QVERIFY(QFile::exists(paths.group));
        QVERIFY(QFile::exists(paths.member));
        QVERIFY(!QFile::exists(paths.block));
    }

    void blocksOfTwentyByFourHoldEightFieldsALine()
    {
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("総務部"), 1);
        for (int i = 0; i < 30; ++i)
            directory.addMember(group, QStringLiteral("社員%1").arg(i), QString::number(1000 + i), i + 1);
        const ListPaths paths = pathsIn(directory);
        makePhoneListOf(directory.databasePath(), 20, 4, paths.group, paths.member, paths.block);
        const QStringList lines = linesOf(paths.block);
        QCOMPARE(lines.first(), QStringLiteral("\"名前\",\"番号\",\"名前\",\"番号\",\"名前\",\"番号\",\"名前\",\"番号\""));
        // One block: 20 lines of 8 fields and two blank lines (33 member lines fit in 80 cells).
        QCOMPARE(lines.size(), 1 + 20 + 2);
        for (int r = 1; r <= 20; ++r)
            QCOMPARE(lines.at(r).count(u','), 7);
        QCOMPARE(lines.at(21), QStringLiteral("\"\""));
        QCOMPARE(lines.at(2), QStringLiteral("\"総務部\",\"\",\"社員19\",\"1019\",\"\",\"\",\"\",\"\""));
    }

    void listsLargerThanOneWriteComeOutWhole()
    {
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("総務部"), 1);
        constexpr int Members = 5000;
        {
            DirectoryStore store(directory.databasePath());
            DirectoryStore::Transaction transaction(store);
            for (int i = 0; i < Members; ++i) {
                MemberRecord member;
                member.parentId = group;
                member.name = QStringLiteral("社員%1").arg(i);
                member.phoneNumber = QString::number(10000 + i);
                member.sortNumber = i + 1;
                store.addMember(member);
            }
            transaction.commit();
        }
        const ListPaths paths = pathsIn(directory);
        makePhoneListOf(directory.databasePath(), 20, 4, paths.group, paths.member, paths.block);
        // The header, the separator's pair, the heading, the members, the closing pair.
        const QStringList members = linesOf(paths.member);
        QCOMPARE(members.size(), 1 + 1 + 1 + Members + 1);
        for (int i = 0; i < Members; ++i)
            QCOMPARE(members.at(3 + i), QStringLiteral("\"社員%1\",\"%2\"").arg(i).arg(10000 + i));
        // 5,003 lines fill 62 blocks of 80 cells and part of a 63rd.
        const QStringList blocks = linesOf(paths.block);
        QCOMPARE(blocks.size(), 1 + 63 * (20 + 2));
        QCOMPARE(blocks.at(1 + 62 * 22), QStringLiteral("\"社員4958\",\"14958\",\"社員4978\",\"14978\",\"社員4998\",\"14998\",\"\",\"\""));
    }

    void textIsWrittenInCodePage932()
    {
        TestDirectory directory;
        directory.addGroup(0, QStringLiteral("ｿｳﾑ部～"), 1);
        const ListPaths paths = pathsIn(directory);
        makePhoneListOf(directory.databasePath(), 0, 0, paths.group, paths.member, QString());
        const QByteArray bytes = readBytes(paths.group);
        QVERIFY(bytes.contains(cp932::encode(QStringLiteral("\"ｿｳﾑ部～\",\"\",\"\"\r\n"))));
        // Half-width katakana are one byte each, "部" and "～" two.
        QVERIFY(bytes.contains(QByteArray("\"\xBF\xB3\xD1\x95\x94\x81\x60\"")));
    }

    void quotesInsideFieldsAreDoubled()
    {
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("A \"quoted\", group"), 1);
        directory.addMember(group, QStringLiteral("two\r\nlines"), QStringLiteral("1,2"), 1);
        const ListPaths paths = pathsIn(directory);
        makePhoneListOf(directory.databasePath(), 0, 0, paths.group, paths.member, QString());
        QVERIFY(readBytes(paths.group).contains("\"A \"\"quoted\"\", group\",\"\",\"\"\r\n"));
        QVERIFY(readBytes(paths.member).contains("\"two\r\nlines\",\"1,2\"\r\n"));
    }

    void fieldsWithoutValueAreWrittenEmpty()
    {
        TestDirectory directory;
        directory.execute(QStringLiteral(
            "INSERT INTO tblGroup (ID, ParentID, Name, PhoneNumber, FaxNumber, SortNumber) VALUES (7, 0, NULL, NULL, NULL, 1)"));
        directory.execute(QStringLiteral(
            "INSERT INTO tblMember (ParentID, Name, PhoneNumber, SortNumber) VALUES (7, NULL, NULL, 1)"));
        const ListPaths paths = pathsIn(directory);
        makePhoneListOf(directory.databasePath(), 0, 0, paths.group, paths.member, QString());
        QCOMPARE(linesOf(paths.group).last(), QStringLiteral("\"\",\"\",\"\""));
        QCOMPARE(linesOf(paths.member),
                 (QStringList{QStringLiteral("\"名前\",\"番号\""), QStringLiteral("\"\",\"\""),
                              QStringLiteral("\"\",\"\""), QStringLiteral("\"\",\"\""), QStringLiteral("\"\",\"\"")}));
    }

    void directoryWithMembersButNoGroupsExports()
    {
        TestDirectory directory;
        directory.addMember(0, QStringLiteral("受付"), QStringLiteral("100"), 1);
        directory.addMember(0, QStringLiteral("守衛"), QStringLiteral("101"), 2);
        const ListPaths paths = pathsIn(directory);
        makePhoneListOf(directory.databasePath(), 2, 2, paths.group, paths.member, paths.block);
        QCOMPARE(linesOf(paths.group), QStringList{QStringLiteral("\"名前\",\"電話番号\",\"FAX番号\"")});
        QCOMPARE(linesOf(paths.member),
                 (QStringList{QStringLiteral("\"名前\",\"番号\""), QStringLiteral("\"\",\"\""),
                              QStringLiteral("\"受付\",\"100\""), QStringLiteral("\"守衛\",\"101\"")}));
        QCOMPARE(linesOf(paths.block),
                 (QStringList{QStringLiteral("\"名前\",\"番号\",\"名前\",\"番号\""),
                              QStringLiteral("\"\",\"\",\"守衛\",\"101\""), QStringLiteral("\"受付\",\"100\",\"\",\"\""),
                              QStringLiteral("\"\""), QStringLiteral("\"\"")}));
    }

    void unreachableGroupsAreLeftOut()
    {
        TestDirectory directory;
        runSqlScript(directory, fixture(QStringLiteral("example-directory.sql")));
        // An orphan, and two groups whose parents point at each other.
        directory.execute(QStringLiteral("INSERT INTO tblGroup (ID, ParentID, Name, SortNumber) VALUES (10, 99, 'Lost', 1)"));
        directory.execute(QStringLiteral("INSERT INTO tblGroup (ID, ParentID, Name, SortNumber) VALUES (11, 12, 'LoopA', 1)"));
        directory.execute(QStringLiteral("INSERT INTO tblGroup (ID, ParentID, Name, SortNumber) VALUES (12, 11, 'LoopB', 1)"));
        directory.addMember(10, QStringLiteral("Ghost"), QStringLiteral("999"), 1);
        const ListPaths paths = pathsIn(directory);
        makePhoneListOf(directory.databasePath(), 3, 2, paths.group, paths.member, paths.block);
        QCOMPARE(readBytes(paths.group), readBytes(fixture(QStringLiteral("example-GroupLt.CSV"))));
        QCOMPARE(readBytes(paths.member), readBytes(fixture(QStringLiteral("example-MemberLt.CSV"))));
    }

    void failedExportLeavesPreviousListsAsTheyWere_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::newRow("102 rows") << 102 << 4;
        QTest::newRow("102 columns") << 20 << 102;
        QTest::newRow("rows without columns") << 5 << 0;
    }

    void failedExportLeavesPreviousListsAsTheyWere()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        TestDirectory directory;
        runSqlScript(directory, fixture(QStringLiteral("example-directory.sql")));
        const ListPaths paths = pathsIn(directory);
        QVERIFY(writeFile(paths.group, "old group list"));
        QVERIFY(writeFile(paths.member, "old member list"));
        QVERIFY_THROWS_EXCEPTION(PhoneListError, makePhoneListOf(directory.databasePath(), rows, columns, paths.group,
                                                                 paths.member, paths.block));
        QCOMPARE(readBytes(paths.group), QByteArray("old group list"));
        QCOMPARE(readBytes(paths.member), QByteArray("old member list"));
        QVERIFY(!QFile::exists(paths.block));
        QCOMPARE(QDir(directory.folder()).entryList(QDir::Files).size(), 3);
    }

    void everyListIsWholeOnDiskBeforeTheFirstIsPutInPlace()
    {
        TestDirectory directory;
        runSqlScript(directory, fixture(QStringLiteral("example-directory.sql")));
        const ListPaths paths = pathsIn(directory);
        for (const QString &path : {paths.group, paths.member, paths.block})
            QVERIFY(writeFile(path, "old list"));
        QList<std::pair<QString, QByteArray>> seen;
        PhoneListFiles::setBeforeRenamesForTesting([&](const QList<std::pair<QString, QString>> &renames) {
            for (const auto &[working, target] : renames) {
                seen.append({target, readBytes(working)});
                // No list is in place yet.
                if (readBytes(target) != "old list")
                    seen.append({target, QByteArray("renamed early")});
            }
        });
        makePhoneListOf(directory.databasePath(), 3, 2, paths.group, paths.member, paths.block);
        PhoneListFiles::setBeforeRenamesForTesting({});
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen.at(0).first, paths.group);
        QCOMPARE(seen.at(1).first, paths.member);
        QCOMPARE(seen.at(2).first, paths.block);
        for (const auto &[target, bytes] : seen)
            QCOMPARE(readBytes(target), bytes);
        QCOMPARE(readBytes(paths.block), readBytes(fixture(QStringLiteral("example-BlockLt.CSV"))));
        QCOMPARE(QDir(directory.folder()).entryList(QDir::Files).size(), 4);
    }

    void missingDatabaseWritesNothing()
    {
        TestDirectory directory;
        const ListPaths paths = pathsIn(directory);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, makePhoneListOf(directory.filePath(QStringLiteral("none.mdb")), 0, 0,
                                                                paths.group, paths.member, paths.block));
        QVERIFY(!QFile::exists(paths.group));
        QVERIFY(!QFile::exists(paths.member));
    }

    void unwritableFolderFails()
    {
        TestDirectory directory;
        runSqlScript(directory, fixture(QStringLiteral("example-directory.sql")));
        const QString missingFolder = directory.filePath(QStringLiteral("no/such/folder/"));
        QVERIFY_THROWS_EXCEPTION(PhoneListError, makePhoneListOf(directory.databasePath(), 0, 0,
                                                                 missingFolder + QStringLiteral("G.CSV"),
                                                                 missingFolder + QStringLiteral("M.CSV"), QString()));
    }
};

QTEST_GUILESS_MAIN(ExportTest)
#include "test_export.moc"
