// kobaru ldap sync and export --ldif against a real slapd: the suite's own
// (scripts/ldap-test-server.sh, named by KOBARU_TEST_LDAP); without one the
// server's cases are skipped.
#include "common/core/DirectoryStore.h"
#include "common/ldap/LdapConnection.h"
#include "common/ldap/LdapEntries.h"
#include "common/ldap/LdapSync.h"
#include "tests/support/ProcessRun.h"
#include "tools/logic/DemoDirectory.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

namespace {

const QString Suffix = QStringLiteral("dc=kobaru,dc=test");
const QString ReaderDn = QStringLiteral("cn=reader,dc=kobaru,dc=test");

QString serverUri()
{
    return qEnvironmentVariable("KOBARU_TEST_LDAP");
}

#define NEEDS_LDAP_SERVER()                                                                                            \
    do {                                                                                                               \
        if (serverUri().isEmpty())                                                                                     \
            QSKIP("no LDAP server for the tests (KOBARU_TEST_LDAP is not set)");                                       \
    } while (false)

// The test server's configuration folder, beside its socket.
QString serverConfigFolder()
{
    const QString socket = QUrl::fromPercentEncoding(serverUri().mid(int(qstrlen("ldapi://"))).toUtf8());
    return QFileInfo(socket).absolutePath() + QStringLiteral("/slapd.d");
}

ProcessRun runKobaru(const QStringList &arguments)
{
    return runProcess(QStringLiteral(KOBARU_EXECUTABLE), arguments);
}

LdapConnection adminConnection()
{
    return LdapConnection(LdapConnectOptions{serverUri(), false, QString(), QByteArray()});
}

// A base of its own under the suite's suffix for each case, so cases and
// runs never see each other's entries.
QString makeBase(const QString &name)
{
    static int made = 0;
    const QString unit = QStringLiteral("t%1-%2-%3").arg(QCoreApplication::applicationPid()).arg(++made).arg(name);
    const QString base = QStringLiteral("ou=%1,%2").arg(unit, Suffix);
    adminConnection().add(base, {{"objectClass", {QStringLiteral("organizationalUnit")}}, {"ou", {unit}}});
    return base;
}

// Every entry below base: its DN (lower case, relative to base) with its
// attributes' values, sorted.
using ServerTree = QMap<QString, QMap<QByteArray, QStringList>>;

ServerTree readTree(const QString &base, const QString &filter = QStringLiteral("(objectClass=*)"))
{
    ServerTree tree;
    const QString suffix = QLatin1Char(',') + comparableDn(base);
    adminConnection().search(base, LdapConnection::Scope::Subtree, filter, {"*"}, [&](const LdapFoundEntry &entry) {
        QString dn = comparableDn(entry.dn);
        if (!dn.endsWith(suffix))
            return;
        dn.chop(suffix.size());
        QMap<QByteArray, QStringList> values;
        for (auto value = entry.values.cbegin(); value != entry.values.cend(); ++value) {
            QStringList sorted = value.value();
            sorted.sort();
            values.insert(value.key(), sorted);
        }
        tree.insert(dn, values);
    });
    return tree;
}

// The tree the directory asks for, as the LDIF export writes it.
ServerTree wantedTree(const QString &location, bool withMemos)
{
    ServerTree tree;
    DirectoryStore store(location, DirectoryStore::Access::ReadOnly);
    const WantedEntries wanted = wantedEntries(store, LdapEntryOptions{withMemos});
    QHash<QString, QString> dns;
    for (const LdapEntry &entry : wanted.entries) {
        const QString dn = entry.parentRdn.isEmpty() ? entry.rdn
                                                     : entry.rdn + QLatin1Char(',') + dns.value(entry.parentRdn);
        dns.insert(entry.rdn, dn);
        QMap<QByteArray, QStringList> values;
        for (auto [name, list] : addedAttributes(entry)) {
            list.sort();
            values.insert(name.toLower(), list);
        }
        tree.insert(dn, values);
    }
    return tree;
}

// One value of one entry as ldapsearch prints it (base64 decoded).
QString searchedValue(const QString &dn, const QString &attribute)
{
    const ProcessRun run = runProcess(QStringLiteral("ldapsearch"),
                                      {QStringLiteral("-Q"), QStringLiteral("-Y"), QStringLiteral("EXTERNAL"),
                                       QStringLiteral("-H"), serverUri(), QStringLiteral("-LLL"), QStringLiteral("-o"),
                                       QStringLiteral("ldif-wrap=no"), QStringLiteral("-s"), QStringLiteral("base"),
                                       QStringLiteral("-b"), dn, attribute});
    if (run.exitCode != 0)
        return QStringLiteral("(ldapsearch exit %1)").arg(run.exitCode);
    for (const QByteArray &line : run.out.split('\n')) {
        if (line.startsWith(attribute.toUtf8() + ":: "))
            return QString::fromUtf8(QByteArray::fromBase64(line.mid(attribute.size() + 3)));
        if (line.startsWith(attribute.toUtf8() + ": "))
            return QString::fromUtf8(line.mid(attribute.size() + 2));
    }
    return QString();
}

struct Demo {
    Demo() { kobaru::writeDemoDirectory(path); }
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("demo.mdb"));
};

QStringList syncArguments(const QString &location, const QString &base, const QStringList &more = {})
{
    return QStringList{QStringLiteral("ldap"),
                       QStringLiteral("sync"),
                       location,
                       QStringLiteral("--uri"),
                       serverUri(),
                       QStringLiteral("--base"),
                       base}
           + more;
}

QString firstLine(const QByteArray &out)
{
    return QString::fromUtf8(out).section(QLatin1Char('\n'), 0, 0);
}

QString writePasswordFile(const QTemporaryDir &folder, const QByteArray &password, mode_t mode)
{
    const QString path = folder.filePath(QStringLiteral("password"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(password + '\n') != password.size() + 1)
        qFatal("cannot write the password file");
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}

// A slapd of the case's own, from the suite's script with fewer schemas.
class LesserServer {
public:
    explicit LesserServer(const QString &schemas)
    {
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KOBARU_TEST_LDAP_SCHEMAS"), schemas);
        script.setProcessEnvironment(environment);
        script.start(ServerScript, {QStringLiteral("start"), m_folder.path()});
        if (script.waitForFinished(60000) && script.exitCode() == 0)
            m_uri = QString::fromUtf8(script.readAllStandardOutput()).trimmed();
    }
    ~LesserServer() { runProcess(ServerScript, {QStringLiteral("stop"), m_folder.path()}); }
    LesserServer(const LesserServer &) = delete;
    LesserServer &operator=(const LesserServer &) = delete;
    QString uri() const { return m_uri; }

private:
    inline static const QString ServerScript = QStringLiteral(KOBARU_SOURCE_DIR "/scripts/ldap-test-server.sh");
    QTemporaryDir m_folder{QStringLiteral("/tmp/kobaru-ldap-XXXXXX")};
    QString m_uri;
};

enum class Change { RenameMember, MoveGroup, DeleteGroup, AddMember, ChangeMemo };

// The demo's 庶務係 (g3, under 総務課 g2 under 総務部 g1) with 鈴木 花子 (m8).
const QString SuzukiDn = QStringLiteral("uid=m8,ou=g3,ou=g2,ou=g1");

} // namespace

class LdapSyncTest : public QObject {
    Q_OBJECT

private slots:
    void telephoneNumbersAreWrittenForTheServersMatching_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << QStringLiteral("03-3210-1000") << QStringLiteral("03-3210-1000");
        QTest::newRow("full-width") << QStringLiteral("０３－３２１０－１０００") << QStringLiteral("03-3210-1000");
        QTest::newRow("brackets") << QStringLiteral("(03)3210-1000") << QStringLiteral("03-3210-1000");
        QTest::newRow("full-width brackets")
            << QStringLiteral("０３（３２１０）１０００") << QStringLiteral("03-3210-1000");
        QTest::newRow("international") << QStringLiteral("+81 3 3210 1000") << QStringLiteral("+81 3 3210 1000");
        QTest::newRow("words") << QStringLiteral("内線1111") << QString();
    }

    void telephoneNumbersAreWrittenForTheServersMatching()
    {
        QFETCH(QString, number);
        QFETCH(QString, written);
        QCOMPARE(ldapTelephoneNumber(number), written);
    }

    void syncKeepsTheEntriesEqualToTheDirectory_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("gone");
        QTest::newRow("rename a member") << int(Change::RenameMember)
                                         << QStringLiteral("added 0, changed 1, moved 0, deleted 0 entries") << SuzukiDn
                                         << QStringLiteral("cn") << QStringLiteral("鈴木 華子") << QString();
        QTest::newRow("move a group with members")
            << int(Change::MoveGroup) << QStringLiteral("added 0, changed 0, moved 1, deleted 0 entries")
            << QStringLiteral("uid=m8,ou=g3,ou=g8") << QStringLiteral("cn") << QStringLiteral("鈴木 花子")
            << QStringLiteral("ou=g3,ou=g2,ou=g1");
        QTest::newRow("delete a group") << int(Change::DeleteGroup)
                                        << QStringLiteral("added 0, changed 0, moved 0, deleted 3 entries")
                                        << QStringLiteral("ou=g2,ou=g1") << QStringLiteral("description")
                                        << QStringLiteral("総務課") << QStringLiteral("uid=m10,ou=g4,ou=g2,ou=g1");
        QTest::newRow("add a member") << int(Change::AddMember)
                                      << QStringLiteral("added 1, changed 0, moved 0, deleted 0 entries")
                                      << QStringLiteral("uid=m1000,ou=g3,ou=g2,ou=g1")
                                      << QStringLiteral("telephoneNumber") << QStringLiteral("03-3210-1114")
                                      << QString();
        QTest::newRow("change a memo") << int(Change::ChangeMemo)
                                       << QStringLiteral("added 0, changed 1, moved 0, deleted 0 entries") << SuzukiDn
                                       << QStringLiteral("description") << QStringLiteral("明日は休み") << QString();
    }

    void syncKeepsTheEntriesEqualToTheDirectory()
    {
        NEEDS_LDAP_SERVER();
        QFETCH(int, change);
        QFETCH(QString, summary);
        QFETCH(QString, entry);
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        QFETCH(QString, gone);
        Demo demo;
        const QString base = makeBase(QStringLiteral("sync"));
        // Entries that are not ours: one beside ours, and one that will
        // stand under our group once that exists.
        const LdapAttributes foreign{{"objectClass", {QStringLiteral("inetOrgPerson")}},
                                     {"cn", {QStringLiteral("来客用")}},
                                     {"sn", {QStringLiteral("来客用")}},
                                     {"telephoneNumber", {QStringLiteral("1112")}}};
        adminConnection().add(QStringLiteral("cn=guest,") + base, foreign);
        const QStringList withMemos{QStringLiteral("--with-memos")};

        ProcessRun run = runKobaru(
            syncArguments(demo.path, base, withMemos + QStringList{QStringLiteral("--dry-run")}));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(firstLine(run.out), QStringLiteral("added 58, changed 0, moved 0, deleted 0 entries"));
        QCOMPARE(readTree(base).size(), 1);

        run = runKobaru(syncArguments(demo.path, base, withMemos));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QString::fromUtf8(run.out),
                 QStringLiteral("added 58, changed 0, moved 0, deleted 0 entries\n"
                                "left out 2 members: separators (\"-\") or without a name\n"));
        const QString guestUnderOurs = QStringLiteral("cn=visitor,ou=g4,ou=g2,ou=g1,") + base;
        adminConnection().add(guestUnderOurs, foreign);
        const ServerTree foreignBefore = readTree(base, QStringLiteral("(!(businessCategory=kobaru))"));
        QCOMPARE(foreignBefore.size(), 2);

        {
            DirectoryStore store(demo.path);
            switch (Change(change)) {
            case Change::RenameMember:
                QVERIFY(store.setName(RowKind::Member, 8, QStringLiteral("鈴木 華子")));
                break;
            case Change::MoveGroup:
                QVERIFY(store.setParentId(RowKind::Group, 3, 8));
                break;
            case Change::DeleteGroup:
                // 施設係 with its two members; the foreign visitor under it
                // moves to the base first, as an administrator would.
                adminConnection().move(guestUnderOurs, QStringLiteral("cn=visitor"), base);
                QVERIFY(store.deleteGroupWithContents(4));
                break;
            case Change::AddMember: {
                store.handOutIdsAfter(RowKind::Member, 999);
                MemberRecord member;
                member.parentId = 3;
                member.name = QStringLiteral("新人 太郎");
                member.phoneNumber = QStringLiteral("（03）3210-1114");
                QCOMPARE(store.addMember(member), 1000);
                break;
            }
            case Change::ChangeMemo:
                QVERIFY(store.setMemo(8, QStringLiteral("明日は休み"), QDateTime::currentDateTime()));
                break;
            }
        }
        run = runKobaru(syncArguments(demo.path, base, withMemos));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(firstLine(run.out), summary);
        QCOMPARE(searchedValue(entry + QLatin1Char(',') + base, attribute), value);
        if (!gone.isEmpty())
            QVERIFY(!adminConnection().exists(gone + QLatin1Char(',') + base));
        QCOMPARE(readTree(base, QStringLiteral("(businessCategory=kobaru)")), wantedTree(demo.path, true));

        run = runKobaru(syncArguments(demo.path, base, withMemos));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(firstLine(run.out), QStringLiteral("no change: the entries match the directory"));
        const ServerTree foreignAfter = readTree(base, QStringLiteral("(!(businessCategory=kobaru))"));
        if (Change(change) == Change::DeleteGroup)
            QCOMPARE(foreignAfter.keys(), (QStringList{QStringLiteral("cn=guest"), QStringLiteral("cn=visitor")}));
        else if (Change(change) == Change::MoveGroup)
            QCOMPARE(foreignAfter.value(QStringLiteral("cn=visitor,ou=g4,ou=g2,ou=g1")),
                     foreignBefore.value(QStringLiteral("cn=visitor,ou=g4,ou=g2,ou=g1")));
        else
            QCOMPARE(foreignAfter, foreignBefore);
    }

    void aDeskPhonesSearchFindsWhatTheViewersSearchFinds()
    {
        NEEDS_LDAP_SERVER();
        Demo demo;
        const QString base = makeBase(QStringLiteral("phone"));
        QCOMPARE(runKobaru(syncArguments(demo.path, base)).exitCode, 0);
        QStringList viewer;
        {
            DirectoryStore store(demo.path, DirectoryStore::Access::ReadOnly);
            for (const MemberSearchHit &hit :
                 store.searchMembers(QStringLiteral("鈴木")) + store.searchMembersByNumber(QStringLiteral("1112")))
                viewer.append(hit.name + QLatin1Char('/') + hit.phoneNumber);
        }
        viewer.removeDuplicates();
        viewer.sort();
        QStringList phone;
        const ServerTree found = readTree(base, QStringLiteral("(|(cn=*鈴木*)(telephoneNumber=*1112*))"));
        for (const auto &entry : found)
            phone.append(entry.value("cn").value(0) + QLatin1Char('/') + entry.value("telephonenumber").value(0));
        phone.sort();
        QVERIFY(!viewer.isEmpty());
        QCOMPARE(phone, viewer);
    }

    void failuresNameTheirCauseInOneLine_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("uri");         // empty: the suite's server
        QTest::addColumn<QString>("base");        // empty: the case's own
        QTest::addColumn<QByteArray>("password"); // given: bind as cn=reader
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<int>("exitCode");
        const QString sync = QStringLiteral("sync");
        QTest::newRow("server away") << sync << QStringLiteral("ldapi://%2Fnonexistent%2Fldapi") << QString()
                                     << QByteArray() << 0 << QStringLiteral("cannot reach the LDAP server") << 1;
        QTest::newRow("bind refused") << sync << QString() << QString() << QByteArray("wrong") << 0600
                                      << QStringLiteral(
                                             "refused the bind as cn=reader,dc=kobaru,dc=test: Invalid credentials")
                                      << 1;
        QTest::newRow("no write right") << sync << QString() << QString() << QByteArray("reader") << 0600
                                        << QStringLiteral(": Insufficient access (no write access to parent)") << 1;
        QTest::newRow("password file readable by others")
            << sync << QString() << QString() << QByteArray("reader") << 0644
            << QStringLiteral("has group or world access (mode 0644)") << 1;
        QTest::newRow("simple bind in the clear")
            << sync << QStringLiteral("ldap://localhost") << QString() << QByteArray("reader") << 0600
            << QStringLiteral("would send the password in the clear") << 1;
        QTest::newRow("no such base") << sync << QString() << QStringLiteral("ou=nowhere,dc=kobaru,dc=test")
                                      << QByteArray() << 0
                                      << QStringLiteral("the base ou=nowhere,dc=kobaru,dc=test does not exist") << 1;
        QTest::newRow("no LDAP URI") << sync << QStringLiteral("http://ldap.example.com") << QString() << QByteArray()
                                     << 0
                                     << QStringLiteral(
                                            "http://ldap.example.com is no ldap://, ldaps:// or ldapi:// URI")
                                     << 2;
        QTest::newRow("no such action") << QStringLiteral("push") << QString() << QString() << QByteArray() << 0
                                        << QStringLiteral("unknown ldap action: push") << 2;
    }

    void failuresNameTheirCauseInOneLine()
    {
        NEEDS_LDAP_SERVER();
        QFETCH(QString, action);
        QFETCH(QString, uri);
        QFETCH(QString, base);
        QFETCH(QByteArray, password);
        QFETCH(int, mode);
        QFETCH(QString, cause);
        QFETCH(int, exitCode);
        Demo demo;
        const QString ownBase = makeBase(QStringLiteral("fail"));
        QStringList arguments{QStringLiteral("ldap"),
                              action,
                              demo.path,
                              QStringLiteral("--uri"),
                              uri.isEmpty() ? serverUri() : uri,
                              QStringLiteral("--base"),
                              base.isEmpty() ? ownBase : base};
        if (!password.isEmpty())
            arguments += {QStringLiteral("--bind-dn"), ReaderDn, QStringLiteral("--password-file"),
                          writePasswordFile(demo.folder, password, mode_t(mode))};
        const ProcessRun run = runKobaru(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(QString::fromUtf8(run.err).contains(cause), run.err.constData());
        if (exitCode == 1)
            QCOMPARE(run.err.count('\n'), 1);
        QCOMPARE(readTree(ownBase, QStringLiteral("(businessCategory=kobaru)")).size(), 0);
    }

    void anIdentityWithASizeLimitReadsEveryEntryInPages()
    {
        NEEDS_LDAP_SERVER();
        Demo demo;
        const QString base = makeBase(QStringLiteral("pages"));
        QCOMPARE(runKobaru(syncArguments(demo.path, base)).exitCode, 0);
        const ProcessRun run = runKobaru(
            syncArguments(demo.path, base,
                          {QStringLiteral("--dry-run"), QStringLiteral("--bind-dn"), ReaderDn,
                           QStringLiteral("--password-file"), writePasswordFile(demo.folder, "reader", 0600)}));
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(firstLine(run.out), QStringLiteral("no change: the entries match the directory"));
    }

    void aServerWithoutTheInetOrgPersonSchemaIsNamedBeforeAnyChange()
    {
        NEEDS_LDAP_SERVER();
        const LesserServer server(QStringLiteral("core cosine"));
        QVERIFY(!server.uri().isEmpty());
        Demo demo;
        const ProcessRun run = runKobaru({QStringLiteral("ldap"), QStringLiteral("sync"), demo.path,
                                          QStringLiteral("--uri"), server.uri(), QStringLiteral("--base"), Suffix});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral("kobaru ldap: the LDAP server's schema has no object class inetOrgPerson "
                                "(load the core, cosine and inetorgperson schemas)\n"));
    }

    void theLdifIsReadBySlapadd()
    {
        NEEDS_LDAP_SERVER();
        Demo demo;
        const QString ldif = demo.folder.filePath(QStringLiteral("directory.ldif"));
        const QString base = QStringLiteral("ou=people,") + Suffix;
        ProcessRun run = runKobaru(
            {QStringLiteral("export"), demo.path, QStringLiteral("--ldif"), ldif, QStringLiteral("--base"), base});
        QCOMPARE(run.exitCode, 0);
        const QByteArray written = [&] {
            QFile file(ldif);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(written.startsWith("version: 1\n\ndn: uid=m1,ou=people,dc=kobaru,dc=test\n"));
        // 鈴木 花子, in base64 as RFC 2849 wants a value beyond ASCII.
        QVERIFY(written.contains("\ncn:: " + QStringLiteral("鈴木 花子").toUtf8().toBase64() + '\n'));
        QCOMPARE(written.count("\ndn: "), 58);
        // A dry run of slapadd over the whole file, the base first.
        QFile whole(demo.folder.filePath(QStringLiteral("whole.ldif")));
        QVERIFY(whole.open(QIODevice::WriteOnly));
        whole.write("dn: " + base.toUtf8() + "\nobjectClass: organizationalUnit\nou: people\n\n");
        whole.write(written.mid(qstrlen("version: 1\n\n")));
        whole.close();
        run = runProcess(QStringLiteral("/usr/sbin/slapadd"),
                         {QStringLiteral("-u"), QStringLiteral("-F"), serverConfigFolder(), QStringLiteral("-b"),
                          Suffix, QStringLiteral("-l"), whole.fileName()});
        QVERIFY2(run.exitCode == 0, run.err.constData());

        // Over the directory itself: refused, and nothing is written.
        run = runKobaru(
            {QStringLiteral("export"), demo.path, QStringLiteral("--ldif"), demo.path, QStringLiteral("--base"), base});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(QString::fromUtf8(run.err).contains(QStringLiteral("nothing was written")));
        run = runKobaru({QStringLiteral("export"), demo.path, QStringLiteral("--ldif"), ldif, QStringLiteral("--base"),
                         QStringLiteral("no dn")});
        QCOMPARE(run.exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(LdapSyncTest)
#include "test_ldap_sync.moc"
