#include "common/core/DirectoryStore.h"
#include "common/core/Program.h"
#include "common/ui/frmSource.h"
#include "manager/windows/ToolCommands.h"
#include "tests/support/DamagedDirectory.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vorla;

namespace {

bool sameRequest(const MessageRequest &request, const QString &text, const QString &title, MessageButtons buttons,
                 MessageIcon icon)
{
    return request.text == text && request.title == title && request.buttons == buttons && request.icon == icon;
}

// The chooser answers with path (or is closed when it is empty) and notes
// its caption and pattern.
struct Chooser {
    explicit Chooser(const QString &path)
    {
        frmSource::setTestDriver([this, path](frmSource &chooser) {
            caption = chooser.windowTitle();
            pattern = chooser.strFileExtention;
            if (path.isEmpty()) {
                chooser.cmdForm[1]->click();
                return;
            }
            chooser.txtSource->setText(path);
            chooser.cmdForm[0]->click();
        });
    }
    ~Chooser() { frmSource::setTestDriver({}); }
    QString caption;
    QString pattern;
};

struct Fixture {
    Fixture()
    {
        program().databasePath = directory.databasePath();
        group = directory.addGroup(0, QStringLiteral("総務部"), 1);
        directory.addMember(group, QStringLiteral("山田 太郎"), QStringLiteral("1001"), 1);
        main.openAt(QStringLiteral("%1G").arg(group));
        main.clearRecords();
    }
    ~Fixture() { program().databasePath.clear(); }
    QString file(const QString &name) const { return directory.filePath(name); }
    int membersOf(int parentId) { return DirectoryStore(directory.databasePath()).countMembersUnder(parentId); }

    TestDirectory directory;
    RecordingMessageService messages;
    FakeMainWindow main;
    int group = 0;
};

const QByteArray TwoCards = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\nTEL:1\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:B\r\nEND:VCARD\r\n";

} // namespace

class VCardCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void vcardOutWritesTheChosenFileAndSaysSo_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QByteArray>("version");
        QTest::newRow("vCard出力") << 4 << QByteArray("VERSION:4.0\r\n");
        QTest::newRow("vCard 3.0出力") << 6 << QByteArray("VERSION:3.0\r\n");
    }
    void vcardOutWritesTheChosenFileAndSaysSo()
    {
        QFETCH(int, entry);
        QFETCH(QByteArray, version);
        Fixture fixture;
        Chooser chooser(fixture.file(QStringLiteral("out.vcf")));
        ToolCommands(fixture.main).mnuToolItem_Click(entry);
        QCOMPARE(chooser.caption, QStringLiteral("vCard出力先を選択する"));
        QCOMPARE(chooser.pattern, QStringLiteral("*.vcf"));
        const QByteArray written = readBytes(fixture.file(QStringLiteral("out.vcf")));
        QVERIFY(written.contains("FN:山田 太郎\r\n"));
        QVERIFY(written.contains(version));
        QCOMPARE(fixture.messages.count(), 1);
        QVERIFY(sameRequest(fixture.messages.last(), QStringLiteral("vCardの出力が終了しました"),
                            QStringLiteral("vCard出力成功画面"), MessageButtons::Ok, MessageIcon::Information));
    }

    void vcardOutAsksBeforeOverwriting_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("yes") << int(MessageAnswer::Yes) << true;
        QTest::newRow("no") << int(MessageAnswer::No) << false;
    }
    void vcardOutAsksBeforeOverwriting()
    {
        QFETCH(int, answer);
        QFETCH(bool, written);
        Fixture fixture;
        const QString path = fixture.file(QStringLiteral("out.vcf"));
        QVERIFY(writeFile(path, "old"));
        Chooser chooser(path);
        fixture.messages.answerNext(MessageAnswer(answer));
        ToolCommands(fixture.main).mnuToolItem_Click(4);
        QVERIFY(sameRequest(fixture.messages.requests().first(),
                            QStringLiteral("ファイルが重複しています。上書しますか？"),
                            QStringLiteral("ファイル重複警告"), MessageButtons::YesNo, MessageIcon::Critical));
        QCOMPARE(readBytes(path) != "old", written);
        QCOMPARE(fixture.messages.count(), written ? 2 : 1);
    }

    void vcardOutFailureAndClosedChooser_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("messages");
        QTest::newRow("a folder that does not exist") << QStringLiteral("no/such/out.vcf") << 1;
        QTest::newRow("chooser closed") << QString() << 0;
    }
    void vcardOutFailureAndClosedChooser()
    {
        QFETCH(QString, path);
        QFETCH(int, messages);
        Fixture fixture;
        Chooser chooser(path.isEmpty() ? QString() : fixture.file(path));
        ToolCommands(fixture.main).mnuToolItem_Click(4);
        QCOMPARE(fixture.messages.count(), messages);
        if (messages)
            QVERIFY(sameRequest(fixture.messages.last(), QStringLiteral("vCardの出力に失敗しました"),
                                QStringLiteral("vCard出力失敗画面"), MessageButtons::Ok, MessageIcon::Information));
    }

    void vcardInAddsTheCardsToTheListedGroupAndRefillsIt()
    {
        Fixture fixture;
        const QString path = fixture.file(QStringLiteral("in.vcf"));
        QVERIFY(writeFile(path, TwoCards));
        Chooser chooser(path);
        ToolCommands(fixture.main).mnuToolItem_Click(5);
        QCOMPARE(chooser.caption, QStringLiteral("vCard取込元を選択する"));
        QCOMPARE(chooser.pattern, QStringLiteral("*.vcf"));
        QCOMPARE(fixture.membersOf(fixture.group), 3);
        QCOMPARE(fixture.main.memberListFills, QList<int>{fixture.group});
        QVERIFY(sameRequest(fixture.messages.last(), QStringLiteral("2 件取込みました。"),
                            QStringLiteral("vCard取込成功画面"), MessageButtons::Ok, MessageIcon::Information));
    }

    void vcardInOfAnUnreadableFileNamesTheLineAndAddsNothing_data()
    {
        QTest::addColumn<QByteArray>("card");
        QTest::addColumn<QString>("box");
        QTest::newRow("a line without a colon") << QByteArray("BEGIN:VCARD\r\nFN C\r\nEND:VCARD\r\n")
                                                << QStringLiteral("vCardﾌｧｲﾙの 11 行目が読めません。");
        QTest::newRow("a NUL") << QByteArray("BEGIN:VCARD\r\nFN:C\0D\r\nEND:VCARD\r\n", 32)
                               << QStringLiteral("vCardﾌｧｲﾙの 11 行目が読めません。");
        // The card's first line names the member.
        QTest::newRow("a memo too long") << "BEGIN:VCARD\r\nFN:C\r\nNOTE:" + QByteArray(65536, 'm')
                                                + "\r\nEND:VCARD\r\n"
                                         << QStringLiteral("vCardﾌｧｲﾙの 10 行目が読めません。");
    }
    void vcardInOfAnUnreadableFileNamesTheLineAndAddsNothing()
    {
        QFETCH(QByteArray, card);
        QFETCH(QString, box);
        Fixture fixture;
        const QString path = fixture.file(QStringLiteral("in.vcf"));
        QVERIFY(writeFile(path, TwoCards + card));
        Chooser chooser(path);
        ToolCommands(fixture.main).mnuToolItem_Click(5);
        QCOMPARE(fixture.membersOf(fixture.group), 1);
        QVERIFY(sameRequest(fixture.messages.last(), box, QStringLiteral("vCard取込失敗画面"), MessageButtons::Ok,
                            MessageIcon::Warning));
    }

    void vcardInAsksOnceAboutMembersAlreadyThere_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("members");
        QTest::addColumn<QString>("done");
        QTest::newRow("yes imports them") << int(MessageAnswer::Yes) << 3 << QStringLiteral("2 件取込みました。");
        QTest::newRow("no skips them") << int(MessageAnswer::No) << 2 << QStringLiteral("1 件取込みました。");
        QTest::newRow("cancel imports nothing") << int(MessageAnswer::Cancel) << 1 << QString();
    }
    void vcardInAsksOnceAboutMembersAlreadyThere()
    {
        QFETCH(int, answer);
        QFETCH(int, members);
        QFETCH(QString, done);
        Fixture fixture;
        const QString path = fixture.file(QStringLiteral("in.vcf"));
        QVERIFY(writeFile(path, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:山田 太郎\r\nTEL:1001\r\nEND:VCARD\r\n"
                                "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:B\r\nEND:VCARD\r\n"));
        Chooser chooser(path);
        fixture.messages.answerNext(MessageAnswer(answer));
        ToolCommands(fixture.main).mnuToolItem_Click(5);
        QVERIFY(sameRequest(fixture.messages.requests().first(),
                            QStringLiteral("既に同じﾒﾝﾊﾞｰが 1 件あります。\r\n重複するﾒﾝﾊﾞｰを取込みますか？"),
                            QStringLiteral("vCard取込確認画面"), MessageButtons::YesNoCancel, MessageIcon::Question));
        QCOMPARE(fixture.membersOf(fixture.group), members);
        if (done.isEmpty()) {
            QCOMPARE(fixture.messages.count(), 1);
            QVERIFY(fixture.main.memberListFills.isEmpty());
            return;
        }
        QCOMPARE(fixture.messages.count(), 2);
        QVERIFY(sameRequest(fixture.messages.last(), done, QStringLiteral("vCard取込成功画面"), MessageButtons::Ok,
                            MessageIcon::Information));
    }

    void vcardInAsksWhetherToMakeGroupsByOrganisation_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("members");
        QTest::addColumn<int>("nodes");
        QTest::newRow("yes makes them") << int(MessageAnswer::Yes) << 2 << 2;
        QTest::newRow("no keeps the cards in the group") << int(MessageAnswer::No) << 3 << 0;
        QTest::newRow("cancel imports nothing") << int(MessageAnswer::Cancel) << 1 << 0;
    }
    void vcardInAsksWhetherToMakeGroupsByOrganisation()
    {
        QFETCH(int, answer);
        QFETCH(int, members);
        QFETCH(int, nodes);
        Fixture fixture;
        const QString path = fixture.file(QStringLiteral("in.vcf"));
        QVERIFY(writeFile(path, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nORG:本社;庶務係\r\nEND:VCARD\r\n"
                                "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:B\r\nEND:VCARD\r\n"));
        Chooser chooser(path);
        fixture.messages.answerNext(MessageAnswer(answer));
        ToolCommands(fixture.main).mnuToolItem_Click(5);
        QVERIFY(sameRequest(fixture.messages.requests().first(), QStringLiteral("所属(ORG)ごとにｸﾞﾙｰﾌﾟを作りますか？"),
                            QStringLiteral("vCard取込確認画面"), MessageButtons::YesNoCancel, MessageIcon::Question));
        QCOMPARE(fixture.membersOf(fixture.group), members);
        QCOMPARE(fixture.main.addedNodes.size(), nodes);
        if (nodes) {
            const QList<GroupRecord> made = DirectoryStore(fixture.directory.databasePath()).groupsUnder(fixture.group);
            QCOMPARE(made.size(), 1);
            const QString head = QStringLiteral("%1G").arg(made.first().id);
            QCOMPARE(fixture.main.addedNodes.first(),
                     QStringLiteral("%1G>").arg(fixture.group) + head + QStringLiteral(":本社"));
            QVERIFY(fixture.main.addedNodes.last().startsWith(head + QStringLiteral(">")));
            QVERIFY(fixture.main.addedNodes.last().endsWith(QStringLiteral(":庶務係")));
        }
        QCOMPARE(fixture.messages.count(), answer == int(MessageAnswer::Cancel) ? 1 : 2);
    }

    void vcardOutOverTheDatabaseIsRefused()
    {
        Fixture fixture;
        const QByteArray before = readBytes(fixture.directory.databasePath());
        Chooser chooser(fixture.directory.databasePath());
        ToolCommands(fixture.main).mnuToolItem_Click(4);
        QCOMPARE(fixture.messages.count(), 1);
        QVERIFY(sameRequest(fixture.messages.last(), QStringLiteral("出力先にﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙは指定できません。"),
                            QStringLiteral("ファイル出力警告"), MessageButtons::Ok, MessageIcon::Critical));
        QCOMPARE(readBytes(fixture.directory.databasePath()), before);
    }

    void vcardInToADamagedDirectoryShowsTheDamageAndAddsNothing_data() { addDamagedDirectoryRows(); }
    void vcardInToADamagedDirectoryShowsTheDamageAndAddsNothing()
    {
        QFETCH(bool, indexMismatch);
        Fixture fixture;
        const QString damaged = fixture.file(QStringLiteral("damaged.mdb"));
        writeDamagedOf(damaged, indexMismatch);
        const QByteArray before = readBytes(damaged);
        program().databasePath = damaged;
        const QString path = fixture.file(QStringLiteral("in.vcf"));
        QVERIFY(writeFile(path, TwoCards));
        Chooser chooser(path);
        ToolCommands(fixture.main).mnuToolItem_Click(5);
        QCOMPARE(fixture.messages.count(), 1);
        QVERIFY(sameRequest(fixture.messages.last(), DamagedBoxText, DamagedBoxTitle, MessageButtons::Ok,
                            MessageIcon::Critical));
        QCOMPARE(readBytes(damaged), before);
        QVERIFY(fixture.main.memberListFills.isEmpty());
    }
};

QTEST_MAIN(VCardCommandsTest)
#include "test_vcard_commands.moc"
