// Vorla's LDAP entries in real windows: ﾂｰﾙ(&T), LDAP設定(&S) from the
// keyboard, the settings typed into the window, then LDAPへ反映(&R) and the
// end box, with the entries on the suite's slapd (KOBARU_TEST_LDAP); without
// that server the journey is skipped.
#include "tests/realdisplay/Journey.h"

#include "common/ldap/LdapConnection.h"
#include "manager/windows/frmLdapSettings.h"
#include "manager/windows/frmLdapSettingsTexts.h"
#include "manager/windows/frmMain.h"
#include "tests/support/RecordingMessageService.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

namespace {

QString exactly(const QString &title)
{
    return u'^' + QRegularExpression::escape(title) + u'$';
}

LdapConnection adminConnection()
{
    return LdapConnection(LdapConnectOptions{qEnvironmentVariable("KOBARU_TEST_LDAP"), false, {}, {}});
}

int ownEntriesUnder(const QString &base)
{
    int count = 0;
    adminConnection().search(base, LdapConnection::Scope::Subtree, QStringLiteral("(businessCategory=kobaru)"),
                             {"1.1"}, [&count](const LdapFoundEntry &) { ++count; });
    return count;
}

} // namespace

class LdapRealWindows : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RealDisplay> m_display;
    RecordingMessageService m_messages;

private slots:
    void initTestCase()
    {
        m_display = std::make_unique<RealDisplay>();
        QVERIFY2(m_display->isRunning(), qPrintable(m_display->error()));
        QVERIFY2(m_display->startWindowManager(), "openbox did not take the screen");
    }

    void cleanupTestCase() { m_display.reset(); }

    void theSettingsTypedInTheWindowTakeTheDirectoryToTheServer()
    {
        const QString uri = qEnvironmentVariable("KOBARU_TEST_LDAP");
        if (uri.isEmpty())
            QSKIP("no LDAP server for the tests (KOBARU_TEST_LDAP is not set)");
        const QString unit = QStringLiteral("journey-%1").arg(QCoreApplication::applicationPid());
        const QString base = QStringLiteral("ou=%1,dc=kobaru,dc=test").arg(unit);
        adminConnection().add(base, {{"objectClass", {QStringLiteral("organizationalUnit")}}, {"ou", {unit}}});

        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        QList<RealDisplay::WindowId> before = journey.vorla->windows();
        journey.display.key(QStringLiteral("alt+t"));
        QVERIFY2(journey.waitForNewWindow(*journey.vorla, before, 5000), "alt+t opened no ﾂｰﾙ menu");
        journey.display.key(QStringLiteral("s"));
        const RealDisplay::WindowId settings =
            journey.vorla->waitForWindow(exactly(vorla::frmLdapSettingsTexts::Caption));
        QVERIFY2(settings, "LDAP設定 opened no settings window");
        QVERIFY(journey.waitUntilDrawn(settings));

        vorla::frmLdapSettings places(&journey.manager->window(), journey.folder.databasePath());
        journey.display.click(journey.display.at(settings, controlCentre(places, QStringLiteral("txtUri"))));
        journey.display.type(uri);
        journey.display.click(journey.display.at(settings, controlCentre(places, QStringLiteral("txtBaseDn"))));
        journey.display.type(base);
        journey.shot(QStringLiteral("settings"));
        journey.display.click(journey.display.at(settings, controlCentre(places, QStringLiteral("cmdForm_0"))));
        QVERIFY2(RealDisplay::waitUntil([&] { return !journey.vorla->windows().contains(settings); }),
                 "OK left the settings window open");

        before = journey.vorla->windows();
        journey.display.key(QStringLiteral("alt+t"));
        QVERIFY2(journey.waitForNewWindow(*journey.vorla, before, 5000), "alt+t opened no ﾂｰﾙ menu");
        journey.display.key(QStringLiteral("r"));
        const RealDisplay::WindowId done = journey.vorla->waitForWindow(exactly(vorla::frmLdapSettingsTexts::SyncDoneTitle));
        journey.shot(QStringLiteral("done"));
        QVERIFY2(done, "LDAPへ反映 showed no end box");
        QCOMPARE(ownEntriesUnder(base), 58);
        journey.display.key(QStringLiteral("Return"));
        QVERIFY(RealDisplay::waitUntil([&] { return !journey.vorla->windows().contains(done); }));
    }
};

QTEST_MAIN(LdapRealWindows)
#include "test_ldap_real_windows.moc"
