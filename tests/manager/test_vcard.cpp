#include "common/core/DirectoryStore.h"
#include "common/core/MemoText.h"
#include "common/core/Program.h"
#include "manager/logic/VCardExport.h"
#include "manager/logic/VCardImport.h"
#include "tests/manager/VCardCards.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTest>
#include <QUrl>

using namespace vorla;

namespace {

const QDateTime Written(QDate(2024, 4, 1), QTime(9, 30, 15));
const QDateTime Now(QDate(2026, 12, 24), QTime(8, 0, 0));

QString fileUrlOf(const QString &path)
{
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
}

QString unixLines(QString text)
{
    return text.replace(LineSeparator, QStringLiteral("\n"));
}

// A directory with the texts address books stumble on: commas, semicolons,
// backslashes and line breaks, characters outside the BMP, a long memo, and
// every kind of number.
struct Fixture {
    Fixture()
    {
        GroupRecord general;
        general.name = QStringLiteral("総務部");
        general.phoneNumber = QStringLiteral("1000");
        general.faxNumber = QStringLiteral("1099");
        general.sortNumber = 1;
        generalId = directory.addGroup(general);
        personnelId = directory.addGroup(generalId, QStringLiteral("人事課, 採用"), 1);
        reception = member(0, QStringLiteral("受付, 代表"), QStringLiteral("03-1234-0000"), QString(), 1);
        mail = member(generalId, QStringLiteral("総務窓口"), QStringLiteral("mailto:soumu@example.com"), QString(), 1);
        named = member(personnelId, QStringLiteral("山田; 太郎"), QStringLiteral("1201"),
                       QStringLiteral("一行目\r\n二行目, 三; 四\\ 五"), 1, QStringLiteral("山田"),
                       QStringLiteral("太郎"));
        QString longMemo;
        while (longMemo.size() < 10000)
            longMemo += QStringLiteral("長いメモ𠮷,;\\ ");
        longMemo.truncate(10000);
        if (longMemo.back().isHighSurrogate())
            longMemo.chop(1);
        wide = member(personnelId, QStringLiteral("𠮷野 家"), QStringLiteral("taro@example.com"), longMemo, 2);
        web = member(personnelId, QStringLiteral("ポータル"), QStringLiteral("http://intranet.example/a,b;c"),
                     QString(), 3);
        QVERIFY(writeFile(directory.filePath(QStringLiteral("規程.txt")), "rules"));
        file = member(personnelId, QStringLiteral("規程"), directory.filePath(QStringLiteral("規程.txt")), QString(),
                      4);
        member(personnelId, QStringLiteral("-"), QString(), QString(), 5);
    }

    MemberRecord member(int parentId, const QString &name, const QString &number, const QString &memo, int sortNumber,
                        const QString &last = QString(), const QString &first = QString())
    {
        MemberRecord record;
        record.parentId = parentId;
        record.name = name;
        record.phoneNumber = number;
        record.memo = memo;
        record.lastName = last;
        record.firstName = first;
        record.dateWritingMemo = Written;
        record.sortNumber = sortNumber;
        record.id = directory.addMember(record);
        return record;
    }

    QString exportTo(const QString &name)
    {
        const QString path = directory.filePath(name);
        DirectoryStore store(directory.databasePath(), DirectoryStore::Access::ReadOnly);
        exportVCards(store, path);
        return path;
    }

    TestDirectory directory;
    int generalId = 0;
    int personnelId = 0;
    MemberRecord reception, mail, named, wide, web, file;
};

QJsonArray tel(const QString &number, const QString &type)
{
    return QJsonArray{QJsonArray{number, QJsonArray{type}}};
}

} // namespace

class VCardTest : public QObject {
    Q_OBJECT

private slots:
    void everyCardReadsBackInVobjectWithTheSameFields()
    {
        Fixture fixture;
        const QJsonArray cards = readVCardsWith(QStringLiteral("read_vcards.py"),
                                                fixture.exportTo(QStringLiteral("out.vcf")));
        // The root member, the general affairs group (it has numbers) and its
        // member, then the section's four members, the file's as its URL;
        // the spacer has no card.
        QCOMPARE(cards.size(), 7);
        const QStringList org{QStringLiteral("総務部"), QStringLiteral("人事課, 採用")};
        compareCard(cards.at(0).toObject(), {{},
                                             QStringLiteral("受付, 代表"),
                                             {},
                                             {},
                                             tel(QStringLiteral("03-1234-0000"), QStringLiteral("work")),
                                             {},
                                             {},
                                             {}});
        QJsonArray groupTel = tel(QStringLiteral("1000"), QStringLiteral("work"));
        groupTel.append(QJsonArray{QStringLiteral("1099"), QJsonArray{QStringLiteral("work"), QStringLiteral("fax")}});
        compareCard(cards.at(1).toObject(),
                    {{QStringLiteral("org")}, QStringLiteral("総務部"), {}, {}, groupTel, {}, {}, {}});
        compareCard(cards.at(2).toObject(), {{},
                                             QStringLiteral("総務窓口"),
                                             {},
                                             {QStringLiteral("総務部")},
                                             {},
                                             {QStringLiteral("soumu@example.com")},
                                             {},
                                             {}});
        compareCard(cards.at(3).toObject(), {{},
                                             fixture.named.name,
                                             {QStringLiteral("山田"), QStringLiteral("太郎")},
                                             org,
                                             tel(QStringLiteral("1201"), QStringLiteral("work")),
                                             {},
                                             {},
                                             unixLines(fixture.named.memoText())});
        compareCard(cards.at(4).toObject(), {{},
                                             fixture.wide.name,
                                             {},
                                             org,
                                             {},
                                             {QStringLiteral("taro@example.com")},
                                             {},
                                             unixLines(fixture.wide.memoText())});
        compareCard(
            cards.at(5).toObject(),
            {{}, QStringLiteral("ポータル"), {}, org, {}, {}, {QStringLiteral("http://intranet.example/a,b;c")}, {}});
        compareCard(cards.at(6).toObject(),
                    {{}, QStringLiteral("規程"), {}, org, {}, {}, {fileUrlOf(fixture.file.phoneNumber)}, {}});
        const QString revision = Written.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        for (const int i : {0, 2, 3, 4, 5, 6})
            QCOMPARE(jsonStrings(cards.at(i).toObject().value(QStringLiteral("rev"))), QStringList{revision});
    }

    void linesAreFoldedAtSeventyFiveOctetsWithoutSplittingACharacter()
    {
        Fixture fixture;
        const QByteArray bytes = readBytes(fixture.exportTo(QStringLiteral("out.vcf")));
        QVERIFY(bytes.endsWith("END:VCARD\r\n"));
        QVERIFY(!bytes.contains("\n\n"));
        int continued = 0;
        for (const QByteArray &line : bytes.split('\n')) {
            if (line.isEmpty())
                continue;
            QVERIFY(line.endsWith('\r'));
            QVERIFY2(line.size() - 1 <= 75, line.constData());
            QStringDecoder utf8(QStringDecoder::Utf8);
            utf8(line);
            QVERIFY(!utf8.hasError());
            if (line.startsWith(' '))
                ++continued;
        }
        QVERIFY(continued > 100);
    }

    void uidNamesTheDirectoryAndTheRecordsKeyAndStaysTheSame()
    {
        Fixture fixture;
        const QString first = fixture.exportTo(QStringLiteral("one.vcf"));
        const QString second = fixture.exportTo(QStringLiteral("two.vcf"));
        QCOMPARE(readBytes(first), readBytes(second));
        const QJsonArray cards = readVCardsWith(QStringLiteral("read_vcards.py"), first);
        const QString location = vCardLocationOf(fixture.directory.databasePath());
        QCOMPARE(jsonStrings(cards.at(0).toObject().value(QStringLiteral("uid"))),
                 QStringList{vCardUid(location, QStringLiteral("%1M").arg(fixture.reception.id))});
        QCOMPARE(jsonStrings(cards.at(1).toObject().value(QStringLiteral("uid"))),
                 QStringList{vCardUid(location, QStringLiteral("%1G").arg(fixture.generalId))});
        // Groups and members are numbered apart: the same ID, different UIDs.
        QVERIFY(vCardUid(location, QStringLiteral("1M")) != vCardUid(location, QStringLiteral("1G")));
        QVERIFY(vCardUid(location, QStringLiteral("1M")).startsWith(QStringLiteral("urn:uuid:")));
        QVERIFY(vCardUid(location, QStringLiteral("1M"))
                != vCardUid(location + QLatin1Char('x'), QStringLiteral("1M")));
    }

    void roundTripKeepsEveryMemberCardsFields()
    {
        Fixture fixture;
        const QJsonArray before = readVCardsWith(QStringLiteral("read_vcards.py"),
                                                 fixture.exportTo(QStringLiteral("out.vcf")));
        TestDirectory empty;
        {
            // Each card to the group its ORG names, as it came.
            DirectoryStore store(empty.databasePath());
            VCardImportOptions options;
            options.byOrganisation = true;
            const QByteArray cards = readBytes(fixture.directory.filePath(QStringLiteral("out.vcf")));
            QCOMPARE(importVCardContacts(store, readVCardContacts(cards), 0, Now, options).added, 6);
        }
        const QString again = empty.filePath(QStringLiteral("again.vcf"));
        {
            DirectoryStore store(empty.databasePath(), DirectoryStore::Access::ReadOnly);
            exportVCards(store, again);
        }
        const QJsonArray after = readVCardsWith(QStringLiteral("read_vcards.py"), again);
        QJsonArray memberCards;
        for (const QJsonValue &card : before)
            if (jsonStrings(card.toObject().value(QStringLiteral("kind"))).isEmpty())
                memberCards.append(card);
        QCOMPARE(after.size(), memberCards.size());
        for (qsizetype i = 0; i < after.size(); ++i)
            for (const char *field : {"fn", "n", "org", "tel", "email", "url", "note", "rev"})
                QCOMPARE(after.at(i).toObject().value(QLatin1String(field)),
                         memberCards.at(i).toObject().value(QLatin1String(field)));
    }

    void revisionBecomesTheMemoDateAndACardWithoutOneGetsNow()
    {
        TestDirectory directory;
        DirectoryStore store(directory.databasePath());
        importVCards(store, readBytes(fixture(QStringLiteral("vcard-4.0.vcf"))), 0, Now);
        const QList<MemberRecord> members = store.membersUnder(0);
        QCOMPARE(members.size(), 2);
        QCOMPARE(members.at(0).dateWritingMemo, Now);
        QCOMPARE(members.at(1).dateWritingMemo.toUTC(), QDateTime(QDate(1995, 10, 31), QTime(22, 27, 10), Qt::UTC));
    }

    void newMembersGoToTheEndInFileOrder()
    {
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("取込"), 1);
        for (int i = 0; i < 3; ++i)
            directory.addMember(group, QStringLiteral("既存%1").arg(i), QString(), i);
        DirectoryStore store(directory.databasePath());
        importVCards(store, readBytes(fixture(QStringLiteral("vcard-3.0.vcf"))), group, Now);
        QList<int> sortNumbers;
        QStringList names;
        for (const MemberRecord &member : store.membersUnder(group)) {
            sortNumbers << member.sortNumber;
            names << member.name;
        }
        QCOMPARE(sortNumbers, (QList<int>{0, 1, 2, 4, 5}));
        QCOMPARE(names.mid(3), (QStringList{QStringLiteral("Frank Dawson"), QStringLiteral("Tim Howes")}));
    }

    void unreadableFileNamesItsLineWithoutItsTextAndImportsNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("line");
        const QByteArray good = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Good\r\nEND:VCARD\r\n";
        QTest::newRow("a line without a colon") << good + "BEGIN:VCARD\r\nVERSION:4.0\r\nFN Bad\r\nEND:VCARD\r\n" << 7;
        QTest::newRow("a card without its end") << good + "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bad\r\n" << 5;
        QTest::newRow("a line outside a card") << good + "FN:Stray\r\n" << 5;
        QTest::newRow("a broken quoted-printable escape")
            << good + "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE:=ZZ\r\nEND:VCARD\r\n"
            << 7;
        QTest::newRow("bytes that are not UTF-8") << good + "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\xff\xfe\r\nEND:VCARD\r\n"
                                                  << 7;
        QTest::newRow("a card without a name") << good + "BEGIN:VCARD\r\nVERSION:4.0\r\nNOTE:1\r\nEND:VCARD\r\n" << 5;
        QTest::newRow("a folded bad line counts from its start")
            << good + "BEGIN:VCARD\r\nVERSION:4.0\r\nFN\r\n  Bad\r\nEND:VCARD\r\n"
            << 7;
        // A NUL anywhere, raw or decoded, refuses the file; the message names
        // the line and repeats nothing of the card.
        const QByteArray nul("\0", 1);
        QTest::newRow("in the name") << good + "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Hidden" + nul + "Text\r\nEND:VCARD\r\n"
                                     << 7;
        QTest::newRow("in the note") << good + "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bad\r\nNOTE:Hidden" + nul
                                            + "Text\r\nEND:VCARD\r\n"
                                     << 8;
        QTest::newRow("on a folded line")
            << good + "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bad\r\nNOTE:Hidden\r\n T" + nul + "ext\r\nEND:VCARD\r\n"
            << 8;
        QTest::newRow("quoted-printable =00")
            << good + "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE:Hidden=00Text\r\nEND:VCARD\r\n"
            << 7;
        QTest::newRow("quoted-printable =00 in code page 932")
            << good
                   + "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:Hidden=00Text\r\n"
                     "END:VCARD\r\n"
            << 7;
        QTest::newRow("in a property name")
            << good + "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bad\r\nX-Hidden" + nul + "Text:1\r\nEND:VCARD\r\n"
            << 8;
    }
    void unreadableFileNamesItsLineWithoutItsTextAndImportsNothing()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, line);
        TestDirectory directory;
        DirectoryStore store(directory.databasePath());
        try {
            importVCards(store, file, 0, Now);
            QFAIL("the file was read");
        } catch (const vcard::VCardError &error) {
            QCOMPARE(error.line(), line);
            QVERIFY2(!QByteArray(error.what()).contains("Hidden") && !QByteArray(error.what()).contains("Text"),
                     error.what());
        }
        QCOMPARE(store.countMembersUnder(0), 0);
    }

    void memoPastItsLengthIsRefusedNamingTheMember_data()
    {
        QTest::addColumn<QByteArray>("note");
        QTest::addColumn<bool>("fits");
        QTest::newRow("65,535 characters") << QByteArray(65535, 'm') << true;
        QTest::newRow("65,536 characters") << QByteArray(65536, 'm') << false;
        // A line break is stored as CR LF: two characters.
        QTest::newRow("a line break at the limit") << QByteArray(65533, 'm') + "\\n" << true;
        QTest::newRow("a line break past the limit") << QByteArray(65534, 'm') + "\\n" << false;
        // One character beyond the Basic Multilingual Plane counts once.
        QTest::newRow("a character of two halves at the limit") << QByteArray(65534, 'm') + "\xF0\x9F\x93\x9E" << true;
        QTest::newRow("65,536 kana") << QString(65536, QChar(u'\u30E1')).toUtf8() << false;
    }
    void memoPastItsLengthIsRefusedNamingTheMember()
    {
        QFETCH(QByteArray, note);
        QFETCH(bool, fits);
        TestDirectory directory;
        DirectoryStore store(directory.databasePath());
        const QByteArray file = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Good\r\nEND:VCARD\r\n"
                                "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Long Memo\r\nNOTE:"
                                + note + "\r\nEND:VCARD\r\n";
        if (fits) {
            QCOMPARE(importVCards(store, file, 0, Now), 2);
            QCOMPARE(memoLength(store.membersUnder(0).last().memoText()), MemoMaxLength);
            return;
        }
        try {
            importVCards(store, file, 0, Now);
            QFAIL("the long memo was imported");
        } catch (const vcard::VCardError &error) {
            QCOMPARE(error.line(), 5);
            QVERIFY2(QByteArray(error.what()).contains("\"Long Memo\""), error.what());
        }
        QCOMPARE(store.countMembersUnder(0), 0);
    }

    void organisationCardsAndAMissingGroupImportNothing()
    {
        TestDirectory directory;
        DirectoryStore store(directory.databasePath());
        const QByteArray organisation = "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:org\r\nFN:Org\r\nEND:VCARD\r\n";
        QCOMPARE(importVCards(store, organisation, 0, Now), 0);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 importVCards(store, readBytes(fixture(QStringLiteral("vcard-4.0.vcf"))), 99, Now));
        QCOMPARE(store.countMembersUnder(99), 0);
    }
};

QTEST_GUILESS_MAIN(VCardTest)
#include "test_vcard.moc"
