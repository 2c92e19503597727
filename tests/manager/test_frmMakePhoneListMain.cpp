#include "tests/support/DamagedDirectory.h"
#include "tests/support/FakeMainWindow.h"
#include "common/core/Program.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/SqlScript.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"
#include "manager/windows/ToolCommands.h"
#include "common/ui/Twips.h"
#include "manager/windows/frmMakePhoneListMain.h"
#include "common/ui/frmSource.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vorla;

namespace {

const MessageRequest DoneMessage{QStringLiteral("ﾘｽﾄの出力が終了しました"), QStringLiteral("リスト出力成功画面"),
                                 MessageButtons::Ok, MessageIcon::Information};
const MessageRequest FailedMessage{QStringLiteral("ﾘｽﾄの出力に失敗しました"), QStringLiteral("リスト出力失敗画面"),
                                   MessageButtons::Ok, MessageIcon::Information};
const MessageRequest OverwriteQuestion{QStringLiteral("ファイルが重複しています。上書しますか？"),
                                       QStringLiteral("ファイル重複警告"), MessageButtons::YesNo,
                                       MessageIcon::Critical};
const MessageRequest NoBlockListQuestion{QStringLiteral("ブロックリストは出力しません。よろしいですか？"),
                                         QStringLiteral("ブロックリスト出力警告"), MessageButtons::YesNoCancel,
                                         MessageIcon::Critical};
const MessageRequest FileNameMissing{QStringLiteral("ファイル名を入力して下さい"), QStringLiteral("ファイル出力警告"),
                                     MessageButtons::Ok, MessageIcon::Critical};
const MessageRequest TargetIsDatabase{QStringLiteral("出力先にﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙは指定できません。"),
                                      QStringLiteral("ファイル出力警告"), MessageButtons::Ok, MessageIcon::Critical};
const MessageRequest TargetsShareAFile{QStringLiteral("同じﾌｧｲﾙを二つのﾘｽﾄの出力先にはできません。"),
                                       QStringLiteral("ファイル出力警告"), MessageButtons::Ok, MessageIcon::Critical};
const MessageRequest DatabaseDamaged{QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙが壊れています。\r\n"
                                                    "ﾊﾞｯｸｱｯﾌﾟから戻すか、管理者に連絡してください。"),
                                     QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｴﾗｰ"), MessageButtons::Ok, MessageIcon::Critical};

bool sameRequest(const MessageRequest &a, const MessageRequest &b)
{
    return a.text == b.text && a.title == b.title && a.buttons == b.buttons && a.icon == b.icon;
}

// The export window on the worked example's directory, with its default
// paths in the test folder.
struct ExportWindow {
    ExportWindow()
    {
        runSqlScript(directory, fixture(QStringLiteral("example-directory.sql")));
        window.setDefaultPaths(directory.folder());
        window.LocalDatabaseFile = directory.databasePath();
    }
    QString path(int index) const { return window.txtFileNameBox[index]->text(); }
    void setSizes(const QString &rows, const QString &columns)
    {
        window.txtMatrixSize[0]->setText(rows);
        window.txtMatrixSize[1]->setText(columns);
    }
    QString sizes() const
    {
        return window.txtMatrixSize[0]->text() + u'x' + window.txtMatrixSize[1]->text();
    }
    int filesInFolder() const { return int(QDir(directory.folder()).entryList(QDir::Files).size()) - 1; }

    TestDirectory directory;
    RecordingMessageService messages;
    frmMakePhoneListMain window;
};

} // namespace

class MakePhoneListMainTest : public QObject {
    Q_OBJECT

private slots:
    void init() { twips::setDpiForTesting(96); }

    void cleanup()
    {
        frmMakePhoneListMain::setTestDriver({});
        frmSource::setTestDriver({});
        program().databasePath.clear();
    }

    void toolsCommandOpensTheWindowWithDefaultPaths()
    {
        TestDirectory directory;
        program().databasePath = directory.databasePath();
        const QString previous = QDir::currentPath();
        QDir::setCurrent(directory.folder());
        FakeMainWindow main;
        main.widget.show();
        QStringList seen;
        QString database;
        bool modal = false;
        QPoint centre;
        frmMakePhoneListMain::setTestDriver([&](frmMakePhoneListMain &window) {
            for (int i = 0; i < 3; ++i)
                seen << window.txtFileNameBox[i]->text();
            seen << window.txtMatrixSize[0]->text() << window.txtMatrixSize[1]->text() << window.windowTitle();
            database = window.LocalDatabaseFile;
            modal = window.isModal();
            centre = window.frameGeometry().center();
        });
        ToolCommands(main).mnuToolItem_Click(0);
        QDir::setCurrent(previous);
        const QString folder = QDir::toNativeSeparators(QDir(directory.folder()).canonicalPath());
        QCOMPARE(seen, (QStringList{folder + QDir::separator() + QStringLiteral("GroupLt.CSV"),
                                    folder + QDir::separator() + QStringLiteral("MemberLt.CSV"),
                                    folder + QDir::separator() + QStringLiteral("BlockLt.CSV"), QStringLiteral("20"),
                                    QStringLiteral("4"), QStringLiteral("内線電話帳ﾘｽﾄ作成画面")}));
        QCOMPARE(database, directory.databasePath());
        QVERIFY(modal);
        // Centred before it is shown, the window's frame is not yet known.
        QVERIFY((centre - main.widget.frameGeometry().center()).manhattanLength() <= 6);
    }

    void controlsShowTheirTextsAtTheirPlaces()
    {
        frmMakePhoneListMain window;
        const auto label = [&window](const QString &name) { return window.findChild<QLabel *>(name)->text(); };
        QCOMPARE(label(QStringLiteral("lblFileNameLabel_0")), QStringLiteral("ｸﾞﾙｰﾌﾟﾘｽﾄ"));
        QCOMPARE(label(QStringLiteral("lblFileNameLabel_1")), QStringLiteral("ﾒﾝﾊﾞｰﾘｽﾄ"));
        QCOMPARE(label(QStringLiteral("lblFileNameLabel_2")), QStringLiteral("ﾌﾞﾛｯｸﾘｽﾄ"));
        QCOMPARE(label(QStringLiteral("Label2")), QStringLiteral("ﾌﾞﾛｯｸ（行列）ｻｲｽﾞの設定"));
        QCOMPARE(label(QStringLiteral("Label1")), QStringLiteral("×"));
        QCOMPARE(label(QStringLiteral("Label3")), QStringLiteral("※ ﾌﾞﾛｯｸｻｲｽﾞは最大で 100×100 です"));
        QCOMPARE(window.cmdForm[0]->text(), QStringLiteral("ﾘｽﾄ作成"));
        QCOMPARE(window.cmdForm[1]->text(), QStringLiteral("閉じる"));
        QCOMPARE(window.cmdFileReference[2]->text(), QStringLiteral("参照"));
        QCOMPARE(window.txtFileNameBox[1]->geometry(), twips::toPixels(1200, 720, 5415, 375));
    }

    void workedExampleThroughTheWindow()
    {
        ExportWindow fixture;
        fixture.setSizes(QStringLiteral("3"), QStringLiteral("2"));
        fixture.window.cmdForm[0]->click();
        QCOMPARE(fixture.messages.count(), 1);
        QVERIFY(sameRequest(fixture.messages.last(), DoneMessage));
        QCOMPARE(readBytes(fixture.path(0)), readBytes(::fixture(QStringLiteral("example-GroupLt.CSV"))));
        QCOMPARE(readBytes(fixture.path(1)), readBytes(::fixture(QStringLiteral("example-MemberLt.CSV"))));
        QCOMPARE(readBytes(fixture.path(2)), readBytes(::fixture(QStringLiteral("example-BlockLt.CSV"))));
    }

    void sizesThatFailTheCheckMeanNoBlockList_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("columns");
        QTest::newRow("1 row") << QStringLiteral("1") << QStringLiteral("4");
        QTest::newRow("0 columns") << QStringLiteral("20") << QStringLiteral("0");
        QTest::newRow("a letter") << QStringLiteral("2a") << QStringLiteral("4");
        QTest::newRow("a blank") << QStringLiteral(" ") << QStringLiteral("4");
        QTest::newRow("full-width digits") << QStringLiteral("２０") << QStringLiteral("4");
        QTest::newRow("a sign") << QStringLiteral("-5") << QStringLiteral("4");
    }

    void sizesThatFailTheCheckMeanNoBlockList()
    {
        QFETCH(QString, rows);
        QFETCH(QString, columns);
        ExportWindow fixture;
        fixture.setSizes(rows, columns);
        fixture.window.cmdForm[0]->click();
        QCOMPARE(fixture.sizes(), QStringLiteral("0x0"));
        QCOMPARE(fixture.messages.count(), 1);
        QVERIFY(sameRequest(fixture.messages.last(), DoneMessage));
        QVERIFY(QFile::exists(fixture.path(0)));
        QVERIFY(QFile::exists(fixture.path(1)));
        QVERIFY(!QFile::exists(fixture.path(2)));
    }

    void emptySizeBoxWritesNothingAndSaysNothing_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("columns");
        QTest::newRow("rows") << QString() << QStringLiteral("4");
        QTest::newRow("columns") << QStringLiteral("20") << QString();
    }

    void emptySizeBoxWritesNothingAndSaysNothing()
    {
        QFETCH(QString, rows);
        QFETCH(QString, columns);
        ExportWindow fixture;
        fixture.setSizes(rows, columns);
        fixture.window.cmdForm[0]->click();
        QCOMPARE(fixture.messages.count(), 0);
        QCOMPARE(fixture.filesInFolder(), 0);
        QCOMPARE(fixture.sizes(), rows + u'x' + columns);
    }

    void emptyBlockPathIsAskedAbout_data()
    {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("yes") << MessageAnswer::Yes << true;
        QTest::newRow("no") << MessageAnswer::No << false;
        QTest::newRow("cancel") << MessageAnswer::Cancel << false;
    }

    void emptyBlockPathIsAskedAbout()
    {
        QFETCH(MessageAnswer, answer);
        QFETCH(bool, written);
        ExportWindow fixture;
        fixture.window.txtFileNameBox[2]->clear();
        fixture.messages.answerNext(answer);
        fixture.window.cmdForm[0]->click();
        QVERIFY(sameRequest(fixture.messages.requests().first(), NoBlockListQuestion));
        QCOMPARE(fixture.filesInFolder(), written ? 2 : 0);
        QCOMPARE(fixture.sizes(), written ? QStringLiteral("0x0") : QStringLiteral("20x4"));
        QCOMPARE(fixture.messages.count(), written ? 2 : 1);
    }

    void emptyListPathIsRefused_data()
    {
        QTest::addColumn<int>("box");
        QTest::newRow("group list") << 0;
        QTest::newRow("member list") << 1;
    }

    void emptyListPathIsRefused()
    {
        QFETCH(int, box);
        ExportWindow fixture;
        fixture.window.txtFileNameBox[box]->clear();
        fixture.window.cmdForm[0]->click();
        QCOMPARE(fixture.messages.count(), 1);
        QVERIFY(sameRequest(fixture.messages.last(), FileNameMissing));
        QCOMPARE(fixture.filesInFolder(), 0);
    }

    void eachExistingFileIsAskedAbout_data()
    {
        QTest::addColumn<QList<MessageAnswer>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("written");
        QTest::newRow("all yes") << QList<MessageAnswer>{MessageAnswer::Yes, MessageAnswer::Yes, MessageAnswer::Yes}
                                 << 3 << true;
        QTest::newRow("no for the block list")
            << QList<MessageAnswer>{MessageAnswer::Yes, MessageAnswer::Yes, MessageAnswer::No} << 3 << false;
        QTest::newRow("no for the group list") << QList<MessageAnswer>{MessageAnswer::No} << 1 << false;
    }

    void eachExistingFileIsAskedAbout()
    {
        QFETCH(QList<MessageAnswer>, answers);
        QFETCH(int, questions);
        QFETCH(bool, written);
        ExportWindow fixture;
        for (int i = 0; i < 3; ++i)
            QVERIFY(writeFile(fixture.path(i), "old"));
        for (MessageAnswer answer : answers)
            fixture.messages.answerNext(answer);
        fixture.window.cmdForm[0]->click();
        for (int i = 0; i < questions; ++i)
            QVERIFY(sameRequest(fixture.messages.requests().at(i), OverwriteQuestion));
        QCOMPARE(fixture.messages.count(), questions + (written ? 1 : 0));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(readBytes(fixture.path(i)) == "old", !written);
    }

    void sizesBeyondTheBlockBufferFail_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::newRow("102 rows") << QStringLiteral("102");
        QTest::newRow("beyond 16 bits") << QStringLiteral("40000");
        QTest::newRow("beyond any integer") << QStringLiteral("99999999999999999999999");
    }

    void sizesBeyondTheBlockBufferFail()
    {
        QFETCH(QString, rows);
        ExportWindow fixture;
        fixture.setSizes(rows, QStringLiteral("4"));
        fixture.window.cmdForm[0]->click();
        QCOMPARE(fixture.messages.count(), 1);
        QVERIFY(sameRequest(fixture.messages.last(), FailedMessage));
        QCOMPARE(fixture.filesInFolder(), 0);
        QVERIFY(fixture.window.isEnabled());
    }

    void listOnTheDatabaseIsRefusedAndTheWindowStaysOpen_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("databaseItself");
        // "@" stands for the test folder; the current folder is its "sub".
        QTest::newRow("group list on the database") << 0 << QStringLiteral("@/directory.mdb") << true;
        QTest::newRow("member list on a relative spelling of it") << 1 << QStringLiteral("../directory.mdb") << true;
        QTest::newRow("block list on a link to it") << 2 << QStringLiteral("@/link.mdb") << true;
        QTest::newRow("member list on its journal") << 1 << QStringLiteral("@/sub/../directory.mdb-journal") << true;
        QTest::newRow("block list on the group list") << 2 << QStringLiteral("../GroupLt.CSV") << false;
    }
    void listOnTheDatabaseIsRefusedAndTheWindowStaysOpen()
    {
        QFETCH(int, box);
        QFETCH(QString, path);
        QFETCH(bool, databaseItself);
        ExportWindow fixture;
        const QString folder = fixture.directory.folder();
        QVERIFY(QDir(folder).mkdir(QStringLiteral("sub")));
        QVERIFY(QFile::link(fixture.directory.databasePath(), fixture.directory.filePath(QStringLiteral("link.mdb"))));
        // Existing lists: no overwrite question may come before the refusal.
        for (int i = 0; i < 3; ++i)
            QVERIFY(writeFile(fixture.path(i), "old"));
        const QByteArray database = readBytes(fixture.directory.databasePath());
        const QString previous = QDir::currentPath();
        QDir::setCurrent(QDir(folder).filePath(QStringLiteral("sub")));
        fixture.window.txtFileNameBox[box]->setText(path.startsWith(u'@') ? folder + path.mid(1) : path);
        fixture.window.show();
        fixture.window.cmdForm[0]->click();
        QDir::setCurrent(previous);

        QCOMPARE(fixture.messages.count(), 1);
        QVERIFY(sameRequest(fixture.messages.last(), databaseItself ? TargetIsDatabase : TargetsShareAFile));
        QVERIFY(fixture.window.isVisible());
        QCOMPARE(readBytes(fixture.directory.databasePath()), database);
        QCOMPARE(readBytes(fixture.directory.filePath(QStringLiteral("GroupLt.CSV"))), QByteArray("old"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System).size(), 5);
    }

    void damagedDirectoryIsRefusedBeforeAnyListIsWritten_data() { addDamagedDirectoryRows(); }
    void damagedDirectoryIsRefusedBeforeAnyListIsWritten()
    {
        QFETCH(bool, indexMismatch);
        ExportWindow fixture;
        const QString damaged = fixture.directory.filePath(QStringLiteral("damaged.mdb"));
        writeDamagedOf(damaged, indexMismatch);
        const QByteArray before = readBytes(damaged);
        fixture.window.LocalDatabaseFile = damaged;
        fixture.window.show();
        fixture.window.cmdForm[0]->click();
        QCOMPARE(fixture.messages.count(), 1);
        QVERIFY(sameRequest(fixture.messages.last(), DatabaseDamaged));
        QVERIFY(fixture.window.isVisible());
        QCOMPARE(fixture.filesInFolder(), 1);
        QCOMPARE(readBytes(damaged), before);
    }

    void missingDatabaseFails()
    {
        ExportWindow fixture;
        fixture.window.LocalDatabaseFile = fixture.directory.filePath(QStringLiteral("gone.mdb"));
        fixture.window.cmdForm[0]->click();
        QVERIFY(sameRequest(fixture.messages.last(), FailedMessage));
    }

    void referenceButtonsUseTheFileChooser_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("caption");
        QTest::newRow("group list") << 0 << QStringLiteral("ｸﾞﾙｰﾌﾟﾘｽﾄ出力先を選択する");
        QTest::newRow("member list") << 1 << QStringLiteral("ﾒﾝﾊﾞｰﾘｽﾄ出力先を選択する");
        QTest::newRow("block list") << 2 << QStringLiteral("ﾌﾞﾛｯｸﾘｽﾄ出力先を選択する");
    }

    void referenceButtonsUseTheFileChooser()
    {
        QFETCH(int, box);
        QFETCH(QString, caption);
        ExportWindow fixture;
        const QString preset = fixture.path(box);
        QString seenCaption, seenPattern, seenPreset, seenText;
        const QString chosen = fixture.directory.filePath(QStringLiteral("chosen.csv"));
        frmSource::setTestDriver([&](frmSource &chooser) {
            seenCaption = chooser.windowTitle();
            seenPattern = chooser.strFileExtention;
            seenPreset = chooser.strSelectedFile;
            seenText = chooser.txtSource->text();
            chooser.txtSource->setText(chosen);
            chooser.cmdForm[0]->click();
        });
        fixture.window.cmdFileReference[box]->click();
        QCOMPARE(seenCaption, caption);
        QCOMPARE(seenPattern, QStringLiteral("*.csv"));
        QCOMPARE(seenPreset, preset);
        QCOMPARE(seenText, preset);
        QCOMPARE(fixture.path(box), chosen);

        // Closing the chooser leaves the box as it was.
        frmSource::setTestDriver([](frmSource &chooser) { chooser.cmdForm[1]->click(); });
        fixture.window.cmdFileReference[box]->click();
        QCOMPARE(fixture.path(box), chosen);
    }

    void windowKeepsPathsAndSizesBetweenExports()
    {
        ExportWindow fixture;
        fixture.setSizes(QStringLiteral("1"), QStringLiteral("1"));
        fixture.window.cmdForm[0]->click();
        QCOMPARE(fixture.sizes(), QStringLiteral("0x0"));
        fixture.messages.answerNext(MessageAnswer::Yes);
        fixture.messages.answerNext(MessageAnswer::Yes);
        fixture.window.cmdForm[0]->click();
        QCOMPARE(fixture.sizes(), QStringLiteral("0x0"));
        QVERIFY(sameRequest(fixture.messages.last(), DoneMessage));
    }
};

QTEST_MAIN(MakePhoneListMainTest)
#include "test_frmMakePhoneListMain.moc"
