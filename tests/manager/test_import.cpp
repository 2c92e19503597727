#include "tests/manager/DatabaseLock.h"
#include "common/core/Cp932.h"
#include "common/core/DirectoryStore.h"
#include "manager/logic/DropImport.h"
#include "manager/logic/FavoritesLocator.h"
#include "manager/logic/FolderImport.h"
#include "manager/logic/NewRecords.h"
#include "common/core/Program.h"
#include "tests/support/RecordingMessageService.h"
#include "manager/logic/ShortcutFile.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vorla;

namespace {

QByteArray internetShortcut(const QString &url, const QString &baseUrl = QString())
{
    QByteArray text;
    if (!baseUrl.isEmpty())
        text += "[DEFAULT]\r\nBASEURL=" + baseUrl.toLatin1() + "\r\n";
    text += "[InternetShortcut]\r\nURL=" + url.toLatin1() + "\r\nModified=C0A1B2C3D4E5F601\r\n";
    return text;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A name of 31 code page bytes: 15 two-byte characters and one more byte.
const QString Name31Bytes = QStringLiteral("営業部第一課総務係経理担当者名簿A");

// A failure hook that writes "group NAME" or "member NAME" into events.
RecordFailed recordingInto(QStringList &events)
{
    return [&events](RowKind kind, const QString &name) {
        events << (kind == RowKind::Group ? QStringLiteral("group ") : QStringLiteral("member ")) + name;
    };
}

} // namespace

class ImportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        program().applicationTitle = QStringLiteral("「Kobaru」管理帳 ver.1.1.1");
        QCOMPARE(cp932::byteLength(Name31Bytes), 33);
    }

    void namesAreCutToThirtyBytesNeverInsideACharacter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::newRow("short") << QStringLiteral("総務部") << QStringLiteral("総務部");
        QTest::newRow("31 ascii") << QString(31, u'a') << QString(30, u'a');
        QTest::newRow("half-width kana count one byte")
            << QStringLiteral("ｿｳﾑﾌﾞｿｳﾑﾌﾞｿｳﾑﾌﾞｿｳﾑﾌﾞｿｳﾑﾌﾞｿｳﾑﾌﾞｿｳﾑﾌﾞ") << QStringLiteral("ｿｳﾑﾌﾞｿｳﾑﾌﾞｿｳﾑﾌﾞｿｳﾑﾌﾞｿｳﾑﾌﾞｿｳﾑﾌﾞ");
        QTest::newRow("byte 30 inside a character") << (QStringLiteral("a") + QString(20, u'漢'))
                                                    << (QStringLiteral("a") + QString(14, u'漢'));
    }

    void namesAreCutToThirtyBytesNeverInsideACharacter()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        TestDirectory directory;
        int group = 0;
        int member = 0;
        {
            DirectoryStore store(directory.databasePath());
            QString groupName = name;
            group = CreateNewGroup(store, groupName, 0);
            QCOMPARE(groupName, stored);
            QString memberName = name;
            member = CreateNewMember(store, memberName, memberName, group);
            QCOMPARE(memberName, stored);
        }
        DirectoryStore store(directory.databasePath());
        QCOMPARE(store.findGroup(group)->name, stored);
        QCOMPARE(store.findMember(member)->name, stored);
        // The number is taken whole before the name is cut.
        QCOMPARE(store.findMember(member)->phoneNumber, name);
    }

    void newRecordsGoToTheEndOfTheirSiblingsWithImportFields()
    {
        TestDirectory directory;
        const int parent = directory.addGroup(0, QStringLiteral("総務部"), 1);
        for (int i = 0; i < 5; ++i)
            directory.addMember(parent, QStringLiteral("m%1").arg(i), QString(), i);
        directory.addGroup(parent, QStringLiteral("課"), 9);
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

        int member = 0;
        int group = 0;
        {
            DirectoryStore store(directory.databasePath());
            QString memberName = QStringLiteral("新人");
            member = CreateNewMember(store, memberName, QStringLiteral("1234"), parent);
            QString groupName = QStringLiteral("新課");
            group = CreateNewGroup(store, groupName, parent);
        }

        DirectoryStore store(directory.databasePath());
        const MemberRecord newMember = *store.findMember(member);
        QCOMPARE(newMember.sortNumber, 6);
        QCOMPARE(newMember.parentId, parent);
        QCOMPARE(newMember.phoneNumber, QStringLiteral("1234"));
        QVERIFY(!newMember.lastName.has_value());
        QVERIFY(!newMember.firstName.has_value());
        QCOMPARE(newMember.memo, std::optional<QString>(QStringLiteral("")));
        QCOMPARE(newMember.personalId, QStringLiteral(""));
        QVERIFY(newMember.dateWritingMemo >= before);
        QVERIFY(newMember.dateWritingMemo <= QDateTime::currentDateTime().addSecs(1));

        const GroupRecord newGroup = *store.findGroup(group);
        QCOMPARE(newGroup.sortNumber, 2);
        QCOMPARE(newGroup.parentId, parent);
        QCOMPARE(newGroup.phoneNumber, QStringLiteral(""));
        QCOMPARE(newGroup.faxNumber, QStringLiteral(""));
        QCOMPARE(newGroup.memberSort, 0);
    }

    // The logic shows no box: it tells the window, which shows it.
    void failedCreationIsToldAndAnswersZero()
    {
        RecordingMessageService messages;
        TestDirectory directory;
        const int timeout = DirectoryStore::busyTimeoutMs();
        DirectoryStore::setBusyTimeoutMsForTesting(100);
        QStringList failures;
        const RecordFailed failed = recordingInto(failures);
        {
            DirectoryStore store(directory.databasePath());
            const DatabaseLock lock(directory.databasePath(), DatabaseLock::Kind::Writer);
            QString groupName = QStringLiteral("総務部");
            QCOMPARE(CreateNewGroup(store, groupName, 0, failed), 0);
            QCOMPARE(failures, QStringList{QStringLiteral("group 総務部")});

            QString memberName = Name31Bytes;
            QCOMPARE(CreateNewMember(store, memberName, QStringLiteral("100"), 0, failed), 0);
            QCOMPARE(failures.size(), 2);
            QCOMPARE(failures.last(), QStringLiteral("member 営業部第一課総務係経理担当者名"));
        }
        DirectoryStore::setBusyTimeoutMsForTesting(timeout);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(directory.queryValue(QStringLiteral("SELECT COUNT(*) FROM tblGroup")).toInt(), 0);
        QCOMPARE(directory.queryValue(QStringLiteral("SELECT COUNT(*) FROM tblMember")).toInt(), 0);
    }

    // Each entry's failure is told as it fails, before the import goes on to
    // the next entry.
    void eachFailedEntryIsToldBeforeTheImportGoesOn()
    {
        QTemporaryDir temporary;
        QVERIFY(writeFile(temporary.filePath(QStringLiteral("a.txt")), "a"));
        QVERIFY(writeFile(temporary.filePath(QStringLiteral("Folder/inner.txt")), "x"));
        QVERIFY(writeFile(temporary.filePath(QStringLiteral("b.txt")), "b"));
        TestDirectory directory;
        QStringList events;
        ImportHooks hooks;
        hooks.recordFailed = recordingInto(events);
        hooks.letMessagesRun = [&events]() { events << QStringLiteral("next"); };
        const int timeout = DirectoryStore::busyTimeoutMs();
        DirectoryStore::setBusyTimeoutMsForTesting(100);
        {
            DirectoryStore store(directory.databasePath());
            const DatabaseLock lock(directory.databasePath(), DatabaseLock::Kind::Writer);
            importDroppedPaths(store,
                               {temporary.filePath(QStringLiteral("a.txt")),
                                temporary.filePath(QStringLiteral("Folder")),
                                temporary.filePath(QStringLiteral("b.txt"))},
                               0, hooks);
        }
        DirectoryStore::setBusyTimeoutMsForTesting(timeout);
        QCOMPARE(events,
                 (QStringList{QStringLiteral("member a.txt"), QStringLiteral("next"), QStringLiteral("group Folder"),
                              QStringLiteral("next"), QStringLiteral("member b.txt"), QStringLiteral("next")}));
    }

    void entryHoldingANulIsSkippedWithItsBoxAndTheImportGoesOn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("dropped text") << QStringLiteral("text");
        QTest::newRow("favourite's target") << QStringLiteral("favourite");
        QTest::newRow("folder's group") << QStringLiteral("group");
    }
    void entryHoldingANulIsSkippedWithItsBoxAndTheImportGoesOn()
    {
        QFETCH(QString, kind);
        const QString withNul = QStringLiteral("Bad") + QChar(u'\0') + QStringLiteral("Name");
        QTemporaryDir temporary;
        const QString root = temporary.filePath(QStringLiteral("Favorites"));
        QVERIFY(writeFile(root + QStringLiteral("/Bad.url"),
                          "[InternetShortcut]\r\nURL=http://bad.jp/" + QByteArray(1, '\0') + "x\r\n"));
        QVERIFY(writeFile(root + QStringLiteral("/Good.url"), internetShortcut(QStringLiteral("http://good.jp/"))));
        TestDirectory directory;
        DirectoryStore store(directory.databasePath());
        QStringList events;
        ImportHooks hooks;
        hooks.recordFailed = recordingInto(events);
        if (kind == QLatin1String("text")) {
            QCOMPARE(importDroppedText(store, withNul, 0, hooks), 0);
            QCOMPARE(importDroppedText(store, QStringLiteral("Good"), 0, hooks) > 0, true);
            QCOMPARE(events, QStringList{QStringLiteral("member BadName")});
        } else if (kind == QLatin1String("favourite")) {
            ImportFolder(store, root, 0, ShortcutReading::ReadInternetShortcuts, hooks);
            QCOMPARE(events, QStringList{QStringLiteral("member Bad")});
        } else {
            QString name = withNul;
            QCOMPARE(CreateNewGroup(store, name, 0, hooks.recordFailed), 0);
            QCOMPARE(events, QStringList{QStringLiteral("group BadName")});
            QVERIFY(store.groupsUnder(0).isEmpty());
            return;
        }
        QStringList names;
        QList<MemberRecord> members = store.membersUnder(0);
        for (const GroupRecord &group : store.groupsUnder(0))
            members += store.membersUnder(group.id);
        for (const MemberRecord &member : members)
            names << member.name;
        QCOMPARE(names, QStringList{QStringLiteral("Good")});
        for (const MemberRecord &member : members)
            QVERIFY(!member.phoneNumber.contains(QChar(u'\0')));
    }

    // For a caller whose store cannot be opened at all: the name of the
    // member it would have made, cut as CreateNewMember cuts it.
    void importedNameIsTheCutName()
    {
        QCOMPARE(importedName(Name31Bytes), QStringLiteral("営業部第一課総務係経理担当者名"));
    }

    void shortcutTargetIsTheFirstUrlKeyAnywhere()
    {
        QCOMPARE(shortcutTargetOf(QString::fromLatin1(internetShortcut(QStringLiteral("http://example.jp/")))),
                 QStringLiteral("http://example.jp/"));
        QCOMPARE(shortcutTargetOf(QString::fromLatin1(
                     internetShortcut(QStringLiteral("http://example.jp/page"), QStringLiteral("http://base.jp/")))),
                 QStringLiteral("http://base.jp/"));
        QCOMPARE(shortcutTargetOf(QStringLiteral("[InternetShortcut]\r\nIconIndex=0")), QString());
    }

    void favoritesTreeBecomesGroupsAndMembers()
    {
        QTemporaryDir temporary;
        const QString root = temporary.filePath(QStringLiteral("Favorites"));
        QVERIFY(writeFile(root + QStringLiteral("/Example.url"), internetShortcut(QStringLiteral("http://example.jp/"))));
        QVERIFY(writeFile(root + QStringLiteral("/Based.url"),
                          internetShortcut(QStringLiteral("http://example.jp/x"), QStringLiteral("http://base.jp/"))));
        QVERIFY(writeFile(root + QStringLiteral("/SITE.URL"), internetShortcut(QStringLiteral("http://site.jp/"))));
        QVERIFY(writeFile(root + QStringLiteral("/.hidden.url"), internetShortcut(QStringLiteral("http://hidden.jp/"))));
        QVERIFY(writeFile(root + QStringLiteral("/Level1/Tool.LNK"), "link"));
        QVERIFY(writeFile(root + QStringLiteral("/Level1/Level2/Level3/Deep.url"), internetShortcut(QStringLiteral("http://deep.jp/"))));
        QVERIFY(writeFile(root + QStringLiteral("/Level1/Level2b/note.txt"), "text"));
        QVERIFY(writeFile(root + u'/' + Name31Bytes + QStringLiteral("/x.txt"), "text"));

        TestDirectory directory;
        const int current = directory.addGroup(0, QStringLiteral("総務部"), 1);
        QStringList added;
        int messageRuns = 0;
        ImportHooks hooks;
        hooks.groupAdded = [&added](int parentId, int groupId, const QString &name) {
            added << QStringLiteral("%1>%2:%3").arg(parentId).arg(groupId).arg(name);
        };
        hooks.letMessagesRun = [&messageRuns]() { ++messageRuns; };

        DirectoryStore store(directory.databasePath());
        const int favorites = ImportFolder(store, root + u'/', current, ShortcutReading::ReadInternetShortcuts, hooks);
        QVERIFY(favorites != 0);
        QVERIFY(messageRuns > 0);

        const QList<MemberRecord> top = store.membersUnder(favorites);
        QCOMPARE(top.size(), 3);
        QCOMPARE(top.at(0).name, QStringLiteral("Based"));
        QCOMPARE(top.at(0).phoneNumber, QStringLiteral("http://base.jp/"));
        QCOMPARE(top.at(1).name, QStringLiteral("Example"));
        QCOMPARE(top.at(1).phoneNumber, QStringLiteral("http://example.jp/"));
        // Capital ".URL" is no Internet shortcut for the import.
        QCOMPARE(top.at(2).name, QStringLiteral("SITE.URL"));
        QCOMPARE(top.at(2).phoneNumber, native(root + QStringLiteral("/SITE.URL")));
        QCOMPARE((QList<int>{top.at(0).sortNumber, top.at(1).sortNumber, top.at(2).sortNumber}), (QList<int>{1, 2, 3}));

        const QList<GroupRecord> subgroups = store.groupsUnder(favorites);
        QCOMPARE(subgroups.size(), 2);
        QCOMPARE(subgroups.at(0).name, QStringLiteral("Level1"));
        QCOMPARE(subgroups.at(1).name, cp932::cutToBytes(Name31Bytes, 30));
        QCOMPARE(subgroups.at(1).sortNumber, 2);

        const int level1 = subgroups.at(0).id;
        const QList<MemberRecord> links = store.membersUnder(level1);
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.at(0).name, QStringLiteral("Tool"));
        QCOMPARE(links.at(0).phoneNumber, native(root + QStringLiteral("/Level1/Tool.LNK")));

        const QList<GroupRecord> level2 = store.groupsUnder(level1);
        QCOMPARE(level2.size(), 2);
        QCOMPARE(level2.at(0).name, QStringLiteral("Level2"));
        QCOMPARE(level2.at(1).name, QStringLiteral("Level2b"));
        QCOMPARE((QList<int>{level2.at(0).sortNumber, level2.at(1).sortNumber}), (QList<int>{1, 2}));
        const QList<GroupRecord> level3 = store.groupsUnder(level2.at(0).id);
        QCOMPARE(level3.size(), 1);
        QCOMPARE(store.membersUnder(level3.at(0).id).at(0).phoneNumber, QStringLiteral("http://deep.jp/"));

        QCOMPARE(added.size(), 6);
        QCOMPARE(added.first(), QStringLiteral("%1>%2:Favorites").arg(current).arg(favorites));
        QVERIFY(added.contains(QStringLiteral("%1>%2:%3").arg(favorites).arg(subgroups.at(1).id).arg(subgroups.at(1).name)));
        // Depth first: a folder's whole tree is made before its next sibling.
        QVERIFY(subgroups.at(1).id > level3.at(0).id);
    }

    void folderWhoseGroupFailsIsSkipped()
    {
        RecordingMessageService messages;
        TestDirectory directory;
        QTemporaryDir temporary;
        QVERIFY(writeFile(temporary.filePath(QStringLiteral("Tree/a.txt")), "a"));
        directory.execute(QStringLiteral("DROP TABLE tblGroup"));
        directory.execute(QStringLiteral("CREATE TABLE tblGroup (ID INTEGER PRIMARY KEY, ParentID INTEGER, PersonalID TEXT,"
                                         " Name TEXT CHECK (Name <> 'Tree'), PhoneNumber TEXT, FaxNumber TEXT,"
                                         " SortNumber INTEGER, MemberSort INTEGER)"));
        QStringList failures;
        ImportHooks hooks;
        hooks.recordFailed = recordingInto(failures);
        DirectoryStore store(directory.databasePath());
        QCOMPARE(ImportFolder(store, temporary.filePath(QStringLiteral("Tree")), 0, ShortcutReading::FilePathsOnly,
                              hooks),
                 0);
        QCOMPARE(failures, QStringList{QStringLiteral("group Tree")});
        QCOMPARE(messages.count(), 0);
        QCOMPARE(store.countMembersUnder(0), 0);
    }

    void folderLinkedIntoItselfIsEnteredOnce()
    {
        QTemporaryDir temporary;
        const QString root = temporary.filePath(QStringLiteral("Top"));
        QVERIFY(writeFile(root + QStringLiteral("/Sub/a.txt"), "a"));
        if (!QFile::link(root, root + QStringLiteral("/Sub/Back")))
            QSKIP("no symbolic links here");
        TestDirectory directory;
        DirectoryStore store(directory.databasePath());
        const int top = ImportFolder(store, root, 0, ShortcutReading::FilePathsOnly);
        QVERIFY(top != 0);
        QCOMPARE(store.allGroups().size(), 2);
    }

    void droppedTextBecomesOneMember()
    {
        TestDirectory directory;
        const QString text = QStringLiteral("https://intra.example.jp/directory/phone?list=all");
        DirectoryStore store(directory.databasePath());
        const int member = importDroppedText(store, text, 0);
        QCOMPARE(store.findMember(member)->name, text.left(30));
        QCOMPARE(store.findMember(member)->phoneNumber, text);
    }

    void droppedEmptyTextMakesNoMember()
    {
        TestDirectory directory;
        DirectoryStore store(directory.databasePath());
        QCOMPARE(importDroppedText(store, QString(), 0), 0);
        QCOMPARE(store.countMembersUnder(0), 0);
        const int blanks = importDroppedText(store, QStringLiteral(" "), 0);
        QCOMPARE(store.findMember(blanks)->name, QStringLiteral(" "));
    }

    void droppedFilesAndFoldersKeepTheirOrderAndPaths()
    {
        QTemporaryDir temporary;
        QVERIFY(writeFile(temporary.filePath(QStringLiteral("Site.url")), internetShortcut(QStringLiteral("http://example.jp/"))));
        QVERIFY(writeFile(temporary.filePath(QStringLiteral("Editor.lnk")), "link"));
        QVERIFY(writeFile(temporary.filePath(QStringLiteral("Folder/inner.txt")), "x"));
        TestDirectory directory;
        const int current = directory.addGroup(0, QStringLiteral("総務部"), 1);
        DirectoryStore store(directory.databasePath());
        importDroppedPaths(store,
                           {temporary.filePath(QStringLiteral("Site.url")), temporary.filePath(QStringLiteral("Folder")),
                            temporary.filePath(QStringLiteral("Editor.lnk"))},
                           current);
        const QList<MemberRecord> members = store.membersUnder(current);
        QCOMPARE(members.size(), 2);
        // A dropped ".url" file is an ordinary file.
        QCOMPARE(members.at(0).name, QStringLiteral("Site.url"));
        QCOMPARE(members.at(0).phoneNumber, native(temporary.filePath(QStringLiteral("Site.url"))));
        QCOMPARE(members.at(1).name, QStringLiteral("Editor"));
        const QList<GroupRecord> groups = store.groupsUnder(current);
        QCOMPARE(groups.size(), 1);
        QCOMPARE(store.membersUnder(groups.at(0).id).at(0).name, QStringLiteral("inner.txt"));
    }

    void unreadableDropEndsTheImportKeepingWhatWasMade()
    {
        QTemporaryDir temporary;
        QVERIFY(writeFile(temporary.filePath(QStringLiteral("first.txt")), "x"));
        QVERIFY(writeFile(temporary.filePath(QStringLiteral("last.txt")), "x"));
        TestDirectory directory;
        DirectoryStore store(directory.databasePath());
        QVERIFY_THROWS_EXCEPTION(DropImportError,
                                 importDroppedPaths(store,
                                                    {temporary.filePath(QStringLiteral("first.txt")),
                                                     temporary.filePath(QStringLiteral("gone.txt")),
                                                     temporary.filePath(QStringLiteral("last.txt"))},
                                                    0));
        QCOMPARE(store.countMembersUnder(0), 1);
    }

    void favoritesFolderIsTheFirstCandidateThatExists()
    {
        QTemporaryDir temporary;
        QDir(temporary.path()).mkpath(QStringLiteral("second/Windows/Favorites"));
        QDir(temporary.path()).mkpath(QStringLiteral("third/Favorites"));
        QVERIFY(writeFile(temporary.filePath(QStringLiteral("file/Favorites")), "not a folder"));
        const QString second = temporary.filePath(QStringLiteral("second/Windows/Favorites"));
        QCOMPARE(findFavoritesFolder({temporary.filePath(QStringLiteral("first/Windows/Favorites")),
                                      temporary.filePath(QStringLiteral("file/Favorites")), second + u'/',
                                      temporary.filePath(QStringLiteral("third/Favorites"))}),
                 native(second));
        QCOMPARE(findFavoritesFolder({temporary.filePath(QStringLiteral("nothing"))}), QString());
        // The platform's list ends with the home folder's Favorites.
        QCOMPARE(favoritesCandidates().last(), QDir::home().filePath(QStringLiteral("Favorites")));
    }
};

QTEST_GUILESS_MAIN(ImportTest)
#include "test_import.moc"
