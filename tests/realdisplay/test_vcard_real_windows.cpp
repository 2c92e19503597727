// The vCard import as a user makes it in real windows: ﾂｰﾙ(T), then
// vCard取込(C) by their access keys, the file typed into the chooser, and the
// question about members already there answered from the keyboard.

#include "tests/realdisplay/Journey.h"

#include "manager/windows/ToolCommandsTexts.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

namespace {

namespace text = vorla::ToolCommandsTexts;

QString exactly(const QString &title)
{
    return u'^' + QRegularExpression::escape(title) + u'$';
}

} // namespace

class VCardRealWindows : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RealDisplay> m_display;

    // ﾂｰﾙ(&T), vCard取込(&C), the path typed into the chooser: the question's
    // box, or 0.
    static RealDisplay::WindowId askToImport(Journey &journey, const QString &path)
    {
        const QList<RealDisplay::WindowId> main = journey.vorla->windows();
        journey.display.key(QStringLiteral("alt+t"));
        if (!journey.waitForNewWindow(*journey.vorla, main, 5000))
            return 0;
        journey.display.key(QStringLiteral("c"));
        const RealDisplay::WindowId chooser = journey.vorla->waitForWindow(exactly(text::VCardInChooserCaption));
        if (!chooser || !journey.waitForFocus(chooser))
            return 0;
        journey.display.key(QStringLiteral("ctrl+a"));
        journey.display.type(path);
        journey.display.key(QStringLiteral("Return"));
        const RealDisplay::WindowId box = journey.vorla->waitForWindow(exactly(text::VCardInQuestionTitle));
        return box && journey.waitForFocus(box) ? box : 0;
    }

private slots:
    void initTestCase()
    {
        m_display = std::make_unique<RealDisplay>();
        QVERIFY2(m_display->isRunning(), qPrintable(m_display->error()));
        QVERIFY2(m_display->startWindowManager(), "openbox did not take the screen");
    }
    void cleanupTestCase() { m_display.reset(); }

    // Escape cancels: nothing is written; いいえ(N) leaves out the card alike
    // to a member already there, imports the other and says so.
    void theQuestionAboutMembersAlreadyThereIsAnsweredBeforeAnythingIsWritten()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        m_display->click(journey.node(Journey::groupKey(0)));
        const QString representative = journey.folder
                                           .value(QStringLiteral(
                                               "SELECT Name || char(9) || PhoneNumber FROM tblMember WHERE ID = 1"))
                                           .toString();
        const QStringList nameAndNumber = representative.split(u'\t');
        QCOMPARE(nameAndNumber.size(), 2);
        const QString path = QDir(journey.folder.path()).filePath(QStringLiteral("contacts.vcf"));
        QVERIFY(writeFile(path, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + nameAndNumber.at(0).toUtf8()
                                    + "\r\nTEL;TYPE=work:" + nameAndNumber.at(1).toUtf8()
                                    + "\r\nEND:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:取込 花子\r\n"
                                      "TEL;TYPE=cell:090-0000-1111\r\nEND:VCARD\r\n"));
        const auto rootMembers = [&] {
            return journey.folder.value(QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE ParentID = 0")).toInt();
        };
        const int before = rootMembers();

        RealDisplay::WindowId box = askToImport(journey, path);
        QVERIFY2(box, qPrintable(QStringLiteral("no question about the alike member: ") + journey.vorla->errors()));
        journey.shot(QStringLiteral("question"));
        m_display->key(QStringLiteral("Escape"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(box); }));
        QVERIFY(journey.waitForFocus(journey.managerWindow));
        QCOMPARE(rootMembers(), before);

        box = askToImport(journey, path);
        QVERIFY2(box, "no question the second time");
        m_display->key(QStringLiteral("alt+n"));
        const RealDisplay::WindowId done = journey.vorla->waitForWindow(exactly(text::VCardInDoneTitle));
        QVERIFY2(done, "no box saying the cards were imported");
        journey.shot(QStringLiteral("imported"));
        QCOMPARE(rootMembers(), before + 1);
        QCOMPARE(journey.folder
                     .value(QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE ParentID = 0 AND Name = ?"),
                            {nameAndNumber.at(0)})
                     .toInt(),
                 1);
        QVERIFY(journey.waitForFocus(done));
        m_display->key(QStringLiteral("Return"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(done); }));
    }
};

QTEST_MAIN(VCardRealWindows)
#include "test_vcard_real_windows.moc"
