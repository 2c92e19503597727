// Vorla's LDAP entries of the Tools menu: the settings window, kept per
// user, and the sync's result and failure boxes. The sync's own cases stand
// in test_ldap_sync; these need the suite's slapd (KOBARU_TEST_LDAP) only for
// the sync that succeeds.
#include "common/core/Program.h"
#include "common/core/RequestWaiter.h"
#include "common/ldap/LdapConnection.h"
#include "common/ui/frmMessage.h"
#include "manager/logic/LdapSettings.h"
#include "manager/windows/ToolCommands.h"
#include "manager/windows/frmLdapSettings.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestDirectory.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

using namespace vorla;

namespace {

constexpr int SettingsItem = 20;
constexpr int SyncItem = 21;

struct Fixture {
    Fixture()
    {
        QFile::remove(ldapSettingsPath());
        program().databasePath = directory.databasePath();
        const int group = directory.addGroup(0, QStringLiteral("総務部"), 1);
        directory.addMember(group, QStringLiteral("山田 太郎"), QStringLiteral("1001"), 1);
    }
    ~Fixture()
    {
        program().databasePath.clear();
        frmLdapSettings::setTestDriver({});
    }

    TestDirectory directory;
    RecordingMessageService messages;
    FakeMainWindow main;
};

// Drives the next settings window: notes what it shows, types settings and
// clicks button (0 OK, 1 ｷｬﾝｾﾙ).
struct SettingsDriver {
    SettingsDriver(const LdapSettings &typed, int button)
    {
        frmLdapSettings::setTestDriver([this, typed, button](frmLdapSettings &window) {
            title = window.windowTitle();
            for (const QLabel *label : window.findChildren<QLabel *>())
                labels.append(label->text());
            shown = window.settings();
            window.findChild<QLineEdit *>(QStringLiteral("txtUri"))->setText(typed.uri);
            window.findChild<QLineEdit *>(QStringLiteral("txtBaseDn"))->setText(typed.baseDn);
            window.findChild<QLineEdit *>(QStringLiteral("txtBindDn"))->setText(typed.bindDn);
            window.findChild<QLineEdit *>(QStringLiteral("txtPasswordFile"))->setText(typed.passwordFile);
            QCheckBox *memos = window.findChild<QCheckBox *>(QStringLiteral("chkWithMemos"));
            checkBox = memos->text();
            memos->setChecked(typed.withMemos);
            buttons = {window.findChild<QPushButton *>(QStringLiteral("cmdForm_0"))->text(),
                       window.findChild<QPushButton *>(QStringLiteral("cmdForm_1"))->text()};
            window.findChild<QPushButton *>(QStringLiteral("cmdForm_%1").arg(button))->click();
        });
    }
    QString title;
    QStringList labels;
    QString checkBox;
    QStringList buttons;
    LdapSettings shown;
};

// Runs each request as the plain waiter does, noting the please-wait texts
// on screen while it runs.
class NotingWaiter final : public RequestWaiter {
public:
    NotingWaiter() { installRequestWaiter(this); }
    ~NotingWaiter() override { installRequestWaiter(nullptr); }
    bool wait(const std::function<bool()> &request) override
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *message = qobject_cast<frmMessage *>(window); message && message->isVisible())
                shown.append(message->lblPrompt->text());
        return request();
    }
    QStringList shown;
};

QString makeBase()
{
    const QString unit = QStringLiteral("vorla-%1").arg(QCoreApplication::applicationPid());
    const QString base = QStringLiteral("ou=%1,dc=kobaru,dc=test").arg(unit);
    LdapConnection(LdapConnectOptions{qEnvironmentVariable("KOBARU_TEST_LDAP"), false, {}, {}})
        .add(base, {{"objectClass", {QStringLiteral("organizationalUnit")}}, {"ou", {unit}}});
    return base;
}

} // namespace

class LdapCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void settingsAreKeptForTheUserAloneByTheDirectorysLocation()
    {
        Fixture fixture;
        const LdapSettings typed{QStringLiteral("ldaps://ldap.example.com"),
                                 QStringLiteral("ou=phones,dc=example,dc=com"),
                                 QStringLiteral("cn=kobaru,dc=example,dc=com"), QStringLiteral("/etc/kobaru/ldap.pw"),
                                 true};
        {
            SettingsDriver driver(typed, 0);
            ToolCommands(fixture.main).mnuToolItem_Click(SettingsItem);
            QCOMPARE(driver.title, QStringLiteral("LDAP設定"));
            QCOMPARE(driver.labels, (QStringList{QStringLiteral("URI"), QStringLiteral("ﾍﾞｰｽDN"),
                                                 QStringLiteral("ﾊﾞｲﾝﾄﾞDN"), QStringLiteral("ﾊﾟｽﾜｰﾄﾞﾌｧｲﾙ")}));
            QCOMPARE(driver.checkBox, QStringLiteral("ﾒﾓも反映する"));
            QCOMPARE(driver.buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ")}));
            QCOMPARE(driver.shown, LdapSettings{});
        }
        QCOMPARE(readLdapSettings(fixture.directory.databasePath()), typed);
        QCOMPARE(readLdapSettings(fixture.directory.filePath(QStringLiteral("other.mdb"))), LdapSettings{});
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(ldapSettingsPath()).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0600u);
        QVERIFY(!ldapSettingsPath().startsWith(QFileInfo(fixture.directory.databasePath()).absolutePath()));

        // The window shows what is kept; ｷｬﾝｾﾙ forgets what was typed.
        SettingsDriver cancelled(LdapSettings{QStringLiteral("ldapi:///"), {}, {}, {}, false}, 1);
        ToolCommands(fixture.main).mnuToolItem_Click(SettingsItem);
        QCOMPARE(cancelled.shown, typed);
        QCOMPARE(readLdapSettings(fixture.directory.databasePath()), typed);
        QCOMPARE(fixture.messages.count(), 0);
    }

    void syncShowsWhatItDidOrWhyItFailed_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::newRow("done") << true
                              << QStringLiteral(
                                     "LDAPへの反映が終了しました。\r\n追加 2 件、変更 0 件、移動 0 件、削除 0 件")
                              << QStringLiteral("LDAP反映終了画面") << int(MessageIcon::Information);
        QTest::newRow("server away") << false
                                     << QStringLiteral("cannot reach the LDAP server ldapi://%2Fnonexistent%2Fldapi: "
                                                       "Can't contact LDAP server")
                                     << QStringLiteral("LDAP反映失敗画面") << int(MessageIcon::Critical);
    }

    void syncShowsWhatItDidOrWhyItFailed()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, icon);
        if (reachable && qEnvironmentVariableIsEmpty("KOBARU_TEST_LDAP"))
            QSKIP("no LDAP server for the tests (KOBARU_TEST_LDAP is not set)");
        Fixture fixture;
        const LdapSettings settings{reachable ? qEnvironmentVariable("KOBARU_TEST_LDAP")
                                              : QStringLiteral("ldapi://%2Fnonexistent%2Fldapi"),
                                    reachable ? makeBase() : QStringLiteral("dc=kobaru,dc=test"),
                                    {},
                                    {},
                                    false};
        // With no settings kept, the sync asks for them first.
        SettingsDriver driver(settings, 0);
        NotingWaiter waiter;
        ToolCommands(fixture.main).mnuToolItem_Click(SyncItem);
        QCOMPARE(driver.title, QStringLiteral("LDAP設定"));
        QVERIFY(waiter.shown.contains(QStringLiteral("ただいま、LDAPへ反映中です")));
        QCOMPARE(fixture.messages.count(), 1);
        const MessageRequest &box = fixture.messages.last();
        QCOMPARE(box.text, text);
        QCOMPARE(box.title, title);
        QCOMPARE(box.buttons, MessageButtons::Ok);
        QCOMPARE(int(box.icon), icon);
    }
};

QTEST_MAIN(LdapCommandsTest)
#include "test_ldap_commands.moc"
