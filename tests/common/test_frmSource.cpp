#include "common/ui/JapaneseFonts.h"
#include "common/ui/Twips.h"
#include "common/ui/frmSource.h"
#include "tests/support/Controls.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void clickItem(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    const QRect rect = list->visualItemRect(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Runs the chooser with a driver standing in for the user.
int runChooser(frmSource &chooser, std::function<void(frmSource &)> driver)
{
    frmSource::setTestDriver(std::move(driver));
    const int result = chooser.showModal();
    frmSource::setTestDriver(nullptr);
    return result;
}

} // namespace

class SourceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { twips::setDpiForTesting(96); }

    void filePathGetsOneSeparator_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("root folder") << QStringLiteral("/") << QStringLiteral("a.mdb") << QStringLiteral("/a.mdb");
        QTest::newRow("plain folder") << QStringLiteral("/srv/共有") << QStringLiteral("電話帳.mdb")
                                      << QStringLiteral("/srv/共有/電話帳.mdb");
        QTest::newRow("folder with separator") << QStringLiteral("/srv/") << QStringLiteral("a.mdb")
                                               << QStringLiteral("/srv/a.mdb");
    }
    void filePathGetsOneSeparator()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(frmSource::buildFilePath(folder, name), QDir::toNativeSeparators(path));
    }

    void controlsSitAtTheirPlacesInTwips_data()
    {
        // At 96 DPI a pixel is 15 twips.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("txtSource") << QStringLiteral("txtSource") << QRect(8, 8, 385, 18);
        QTest::newRow("dirSource") << QStringLiteral("dirSource") << QRect(8, 32, 257, 170);
        QTest::newRow("filSource") << QStringLiteral("filSource") << QRect(272, 32, 121, 172);
        QTest::newRow("drvSource") << QStringLiteral("drvSource") << QRect(8, 216, 185, 20);
        QTest::newRow("cmdForm_0") << QStringLiteral("cmdForm_0") << QRect(208, 216, 81, 25);
        QTest::newRow("cmdForm_1") << QStringLiteral("cmdForm_1") << QRect(304, 216, 89, 25);
    }
    void controlsSitAtTheirPlacesInTwips()
    {
        QFETCH(QString, name);
        QFETCH(QRect, pixels);
        frmSource chooser;
        QCOMPARE(chooser.size(), QSize(401, 249));
        auto *control = chooser.findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), pixels);
    }

    void dialogHasItsTitleAndButtonsButNoMinimiseOrMaximise()
    {
        frmSource chooser;
        QCOMPARE(chooser.windowTitle(), QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽを開く"));
        QCOMPARE(chooser.findChild<QPushButton *>(QStringLiteral("cmdForm_0"))->text(), QStringLiteral("OK"));
        QCOMPARE(chooser.findChild<QPushButton *>(QStringLiteral("cmdForm_1"))->text(), QStringLiteral("閉じる"));
        QVERIFY(!(chooser.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(chooser.windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    // Folder and file names are Japanese as often as not: every control of
    // the chooser draws them in the Japanese gothic, none in the Latin
    // default font.
    void controlsUseTheJapaneseGothic()
    {
        frmSource chooser;
        const QList<QWidget *> controls{chooser.txtSource, chooser.dirSource, chooser.filSource,
                                        chooser.drvSource, chooser.cmdForm[0], chooser.cmdForm[1]};
        for (QWidget *control : controls) {
            QCOMPARE(control->font().family(), ProportionalGothicFamily);
            QCOMPARE(control->font().pointSize(), 9);
        }
    }

    void captionAndPatternComeFromTheMembers()
    {
        QTemporaryDir folder;
        touch(folder.filePath(QStringLiteral("b.csv")));
        touch(folder.filePath(QStringLiteral("A.CSV")));
        touch(folder.filePath(QStringLiteral("c.mdb")));
        frmSource chooser;
        chooser.changeFolder(folder.path());
        QCOMPARE(rowTexts(chooser.filSource), QStringList({QStringLiteral("c.mdb")}));
        chooser.strWindowCaption = QStringLiteral("ｸﾞﾙｰﾌﾟﾘｽﾄ出力先を選択する");
        chooser.strFileExtention = QStringLiteral("*.csv");
        QString caption;
        QStringList files;
        runChooser(chooser, [&](frmSource &shown) {
            caption = shown.windowTitle();
            files = rowTexts(shown.filSource);
        });
        QCOMPARE(caption, QStringLiteral("ｸﾞﾙｰﾌﾟﾘｽﾄ出力先を選択する"));
        QCOMPARE(files, QStringList({QStringLiteral("A.CSV"), QStringLiteral("b.csv")}));
    }

    void clickingAFileAndOkReturnsItsPath()
    {
        QTemporaryDir folder;
        touch(folder.filePath(QStringLiteral("電話帳.mdb")));
        frmSource chooser;
        chooser.strFileExtention = QStringLiteral("*.mdb");
        chooser.changeFolder(folder.path());
        const int result = runChooser(chooser, [](frmSource &shown) {
            clickItem(shown.filSource, QStringLiteral("電話帳.mdb"));
            QTest::mouseClick(shown.cmdForm[0], Qt::LeftButton);
        });
        const QString expected =
            QDir::toNativeSeparators(QDir::cleanPath(folder.path()) + QStringLiteral("/電話帳.mdb"));
        QCOMPARE(chooser.txtSource->text(), expected);
        QCOMPARE(chooser.strSelectedFile, expected);
        QCOMPARE(result, int(QDialog::Accepted));
    }

    void enterInThePathOrADoubleClickOnAFileAcceptsAsOkDoes_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("Enter in the path box") << false;
        QTest::newRow("double-click on a file") << true;
    }
    void enterInThePathOrADoubleClickOnAFileAcceptsAsOkDoes()
    {
        QFETCH(bool, doubleClick);
        QTemporaryDir folder;
        touch(folder.filePath(QStringLiteral("電話帳.mdb")));
        touch(folder.filePath(QStringLiteral("別の.mdb")));
        frmSource chooser;
        chooser.strSelectedFile = QStringLiteral("/preset.mdb");
        chooser.strFileExtention = QStringLiteral("*.mdb");
        chooser.changeFolder(folder.path());
        const int result = runChooser(chooser, [&](frmSource &shown) {
            if (doubleClick) {
                const QList<QListWidgetItem *> found = shown.filSource->findItems(QStringLiteral("電話帳.mdb"),
                                                                                  Qt::MatchExactly);
                QVERIFY(!found.isEmpty());
                const QPoint at = shown.filSource->visualItemRect(found.first()).center();
                QTest::mouseClick(shown.filSource->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(shown.filSource->viewport(), Qt::LeftButton, {}, at);
            } else {
                shown.txtSource->setFocus();
                shown.txtSource->setText(folder.filePath(QStringLiteral("電話帳.mdb")));
                QTest::keyClick(shown.txtSource, Qt::Key_Return);
            }
        });
        const QString expected = QDir::toNativeSeparators(QDir::cleanPath(folder.path())
                                                          + QStringLiteral("/電話帳.mdb"));
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(QDir::toNativeSeparators(chooser.strSelectedFile), expected);
        QVERIFY(!chooser.isVisible());
    }

    // Enter presses the focused button; in the path box it is OK, also after
    // 閉じる had the focus.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << QStringLiteral("cmdForm_0") << int(QDialog::Accepted);
        QTest::newRow("閉じる") << QStringLiteral("cmdForm_1") << int(QDialog::Rejected);
        QTest::newRow("path box after 閉じる") << QStringLiteral("txtSource") << int(QDialog::Accepted);
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, focus);
        QFETCH(int, result);
        const QString preset = QStringLiteral("/preset.mdb");
        const QString typed = QStringLiteral("/typed.mdb");
        frmSource chooser;
        chooser.strSelectedFile = preset;
        chooser.txtSource->setText(preset);
        bool closed = false;
        const int answer = runChooser(chooser, [&](frmSource &shown) {
            shown.txtSource->setText(typed);
            shown.cmdForm[1]->setFocus();
            QWidget *target = shown.findChild<QWidget *>(focus);
            QVERIFY(target);
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
            closed = !shown.isVisible();
        });
        QVERIFY(closed);
        QCOMPARE(answer, result);
        QCOMPARE(chooser.strSelectedFile, result == QDialog::Accepted ? typed : preset);
    }

    void okReturnsTheTextAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty text gives empty") << QString();
        QTest::newRow("a path naming no file") << QStringLiteral("/nowhere/none.mdb");
    }
    void okReturnsTheTextAsTyped()
    {
        QFETCH(QString, typed);
        frmSource chooser;
        chooser.strSelectedFile = QStringLiteral("/preset.mdb");
        chooser.txtSource->setText(QStringLiteral("/preset.mdb"));
        runChooser(chooser, [&](frmSource &shown) {
            shown.txtSource->clear();
            QTest::keyClicks(shown.txtSource, typed);
            QTest::mouseClick(shown.cmdForm[0], Qt::LeftButton);
        });
        QCOMPARE(chooser.strSelectedFile, typed);
        QVERIFY(!chooser.isVisible());
    }

    void closingKeepsExactlyThePreset_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("閉じる") << 0;
        QTest::newRow("window closed") << 1;
        QTest::newRow("escape key") << 2;
    }
    void closingKeepsExactlyThePreset()
    {
        QFETCH(int, way);
        const QString preset = QStringLiteral("/共有/電話帳.mdb");
        frmSource chooser;
        chooser.strSelectedFile = preset;
        chooser.txtSource->setText(preset);
        const int result = runChooser(chooser, [&](frmSource &shown) {
            shown.txtSource->setText(QStringLiteral("/other.mdb"));
            if (way == 0)
                QTest::mouseClick(shown.cmdForm[1], Qt::LeftButton);
            else if (way == 1)
                shown.close();
            else
                QTest::keyClick(&shown, Qt::Key_Escape);
        });
        QCOMPARE(chooser.strSelectedFile, preset);
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(!chooser.isVisible());
    }

    void placedBesideTheOwnersCorner()
    {
        QWidget owner;
        owner.setGeometry(200, 150, 300, 200);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        frmSource chooser(&owner);
        QPoint place;
        runChooser(chooser, [&](frmSource &shown) { place = shown.frameGeometry().topLeft(); });
        // 500 twips are 33 pixels at 96 DPI.
        QCOMPARE(place, owner.frameGeometry().topLeft() + QPoint(33, 33));
    }

    void listsStartInTheCurrentFolder()
    {
        frmSource chooser;
        QCOMPARE(chooser.currentFolder(), QDir::cleanPath(QDir::currentPath()));
        const QString driveRoot = QStorageInfo(QDir::currentPath()).rootPath();
        QCOMPARE(chooser.drvSource->currentData().toString(), driveRoot);
    }

    void activatingAFolderShowsItsFiles()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("総務部")));
        touch(folder.filePath(QStringLiteral("総務部/名簿.mdb")));
        frmSource chooser;
        chooser.changeFolder(folder.path());
        QVERIFY(chooser.filSource->count() == 0);
        runChooser(chooser, [](frmSource &shown) {
            QListWidget *folders = shown.dirSource;
            const QList<QListWidgetItem *> found =
                folders->findItems(QStringLiteral("総務部"), Qt::MatchEndsWith);
            QCOMPARE(found.size(), 1);
            // A real double click starts with a press on the same item.
            const QPoint centre = folders->visualItemRect(found.first()).center();
            QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, centre);
            QVERIFY(rowTexts(shown.filSource).isEmpty());
            QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, centre);
        });
        QCOMPARE(chooser.currentFolder(), QDir::cleanPath(folder.filePath(QStringLiteral("総務部"))));
        QCOMPARE(rowTexts(chooser.filSource), QStringList({QStringLiteral("名簿.mdb")}));
        // The folder list shows the way down from the root, then the folder's own.
        QCOMPARE(chooser.dirSource->currentItem()->data(Qt::UserRole).toString(), chooser.currentFolder());
    }

    void driveListShowsTheMountedVolumes()
    {
        frmSource chooser;
        QStringList roots;
        for (int i = 0; i < chooser.drvSource->count(); ++i)
            roots << chooser.drvSource->itemData(i).toString();
        QVERIFY(roots.contains(QDir::rootPath()));
        for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
            if (volume.isValid())
                QVERIFY2(roots.contains(volume.rootPath()), qPrintable(volume.rootPath()));
    }

    void unreadableDriveLeavesTheListsAlone()
    {
        QTemporaryDir folder;
        frmSource chooser;
        chooser.changeFolder(folder.path());
        const int drive = chooser.drvSource->currentIndex();
        QVERIFY(!chooser.changeDrive(folder.filePath(QStringLiteral("gone"))));
        QCOMPARE(chooser.currentFolder(), QDir::cleanPath(folder.path()));
        QCOMPARE(chooser.drvSource->currentIndex(), drive);

        const QString locked = folder.filePath(QStringLiteral("locked"));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("locked")));
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        if (QDir(locked).isReadable()) // the super-user reads anything
            return;
        QVERIFY(!chooser.changeDrive(locked));
        QCOMPARE(chooser.currentFolder(), QDir::cleanPath(folder.path()));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

QTEST_MAIN(SourceTest)
#include "test_frmSource.moc"
