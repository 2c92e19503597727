// What the help command opens: the program's help file when it stands in the
// program folder, else the manual's page for the window that has the
// keyboard; and F1 reaching that rule from every window of a program.
#include "common/core/HelpFile.h"
#include "common/core/Program.h"
#include "common/ui/HelpKey.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/TestFiles.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class HelpTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_programFolder;
    QTemporaryDir m_manual;

    static HelpPages pages()
    {
        return HelpPages{QStringLiteral("Vorla.hlp"),
                         QStringLiteral("vorla/index.html"),
                         QStringLiteral("vorla/errors.html"),
                         {{QStringLiteral("frmPropaty"), QStringLiteral("vorla/properties.html")}}};
    }
    QString helpFile() const { return m_programFolder.path() + QDir::separator() + QStringLiteral("Vorla.hlp"); }
    QString page(const QString &name) const { return QDir(m_manual.path()).filePath(name); }

private Q_SLOTS:
    void init()
    {
        program().programFolder = m_programFolder.path();
        setManualFolderForTesting(m_manual.path());
        QFile::remove(helpFile());
        QDir(m_manual.path()).removeRecursively();
        QDir().mkpath(m_manual.path());
    }
    void cleanupTestCase() { setManualFolderForTesting(QString()); }

    void helpFileWinsOverTheManualAndTheManualStandsInForAMissingOne_data()
    {
        QTest::addColumn<bool>("helpFileStands");
        QTest::addColumn<bool>("pageStands");
        QTest::addColumn<bool>("opensHelpFile");
        QTest::newRow("help file and page: the help file") << true << true << true;
        QTest::newRow("help file alone: the help file") << true << false << true;
        QTest::newRow("page alone: the page") << false << true << false;
        QTest::newRow("neither: the missing help file, which opens nothing") << false << false << true;
    }
    void helpFileWinsOverTheManualAndTheManualStandsInForAMissingOne()
    {
        QFETCH(bool, helpFileStands);
        QFETCH(bool, pageStands);
        QFETCH(bool, opensHelpFile);
        if (helpFileStands)
            QVERIFY(writeFile(helpFile(), "help"));
        if (pageStands)
            QVERIFY(writeFile(page(QStringLiteral("vorla/properties.html")), "<html></html>"));
        QCOMPARE(helpTarget(QStringLiteral("Vorla.hlp"), QStringLiteral("vorla/properties.html")),
                 opensHelpFile ? helpFile() : page(QStringLiteral("vorla/properties.html")));
    }

    void manualFolderDefaultsToTheSharedDocumentsBesideTheProgramsFolder()
    {
        setManualFolderForTesting(QString());
        QCOMPARE(manualFolder(), QDir::cleanPath(QCoreApplication::applicationDirPath()
                                                 + QStringLiteral("/../share/doc/kobaru/manual")));
        setManualFolderForTesting(m_manual.path());
    }

    void eachWindowFindsItsOwnPageOrThatOfTheWindowItBelongsTo()
    {
        QMainWindow main;
        main.setObjectName(QStringLiteral("frmMain"));
        QDialog properties(&main);
        properties.setObjectName(QStringLiteral("frmPropaty"));
        auto *box = new QLineEdit(&properties);
        QDialog unnamed(&properties);
        QMessageBox message(QMessageBox::Critical, QString(), QStringLiteral("x"), QMessageBox::Ok, &properties);
        QDialog alone;

        QCOMPARE(helpPageFor(pages(), &main), QStringLiteral("vorla/index.html"));
        QCOMPARE(helpPageFor(pages(), &properties), QStringLiteral("vorla/properties.html"));
        QCOMPARE(helpPageFor(pages(), box), QStringLiteral("vorla/properties.html"));
        QCOMPARE(helpPageFor(pages(), &unnamed), QStringLiteral("vorla/properties.html"));
        QCOMPARE(helpPageFor(pages(), &message), QStringLiteral("vorla/errors.html"));
        QCOMPARE(helpPageFor(pages(), &alone), QStringLiteral("vorla/index.html"));
        QCOMPARE(helpPageFor(pages(), nullptr), QStringLiteral("vorla/index.html"));
    }

    void f1InADialogOpensTheDialogsPage()
    {
        QVERIFY(writeFile(page(QStringLiteral("vorla/properties.html")), "<html></html>"));
        const HelpKey key(pages());
        RecordingShellOpener opener;
        QDialog properties;
        properties.setObjectName(QStringLiteral("frmPropaty"));
        auto *box = new QLineEdit(&properties);
        properties.show();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F1);
        QCOMPARE(opener.opened, QStringList{page(QStringLiteral("vorla/properties.html"))});
        QCOMPARE(box->text(), QString());
    }

    void f1InAModalDialogWithTheHelpFileOpensTheHelpFile()
    {
        QVERIFY(writeFile(helpFile(), "help"));
        QVERIFY(writeFile(page(QStringLiteral("vorla/properties.html")), "<html></html>"));
        const HelpKey key(pages());
        RecordingShellOpener opener;
        QDialog properties;
        properties.setObjectName(QStringLiteral("frmPropaty"));
        auto *box = new QLineEdit(&properties);
        QTimer::singleShot(0, box, [&] {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_F1);
            properties.reject();
        });
        properties.exec();
        QCOMPARE(opener.opened, QStringList{helpFile()});
    }

    void otherKeysAndF1WithModifiersPassThrough()
    {
        const HelpKey key(pages());
        RecordingShellOpener opener;
        QDialog properties;
        auto *box = new QLineEdit(&properties);
        properties.show();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F1, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_A);
        QCOMPARE(opener.opened, QStringList());
        QCOMPARE(box->text(), QStringLiteral("a"));
    }

    void withoutTheKeyF1DoesNothingOutsideTheMainWindow()
    {
        RecordingShellOpener opener;
        QDialog properties;
        auto *box = new QLineEdit(&properties);
        properties.show();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F1);
        QCOMPARE(opener.opened, QStringList());
    }
};

QTEST_MAIN(HelpTest)
#include "test_help.moc"
