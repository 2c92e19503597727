#include "common/core/DirectoryStore.h"
#include "common/core/NumberSearch.h"
#include "tests/support/StoreTestAccess.h"
#include "tests/support/TestDirectory.h"

#include <QSqlQuery>

#include <QTest>

namespace {

QStringList namesOf(const QList<MemberSearchHit> &hits)
{
    QStringList names;
    for (const MemberSearchHit &hit : hits)
        names << hit.groupName + QStringLiteral("/") + hit.name;
    return names;
}

} // namespace

class NumberSearch : public QObject {
    Q_OBJECT

private slots:
    void numberKeyMatchesWithoutSeparators_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("found");
        QTest::newRow("dashed number") << QStringLiteral("03-1234-2041") << QStringLiteral("2041") << true;
        QTest::newRow("extension after a word") << QStringLiteral("内線 2041") << QStringLiteral("2041") << true;
        QTest::newRow("key with dashes") << QStringLiteral("0312342041") << QStringLiteral("1234-20") << true;
        QTest::newRow("ideographic space") << QStringLiteral("03\u30001234") << QStringLiteral("031234") << true;
        QTest::newRow("full-width hyphen") << QStringLiteral("03\uFF0D1234") << QStringLiteral("031234") << true;
        QTest::newRow("hyphen") << QStringLiteral("03\u20101234") << QStringLiteral("031234") << true;
        QTest::newRow("minus sign") << QStringLiteral("03\u22121234") << QStringLiteral("031234") << true;
        QTest::newRow("long-vowel mark") << QStringLiteral("03\u30FC1234") << QStringLiteral("031234") << true;
        QTest::newRow("brackets") << QStringLiteral("(03)1234") << QStringLiteral("031234") << true;
        QTest::newRow("full-width brackets") << QStringLiteral("（03）1234") << QStringLiteral("03)12") << true;
        QTest::newRow("full-width digits in the number")
            << QStringLiteral("０３－１２３４") << QStringLiteral("0312") << true;
        QTest::newRow("full-width digits in the key")
            << QStringLiteral("03-1234") << QStringLiteral("０３１２") << true;
        QTest::newRow("digits elsewhere") << QStringLiteral("03-1234-2041") << QStringLiteral("2042") << false;
        QTest::newRow("separators only") << QStringLiteral("03-1234") << QStringLiteral(" - （ ）") << false;
        QTest::newRow("percent is a character") << QStringLiteral("0312") << QStringLiteral("0%2") << false;
        QTest::newRow("quote in the key") << QStringLiteral("O'12") << QStringLiteral("'1") << true;
    }
    void numberKeyMatchesWithoutSeparators()
    {
        QFETCH(QString, number);
        QFETCH(QString, key);
        QFETCH(bool, found);
        TestDirectory directory;
        directory.addMember(directory.addGroup(0, QStringLiteral("総務部")), QStringLiteral("田中"), number);
        {
            DirectoryStore store(directory.databasePath());
            QCOMPARE(store.searchMembersByNumber(key).size(), found ? 1 : 0);
        }
        if (!directory.isServer())
            return;
        // A server directory made before the number search had a function of
        // its own (nor its index) compares through SQL alone, with the same
        // hits.
        directory.execute(QStringLiteral("DROP FUNCTION %1(text) CASCADE")
                              .arg(QLatin1String(number_search::ComparableNumberFunction)));
        // A connection keeps what it found there.
        DirectoryStore::closeIdleConnections();
        DirectoryStore store(directory.databasePath());
        QCOMPARE(store.searchMembersByNumber(key).size(), found ? 1 : 0);
    }

    void everyRouteGivesTheSameComparableForm_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("every separator and full-width digit")
            << QStringLiteral(" \u3000-\uFF0D\u2010\u2212\u30FC()\uFF08\uFF09０１２３４５６７８９");
        QTest::newRow("letters, kana and a character outside the BMP") << QStringLiteral("内線ｲﾁ-Ext.(12)𠮷－７");
        QTest::newRow("look-alikes that stay") << QStringLiteral("\u2011\u2013\uFF5E\u301C_/.");
        QTest::newRow("empty") << QStringLiteral("");
    }
    void everyRouteGivesTheSameComparableForm()
    {
        // The store's function (SQLite's on a file, the server's SQL
        // function), the bytes' own pass and the key's form agree.
        QFETCH(QString, number);
        TestDirectory directory;
        DirectoryStore store(directory.databasePath());
        QSqlQuery &query = StoreTestAccess::run(
            store, QStringLiteral("SELECT %1(?)").arg(QLatin1String(number_search::ComparableNumberFunction)),
            {number});
        QVERIFY(query.next());
        const QString stored = query.value(0).toString();
        query.finish();
        const QByteArray utf8 = number.toUtf8();
        std::string bytes;
        number_search::appendComparableUtf8(utf8.constData(), utf8.size(), bytes);
        const QString key = number_search::comparableKey(number);
        QCOMPARE(stored, key);
        QCOMPARE(QString::fromStdString(bytes), key);
    }

    void aMissingNumberHasNoComparableForm()
    {
        TestDirectory directory;
        DirectoryStore store(directory.databasePath());
        QSqlQuery &query = StoreTestAccess::run(
            store, QStringLiteral("SELECT %1(NULL)").arg(QLatin1String(number_search::ComparableNumberFunction)));
        QVERIFY(query.next());
        QVERIFY(query.value(0).isNull());
        query.finish();
    }

    void numberSearchKeepsTheSearchOrderAndSearchesNoNames()
    {
        TestDirectory directory;
        const int sales = directory.addGroup(0, QStringLiteral("営業部"), 1);
        directory.addMember(0, QStringLiteral("受付"), QStringLiteral("2041"));
        directory.addMember(sales, QStringLiteral("佐藤"), QStringLiteral("03-1234-2041"));
        directory.addMember(sales, QStringLiteral("2041号室"), QStringLiteral("5555"));
        directory.addMember(999, QStringLiteral("迷子"), QStringLiteral("2041"));
        DirectoryStore store(directory.databasePath());
        QCOMPARE(namesOf(store.searchMembersByNumber(QStringLiteral("2041"))),
                 QStringList({QStringLiteral("営業部/佐藤"), QStringLiteral("ﾏｲﾌﾞｯｸ/受付")}));
        // The name search still finds nothing in a number.
        QCOMPARE(namesOf(store.searchMembers(QStringLiteral("1234"))), QStringList());
    }

    void comparableKeyDropsSeparatorsAndFoldsDigits()
    {
        QCOMPARE(number_search::comparableKey(QStringLiteral("（０３）－1234 ー 56\u3000")),
                 QStringLiteral("03123456"));
        QCOMPARE(number_search::comparableKey(QStringLiteral("内線")), QStringLiteral("内線"));
    }
};

QTEST_GUILESS_MAIN(NumberSearch)
#include "test_number_search.moc"
