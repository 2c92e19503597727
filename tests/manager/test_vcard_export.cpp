// The vCard files both versions write, read back by the two parsers the
// desktops use (python3-vobject and evolution-data-server's), and carried
// through an import into a fresh directory.
#include "common/core/DirectoryStore.h"
#include "common/core/MemoText.h"
#include "common/core/NumberKind.h"
#include "manager/logic/VCardExport.h"
#include "manager/logic/VCardImport.h"
#include "tests/manager/VCardCards.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrl>

using namespace vorla;

namespace {

const QDateTime Written(QDate(2024, 4, 1), QTime(9, 30, 15));
const QDateTime Now(QDate(2026, 12, 24), QTime(8, 0, 0));

// A directory with a member of every kind of number, texts that need
// escaping, and files named by a path that exists, by a path that does not
// and by a drive's path.
struct Fixture {
    Fixture()
    {
        GroupRecord general;
        general.name = QStringLiteral("総務部");
        general.phoneNumber = QStringLiteral("1000");
        general.faxNumber = QStringLiteral("1099");
        general.sortNumber = 1;
        generalId = directory.addGroup(general);
        personnelId = directory.addGroup(generalId, QStringLiteral("人事課; 採用"), 1);
        member(0, QStringLiteral("受付, 代表"), QStringLiteral("03-1234-0000"), QString());
        member(generalId, QStringLiteral("総務窓口"), QStringLiteral("mailto:soumu@example.com"), QString());
        member(personnelId, QStringLiteral("山田; 太郎"), QStringLiteral("1201"),
               QStringLiteral("一行目\r\n二行目, 三; 四\\ 五"), QStringLiteral("山田"), QStringLiteral("太郎"));
        member(personnelId, QStringLiteral("ポータル"), QStringLiteral("https://intranet.example/a,b;c"), QString());
        const QString rules = directory.filePath(QStringLiteral("社内 規程,第1版.txt"));
        QVERIFY(writeFile(rules, "rules"));
        member(personnelId, QStringLiteral("社内規程"), rules, QString());
        member(personnelId, QStringLiteral("共有規程"), QStringLiteral("C:\\共有\\規程.txt"), QString());
        member(personnelId, QStringLiteral("不在の規程"), QStringLiteral("/srv/files/不在.txt"), QString());
        member(personnelId, QStringLiteral("-"), QString(), QString());
        rulesUrl = QString::fromLatin1(QUrl::fromLocalFile(directory.filePath(QString())).toEncoded())
                   + QStringLiteral("/%E7%A4%BE%E5%86%85%20%E8%A6%8F%E7%A8%8B%2C%E7%AC%AC1%E7%89%88.txt");
    }

    void member(int parentId, const QString &name, const QString &number, const QString &memo,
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
        record.sortNumber = int(members.size()) + 1;
        record.id = directory.addMember(record);
        if (name != QStringLiteral("-"))
            members.append(record);
    }

    QString exportTo(const QString &name, VCardVersion version)
    {
        const QString path = directory.filePath(name);
        DirectoryStore store(directory.databasePath(), DirectoryStore::Access::ReadOnly);
        exportVCards(store, path, version);
        return path;
    }

    TestDirectory directory;
    int generalId = 0;
    int personnelId = 0;
    QList<MemberRecord> members;
    QString rulesUrl;
};

// One card's fields as both readers give them.

QJsonArray workTel(const QString &number)
{
    return QJsonArray{QJsonArray{number, QJsonArray{QStringLiteral("work")}}};
}

// A number as its kind compares: a file by the URL its card names, so that
// a path and the file URL it came back as are the same file.
QString comparableNumber(const QString &number)
{
    const ClassifiedNumber classified = classifyNumber(number);
    return classified.kind == NumberKind::File ? fileUrlOf(classified.value) : classified.value;
}

} // namespace

Q_DECLARE_METATYPE(VCardVersion)

class VCardExportTest : public QObject {
    Q_OBJECT

private slots:
    void everyCardOfBothVersionsReadsBackInBothParsers_data()
    {
        QTest::addColumn<VCardVersion>("version");
        QTest::addColumn<QString>("reader");
        for (const auto &[name, version] : {std::pair{"3.0", VCardVersion::Three}, {"4.0", VCardVersion::Four}}) {
            QTest::addRow("%s python3-vobject", name) << version << QStringLiteral("read_vcards.py");
            QTest::addRow("%s evolution-data-server", name) << version << QStringLiteral("read_vcards_eds.py");
        }
    }
    void everyCardOfBothVersionsReadsBackInBothParsers()
    {
        QFETCH(VCardVersion, version);
        QFETCH(QString, reader);
        Fixture fixture;
        const QJsonArray cards = readVCardsWith(reader, fixture.exportTo(QStringLiteral("out.vcf"), version));
        // The root member, the general affairs group and its member, the
        // section's five members; the spacer has no card.
        QCOMPARE(cards.size(), 8);
        const bool three = version == VCardVersion::Three;
        // 3.0 requires N: a name that is not split is the family name.
        const auto wholeName = [three](const QString &name) {
            return three ? QStringList{name, QString()} : QStringList();
        };
        const QStringList general{QStringLiteral("総務部")};
        const QStringList section{QStringLiteral("総務部"), QStringLiteral("人事課; 採用")};
        QJsonArray groupTel = workTel(QStringLiteral("1000"));
        groupTel.append(QJsonArray{QStringLiteral("1099"), QJsonArray{QStringLiteral("work"), QStringLiteral("fax")}});
        const QList<ExpectedCard> expected = {
            {{},
             QStringLiteral("受付, 代表"),
             wholeName(QStringLiteral("受付, 代表")),
             {},
             workTel(QStringLiteral("03-1234-0000")),
             {},
             {},
             {}},
            {three ? QStringList() : QStringList{QStringLiteral("org")},
             QStringLiteral("総務部"),
             wholeName(QStringLiteral("総務部")),
             three ? general : QStringList(),
             groupTel,
             {},
             {},
             {}},
            {{},
             QStringLiteral("総務窓口"),
             wholeName(QStringLiteral("総務窓口")),
             general,
             {},
             {QStringLiteral("soumu@example.com")},
             {},
             {}},
            {{},
             QStringLiteral("山田; 太郎"),
             {QStringLiteral("山田"), QStringLiteral("太郎")},
             section,
             workTel(QStringLiteral("1201")),
             {},
             {},
             QStringLiteral("一行目\n二行目, 三; 四\\ 五")},
            {{},
             QStringLiteral("ポータル"),
             wholeName(QStringLiteral("ポータル")),
             section,
             {},
             {},
             {QStringLiteral("https://intranet.example/a,b;c")},
             {}},
            {{},
             QStringLiteral("社内規程"),
             wholeName(QStringLiteral("社内規程")),
             section,
             {},
             {},
             {fixture.rulesUrl},
             {}},
            {{},
             QStringLiteral("共有規程"),
             wholeName(QStringLiteral("共有規程")),
             section,
             {},
             {},
             {QStringLiteral("file:///C:/%E5%85%B1%E6%9C%89/%E8%A6%8F%E7%A8%8B.txt")},
             {}},
            {{},
             QStringLiteral("不在の規程"),
             wholeName(QStringLiteral("不在の規程")),
             section,
             {},
             {},
             {QStringLiteral("file:///srv/files/%E4%B8%8D%E5%9C%A8.txt")},
             {}},
        };
        for (qsizetype i = 0; i < expected.size(); ++i)
            compareCard(cards.at(i).toObject(), expected.at(i));
    }

    void versionThreeWritesWhatRfc2426Asks()
    {
        Fixture fixture;
        const QByteArray bytes = readBytes(fixture.exportTo(QStringLiteral("out.vcf"), VCardVersion::Three));
        const QList<QByteArray> cards = bytes.split('\n');
        int begun = 0;
        int named = 0;
        for (const QByteArray &line : cards) {
            begun += line.startsWith("BEGIN:VCARD");
            named += line.startsWith("N:");
            QVERIFY2(!line.startsWith("VERSION:") || line == "VERSION:3.0\r", line.constData());
            QVERIFY2(!line.startsWith("KIND"), line.constData());
            // Parameters are TYPE=..., and no value is a tel: URI.
            QVERIFY2(!line.contains(":tel:") && !line.contains("VALUE=uri"), line.constData());
        }
        QCOMPARE(begun, 8);
        QCOMPARE(named, begun);
    }

    void roundTripThroughVobjectAndAnImportKeepsNamesNumbersAndMemos_data()
    {
        QTest::addColumn<VCardVersion>("version");
        QTest::newRow("3.0") << VCardVersion::Three;
        QTest::newRow("4.0") << VCardVersion::Four;
    }
    void roundTripThroughVobjectAndAnImportKeepsNamesNumbersAndMemos()
    {
        QFETCH(VCardVersion, version);
        Fixture fixture;
        const QString path = fixture.exportTo(QStringLiteral("out.vcf"), version);
        const QJsonArray cards = readVCardsWith(QStringLiteral("read_vcards.py"), path);
        QCOMPARE(cards.size(), 8);
        TestDirectory fresh;
        const int group = fresh.addGroup(0, QStringLiteral("取込"), 1);
        DirectoryStore store(fresh.databasePath());
        // The groups' cards are organisations' cards, and stay out.
        QCOMPARE(qsizetype(importVCards(store, readBytes(path), group, Now)), fixture.members.size());
        QHash<QString, QList<MemberRecord>> imported;
        for (const MemberRecord &member : store.membersUnder(group))
            imported[member.name].append(member);
        for (const MemberRecord &member : fixture.members) {
            const QList<MemberRecord> alike = imported.value(member.name);
            QVERIFY2(alike.size() == 1, qPrintable(member.name));
            QCOMPARE(comparableNumber(alike.first().phoneNumber), comparableNumber(member.phoneNumber));
            // Further lines may follow the card's own memo.
            QVERIFY2(alike.first().memoText().startsWith(member.memoText()), qPrintable(alike.first().memoText()));
            QCOMPARE(alike.first().dateWritingMemo, Written);
        }
    }
};

QTEST_GUILESS_MAIN(VCardExportTest)
#include "test_vcard_export.moc"
