#include "common/core/Program.h"
#include "common/ui/Twips.h"
#include "manager/windows/ToolCommands.h"
#include "manager/windows/frmPrintPhoneList.h"
#include "tests/manager/ManagerTestSupport.h"
#include "tests/support/DamagedDirectory.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/SqlScript.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>
#include <QMenu>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QFileInfo>
#include <QTest>

using namespace vorla;

namespace {

const MessageRequest BadSize{QStringLiteral("ﾌﾞﾛｯｸｻｲｽﾞが正しくありません。"), QStringLiteral("印刷警告"),
                             MessageButtons::Ok, MessageIcon::Warning};
const MessageRequest Failed{QStringLiteral("印刷に失敗しました"), QStringLiteral("印刷失敗画面"), MessageButtons::Ok,
                            MessageIcon::Information};

bool sameRequest(const MessageRequest &a, const MessageRequest &b)
{
    return a.text == b.text && a.title == b.title && a.buttons == b.buttons && a.icon == b.icon;
}

// What the preview showed: its page count and its printer's paper.
struct PreviewSeen {
    bool shown = false;
    int pages = 0;
    QPageSize::PageSizeId paper = QPageSize::Custom;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString documentName;
};

void recordPreview(PreviewSeen &seen)
{
    frmPrintPhoneList::setPreviewDriverForTesting([&seen](QPrintPreviewDialog &preview) {
        auto *widget = preview.findChild<QPrintPreviewWidget *>();
        widget->updatePreview();
        seen.shown = preview.isVisible();
        seen.pages = widget->pageCount();
        seen.paper = preview.printer()->pageLayout().pageSize().id();
        seen.orientation = preview.printer()->pageLayout().orientation();
        seen.documentName = preview.printer()->docName();
    });
}

struct PrintWindow {
    PrintWindow()
    {
        runSqlScript(directory, fixture(QStringLiteral("example-directory.sql")));
        window.LocalDatabaseFile = directory.databasePath();
    }
    void setSizes(const QString &rows, const QString &columns)
    {
        window.txtMatrixSize[0]->setText(rows);
        window.txtMatrixSize[1]->setText(columns);
    }
    TestDirectory directory;
    RecordingMessageService messages;
    frmPrintPhoneList window;
};

} // namespace

class PrintPhoneListTest : public QObject {
    Q_OBJECT

private slots:
    void init() { twips::setDpiForTesting(96); }

    void cleanup()
    {
        frmPrintPhoneList::setTestDriver({});
        frmPrintPhoneList::setPreviewDriverForTesting({});
        program().databasePath.clear();
        // Back to the first opening's choices.
        frmPrintPhoneList window;
        window.optList[2]->setChecked(true);
        window.txtMatrixSize[0]->setText(QStringLiteral("20"));
        window.txtMatrixSize[1]->setText(QStringLiteral("4"));
        window.optPaper[0]->setChecked(true);
        window.optOrientation[0]->setChecked(true);
    }

    void controlsShowTheirTextsAndTheFirstChoices()
    {
        frmPrintPhoneList window;
        QCOMPARE(window.windowTitle(), QStringLiteral("電話帳の印刷"));
        QStringList options;
        for (QRadioButton *button : window.optList)
            options << button->text();
        QCOMPARE(options,
                 (QStringList{QStringLiteral("ｸﾞﾙｰﾌﾟﾘｽﾄ"), QStringLiteral("ﾒﾝﾊﾞｰﾘｽﾄ"), QStringLiteral("ﾌﾞﾛｯｸﾘｽﾄ")}));
        QVERIFY(window.optList[2]->isChecked());
        QCOMPARE(window.txtMatrixSize[0]->text(), QStringLiteral("20"));
        QCOMPARE(window.txtMatrixSize[1]->text(), QStringLiteral("4"));
        QCOMPARE(window.Label2->text(), QStringLiteral("ﾌﾞﾛｯｸ（行列）ｻｲｽﾞの設定"));
        QCOMPARE(window.Label1->text(), QStringLiteral("×"));
        QCOMPARE(window.lblPaper->text(), QStringLiteral("用紙"));
        QCOMPARE(window.optPaper[0]->text(), QStringLiteral("A4"));
        QCOMPARE(window.optPaper[1]->text(), QStringLiteral("A3"));
        QVERIFY(window.optPaper[0]->isChecked());
        QCOMPARE(window.lblOrientation->text(), QStringLiteral("向き"));
        QCOMPARE(window.optOrientation[0]->text(), QStringLiteral("縦"));
        QCOMPARE(window.optOrientation[1]->text(), QStringLiteral("横"));
        QVERIFY(window.optOrientation[0]->isChecked());
        QCOMPARE(window.cmdForm[0]->text(), QStringLiteral("ﾌﾟﾚﾋﾞｭｰ"));
        QCOMPARE(window.cmdForm[1]->text(), QStringLiteral("閉じる"));
        QCOMPARE(window.size(), window.minimumSize());
        QCOMPARE(window.size(), window.maximumSize());
    }

    void toolsMenuOffersPrintAndTheVCardItemsAfterItsOwnAndOpensThePrintWindow()
    {
        WorkingFolder folder;
        RecordingMessageService messages;
        TestDirectory directory;
        frmMain window{directory.databasePath()};
        const auto action = [&](const char *name) { return window.findChild<QAction *>(QLatin1String(name)); };
        QStringList items;
        for (QAction *item : window.mnuTool->actions())
            items << item->text();
        QCOMPARE(items, (QStringList{QStringLiteral("ﾘｽﾄ作成(&l)"), QStringLiteral("お気に入り取込(&I)"),
                                     QStringLiteral("登録ﾐｽﾃﾞｰﾀの削除"), QStringLiteral("電話帳の印刷(&P)"),
                                     QStringLiteral("vCard出力(&V)"), QStringLiteral("vCard 3.0出力(&3)"),
                                     QStringLiteral("vCard取込(&C)"), QStringLiteral("LDAP設定(&S)"),
                                     QStringLiteral("LDAPへ反映(&R)")}));
        QCOMPARE(window.mnuTool->actions().at(5)->objectName(), QStringLiteral("mnuToolItem_6"));
        QString caption;
        frmPrintPhoneList::setTestDriver([&](frmPrintPhoneList &shown) { caption = shown.windowTitle(); });
        action("mnuToolItem_3")->trigger();
        QCOMPARE(caption, QStringLiteral("電話帳の印刷"));
    }

    void toolsCommandOpensTheWindowModallyOverTheMainWindow()
    {
        TestDirectory directory;
        program().databasePath = directory.databasePath();
        FakeMainWindow main;
        main.widget.show();
        QString database;
        bool modal = false;
        QPoint centre;
        frmPrintPhoneList::setTestDriver([&](frmPrintPhoneList &window) {
            database = window.LocalDatabaseFile;
            modal = window.isModal();
            centre = window.frameGeometry().center();
        });
        ToolCommands(main).mnuToolItem_Click(3);
        QCOMPARE(database, directory.databasePath());
        QVERIFY(modal);
        QVERIFY((centre - main.widget.frameGeometry().center()).manhattanLength() <= 6);
    }

    void previewShowsOnePageABlockOnTheChosenPaper_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("paperId");
        QTest::addColumn<QString>("listName");
        QTest::newRow("block list 3 x 2 on A4") << 2 << 0 << 0 << 4 << int(QPageSize::A4) << QStringLiteral("ﾌﾞﾛｯｸﾘｽﾄ");
        QTest::newRow("group list on A3 turned")
            << 0 << 1 << 1 << 1 << int(QPageSize::A3) << QStringLiteral("ｸﾞﾙｰﾌﾟﾘｽﾄ");
        QTest::newRow("member list") << 1 << 0 << 1 << 1 << int(QPageSize::A4) << QStringLiteral("ﾒﾝﾊﾞｰﾘｽﾄ");
    }
    void previewShowsOnePageABlockOnTheChosenPaper()
    {
        QFETCH(int, list);
        QFETCH(int, paper);
        QFETCH(int, orientation);
        QFETCH(int, pages);
        QFETCH(int, paperId);
        QFETCH(QString, listName);
        PrintWindow fixture;
        fixture.setSizes(QStringLiteral("3"), QStringLiteral("2"));
        fixture.window.optList[std::size_t(list)]->setChecked(true);
        fixture.window.optPaper[std::size_t(paper)]->setChecked(true);
        fixture.window.optOrientation[std::size_t(orientation)]->setChecked(true);
        PreviewSeen seen;
        recordPreview(seen);
        fixture.window.cmdForm[0]->click();
        QVERIFY(seen.shown);
        QCOMPARE(seen.pages, pages);
        QCOMPARE(int(seen.paper), paperId);
        QCOMPARE(seen.orientation, orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
        // The print job's name, and a saved PDF's title.
        QCOMPARE(seen.documentName,
                 QStringLiteral("%1 - %2").arg(listName, QFileInfo(fixture.directory.databasePath()).fileName()));
        QCOMPARE(fixture.messages.count(), 0);
    }

    void badBlockSizeWarnsAndShowsNoPreview_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("columns");
        QTest::newRow("1") << QStringLiteral("1") << QStringLiteral("4");
        QTest::newRow("a letter") << QStringLiteral("20") << QStringLiteral("x");
        QTest::newRow("empty") << QString() << QStringLiteral("4");
        QTest::newRow("over the limit") << QStringLiteral("102") << QStringLiteral("4");
    }
    void badBlockSizeWarnsAndShowsNoPreview()
    {
        QFETCH(QString, rows);
        QFETCH(QString, columns);
        PrintWindow fixture;
        fixture.setSizes(rows, columns);
        PreviewSeen seen;
        recordPreview(seen);
        fixture.window.cmdForm[0]->click();
        QVERIFY(!seen.shown);
        QCOMPARE(fixture.messages.count(), 1);
        QVERIFY(sameRequest(fixture.messages.last(), BadSize));
        // The sizes stay as typed.
        QCOMPARE(fixture.window.txtMatrixSize[0]->text(), rows);
    }

    void largestBlockAndTheTablesIgnoringTheSizesPreview_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("size");
        QTest::newRow("101 x 101 blocks") << 2 << QStringLiteral("101");
        QTest::newRow("groups with a letter for a size") << 0 << QStringLiteral("x");
    }
    void largestBlockAndTheTablesIgnoringTheSizesPreview()
    {
        QFETCH(int, list);
        QFETCH(QString, size);
        PrintWindow fixture;
        fixture.setSizes(size, size);
        fixture.window.optList[std::size_t(list)]->setChecked(true);
        PreviewSeen seen;
        recordPreview(seen);
        fixture.window.cmdForm[0]->click();
        QVERIFY(seen.shown);
        QCOMPARE(fixture.messages.count(), 0);
    }

    void unreadableDatabaseShowsTheFailureAndTheWindowStays()
    {
        PrintWindow fixture;
        fixture.window.LocalDatabaseFile = fixture.directory.filePath(QStringLiteral("gone.mdb"));
        fixture.window.show();
        PreviewSeen seen;
        recordPreview(seen);
        fixture.window.cmdForm[0]->click();
        QVERIFY(!seen.shown);
        QCOMPARE(fixture.messages.count(), 1);
        QVERIFY(sameRequest(fixture.messages.last(), Failed));
        QVERIFY(fixture.window.isVisible());
    }

    void damagedDirectoryShowsTheDamageAndNoPreview_data() { addDamagedDirectoryRows(); }
    void damagedDirectoryShowsTheDamageAndNoPreview()
    {
        QFETCH(bool, indexMismatch);
        PrintWindow fixture;
        fixture.window.LocalDatabaseFile = fixture.directory.filePath(QStringLiteral("damaged.mdb"));
        writeDamagedOf(fixture.window.LocalDatabaseFile, indexMismatch);
        PreviewSeen seen;
        recordPreview(seen);
        fixture.window.cmdForm[0]->click();
        QVERIFY(!seen.shown);
        QCOMPARE(fixture.messages.count(), 1);
        QCOMPARE(fixture.messages.last().text, DamagedBoxText);
        QCOMPARE(fixture.messages.last().title, DamagedBoxTitle);
    }

    void pdfSavedFromThePreviewOverTheDatabaseIsRefused()
    {
        PrintWindow fixture;
        const QString database = fixture.directory.databasePath();
        const QByteArray before = readBytes(database);
        frmPrintPhoneList::setPreviewDriverForTesting([&database](QPrintPreviewDialog &preview) {
            preview.printer()->setOutputFormat(QPrinter::PdfFormat);
            preview.printer()->setOutputFileName(database);
            preview.findChild<QPrintPreviewWidget *>()->print();
        });
        fixture.window.cmdForm[0]->click();
        QVERIFY(!fixture.messages.requests().isEmpty());
        QVERIFY(sameRequest(fixture.messages.requests().first(),
                            {QStringLiteral("出力先にﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙは指定できません。"),
                             QStringLiteral("ファイル出力警告"), MessageButtons::Ok, MessageIcon::Critical}));
        QCOMPARE(readBytes(database), before);
    }

    // Saved as PDF from the preview's print button: the directory's own file
    // is refused in the chooser, before any question whether to overwrite
    // it, and the chooser and the preview stay; another name is written and
    // closes the preview.
    void pdfNamingTheDatabaseIsRefusedBeforeTheOverwriteQuestionAndThePreviewStays()
    {
        PrintWindow fixture;
        const QString database = fixture.directory.databasePath();
        const QByteArray before = readBytes(database);
        const QString pdf = fixture.directory.filePath(QStringLiteral("lists.pdf"));
        QList<bool> chooserOpenAfterAnswer;
        bool previewOpenAfterRefusal = false;
        bool previewOpenAfterSave = true;
        frmPrintPhoneList::setPreviewDriverForTesting([&](QPrintPreviewDialog &preview) {
            preview.printer()->setOutputFormat(QPrinter::PdfFormat);
            auto *print = preview.findChild<QAction *>(QStringLiteral("previewPrint"));
            QVERIFY(print);
            // The chooser answers with name, then is cancelled if it stays.
            const auto answerWith = [&](const QString &name) {
                QTimer::singleShot(0, &preview, [&, name] {
                    auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                    if (!chooser)
                        return;
                    chooser->selectFile(name);
                    QMetaObject::invokeMethod(chooser, "accept", Qt::DirectConnection);
                    chooserOpenAfterAnswer << chooser->isVisible();
                    if (chooser->isVisible())
                        chooser->reject();
                });
                print->trigger();
            };
            answerWith(database);
            previewOpenAfterRefusal = preview.isVisible();
            answerWith(pdf);
            previewOpenAfterSave = preview.isVisible();
        });
        fixture.window.cmdForm[0]->click();
        frmPrintPhoneList::setPreviewDriverForTesting({});
        QCOMPARE(chooserOpenAfterAnswer, QList<bool>({true, false}));
        QCOMPARE(fixture.messages.count(), 1);
        QVERIFY(sameRequest(fixture.messages.requests().first(),
                            {QStringLiteral("出力先にﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙは指定できません。"),
                             QStringLiteral("ファイル出力警告"), MessageButtons::Ok, MessageIcon::Critical}));
        QVERIFY(previewOpenAfterRefusal);
        QVERIFY(!previewOpenAfterSave);
        QCOMPARE(readBytes(database), before);
        QVERIFY(readBytes(pdf).startsWith("%PDF"));
    }

    void choicesStayForTheNextOpeningDuringTheRun()
    {
        {
            frmPrintPhoneList window;
            window.optList[1]->setChecked(true);
            window.txtMatrixSize[0]->setText(QStringLiteral("10"));
            window.optPaper[1]->setChecked(true);
            window.optOrientation[1]->setChecked(true);
            window.cmdForm[1]->click();
        }
        frmPrintPhoneList again;
        QVERIFY(again.optList[1]->isChecked());
        QCOMPARE(again.txtMatrixSize[0]->text(), QStringLiteral("10"));
        QCOMPARE(again.txtMatrixSize[1]->text(), QStringLiteral("4"));
        QVERIFY(again.optPaper[1]->isChecked());
        QVERIFY(again.optOrientation[1]->isChecked());
    }
};

QTEST_MAIN(PrintPhoneListTest)
#include "test_frmPrintPhoneList.moc"
