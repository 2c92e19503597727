#include "common/core/DirectoryStore.h"
#include "tests/support/StoppableServer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Short enough to keep the test quick, long enough that a loaded machine
// answers every request of a running server within it.
constexpr int TestDeadlineMs = 1000;

using Request = std::function<void(DirectoryStore &)>;

} // namespace

Q_DECLARE_METATYPE(Request)

class StoreDeadlineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Before anything sets it: the deadline every program starts with.
        m_startingDeadlineMs = DirectoryStore::serverAnswerDeadlineMs();
        m_server = std::make_unique<StoppableServer>();
        if (!m_server->isRunning())
            QSKIP(qPrintable(QStringLiteral("no test server: ") + m_server->error()));
        m_location = m_server->newDatabase(QStringLiteral("stalled"));
        DirectoryStore::create(m_location, [this](DirectoryStore &store) {
            GroupRecord group;
            group.name = QStringLiteral("営業部");
            const int groupId = store.addGroup(group);
            m_groupId = groupId;
            MemberRecord member;
            member.parentId = groupId;
            member.name = QStringLiteral("山田");
            member.phoneNumber = QStringLiteral("1234");
            m_memberId = store.addMember(member);
        });
        DirectoryStore::setBusyTimeoutMsForTesting(500);
        DirectoryStore::setServerAnswerDeadlineMs(TestDeadlineMs);
    }

    void cleanupTestCase()
    {
        DirectoryStore::closeIdleConnections();
        m_server.reset();
    }

    void cleanup()
    {
        if (m_server && m_server->isRunning())
            m_server->resume();
    }

    void everyRequestWaitsFiveSecondsAndWholeDirectoryCommandsAMinute()
    {
        QCOMPARE(DirectoryStore::ServerAnswerDeadlineMs, 5000);
        QCOMPARE(m_startingDeadlineMs, DirectoryStore::ServerAnswerDeadlineMs);
        QCOMPARE(DirectoryStore::WholeDirectoryAnswerDeadlineMs, 60000);
    }

    void connectionsFindALostLinkThroughTcp()
    {
        const QList<std::pair<QString, QString>> options = serverLinkOptions();
        const QList<std::pair<QString, QString>> expected{
            {QStringLiteral("keepalives"), QStringLiteral("1")},
            {QStringLiteral("keepalives_idle"), QStringLiteral("5")},
            {QStringLiteral("keepalives_interval"), QStringLiteral("1")},
            {QStringLiteral("keepalives_count"), QStringLiteral("5")},
            {QStringLiteral("tcp_user_timeout"), QStringLiteral("10000")},
        };
        QCOMPARE(options, expected);
    }

    void stoppedServerEndsTheRequestAndTheNextOneWorks_data()
    {
        QTest::addColumn<bool>("openBeforeStop");
        QTest::addColumn<Request>("request");
        const int memberId = m_memberId;
        const Request read = [](DirectoryStore &store) { store.groupsUnder(0); };
        const int groupId = m_groupId;
        const Request menuRead = [groupId](DirectoryStore &store) { store.menuMembersUnder(groupId); };
        const Request memoSave = [memberId](DirectoryStore &store) {
            store.setMemo(memberId, QStringLiteral("折り返し"), QDateTime::currentDateTime());
        };
        QTest::newRow("read on an open connection") << true << read;
        QTest::newRow("menu read on an open connection") << true << menuRead;
        QTest::newRow("memo save on an open connection") << true << memoSave;
        // A copy's read of a whole table, a batch of rows a request.
        const Request copyRead = [](DirectoryStore &store) {
            const QTemporaryDir folder;
            DirectoryStore::create(folder.filePath(QStringLiteral("copy.mdb")),
                                   [&store](DirectoryStore &target) { target.copyRowsFrom(store, RowKind::Member); });
        };
        QTest::newRow("copy's read on an open connection") << true << copyRead;
        // The store takes the connection that the last one left idle.
        QTest::newRow("read on a store opened meanwhile") << false << read;
        QTest::newRow("memo save on a store opened meanwhile") << false << memoSave;
    }

    void stoppedServerEndsTheRequestAndTheNextOneWorks()
    {
        QFETCH(bool, openBeforeStop);
        QFETCH(Request, request);
        // A connection in the pool, as a program has after its first read.
        DirectoryStore(m_location).groupsUnder(0);

        std::optional<DirectoryStore> store;
        if (openBeforeStop)
            store.emplace(m_location);
        m_server->stop();
        QElapsedTimer elapsed;
        elapsed.start();
        std::optional<DatabaseError::Kind> failure;
        try {
            if (!store)
                store.emplace(m_location);
            request(*store);
        } catch (const DatabaseError &error) {
            failure = error.kind();
        }
        const qint64 waited = elapsed.elapsed();
        store.reset();
        QVERIFY(failure.has_value());
        QCOMPARE(*failure, DatabaseError::Kind::NoAnswer);
        QVERIFY2(waited >= TestDeadlineMs, qPrintable(QString::number(waited)));
        // Well before the production deadline: the deadline ended it, not
        // anything else.
        QVERIFY2(waited < DirectoryStore::ServerAnswerDeadlineMs, qPrintable(QString::number(waited)));

        m_server->resume();
        DirectoryStore next(m_location);
        QCOMPARE(next.groupsUnder(0).size(), 1);
        QVERIFY(next.setMemo(m_memberId, QStringLiteral("済"), QDateTime::currentDateTime()));
        QCOMPARE(next.findMember(m_memberId)->memoText(), QStringLiteral("済"));
    }

private:
    std::unique_ptr<StoppableServer> m_server;
    QString m_location;
    int m_memberId = 0;
    int m_groupId = 0;
    int m_startingDeadlineMs = 0;
};

QTEST_GUILESS_MAIN(StoreDeadlineTest)
#include "test_store_deadline.moc"
