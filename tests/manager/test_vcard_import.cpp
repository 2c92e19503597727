// The vCard import: the files real phones, mail programs and address books
// write, what each card keeps in the member, the cards alike to members
// already there, the groups an ORG path names, and kobaru import's summary.
#include "common/core/DirectoryStore.h"
#include "common/core/MemoText.h"
#include "common/core/Program.h"
#include "manager/logic/NewRecords.h"
#include "manager/logic/VCardImport.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"

#include <QTest>

using namespace vorla;

namespace {

const QDateTime Now(QDate(2026, 12, 24), QTime(8, 0, 0));

struct ImportedMember {
    QString name;
    QString last;
    QString first;
    QString number;
    QStringList memo;
};

// Each member as one line, so that a difference shows as text.
QStringList asLines(const QList<ImportedMember> &members)
{
    QStringList lines;
    for (const ImportedMember &member : members)
        lines << QStringList{member.name, member.last, member.first, member.number, member.memo.join(LineSeparator)}
                     .join(QStringLiteral(" | "));
    return lines;
}

QStringList membersOf(DirectoryStore &store, int groupId)
{
    QStringList lines;
    for (const MemberRecord &member : store.membersUnder(groupId))
        lines << QStringList{member.name, member.lastName.value_or(QStringLiteral("(null)")),
                             member.firstName.value_or(QStringLiteral("(null)")), member.phoneNumber, member.memoText()}
                     .join(QStringLiteral(" | "));
    return lines;
}

QStringList namesOf(DirectoryStore &store, int groupId)
{
    QStringList names;
    for (const MemberRecord &member : store.membersUnder(groupId))
        names << member.name;
    return names;
}

QByteArray card(const QByteArray &lines)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n";
}

// A group of the test directory with two members, 山田 太郎 1001 and
// 佐藤 花子 1002.
struct Listed {
    Listed()
    {
        group = directory.addGroup(0, QStringLiteral("総務部"), 1);
        directory.addMember(group, QStringLiteral("山田 太郎"), QStringLiteral("1001"), 1);
        directory.addMember(group, QStringLiteral("佐藤 花子"), QStringLiteral("1002"), 2);
    }
    TestDirectory directory;
    int group = 0;
};

// Two cards alike to the listed members, one with the name of one and
// another number, and one new.
const QByteArray AlikeCardsFile = card("FN:山田 太郎\r\nTEL:1001\r\n") + card("FN:佐藤 花子\r\nTEL:9999\r\n")
                                  + card("FN:鈴木 一郎\r\nTEL:1003\r\n") + card("FN:佐藤 花子\r\nTEL:1002\r\n");

const QByteArray OrganisationFile = card("FN:A\r\nORG:本社;総務部;庶務係\r\n") + card("FN:B\r\n")
                                    + card("FN:C\r\nORG:本社;総務部;庶務係;\r\n") + card("FN:D\r\nORG:支社\r\n");

ProcessRun runKobaru(const QStringList &arguments)
{
    return runProcess(QStringLiteral(KOBARU_EXECUTABLE), arguments);
}

} // namespace

Q_DECLARE_METATYPE(QList<ImportedMember>)

class VCardImportTest : public QObject {
    Q_OBJECT

private slots:
    void filesAsProgramsWriteThemGiveTheirMembersAndMemos_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<ImportedMember>>("members");
        const QString null = QStringLiteral("(null)");
        QTest::newRow("a phone's 2.1 in Shift_JIS, quoted-printable, unindented base64")
            << QStringLiteral("vcard/phone-2.1-shift_jis.vcf")
            << QList<ImportedMember>{
                   {QStringLiteral("表 太郎"),
                    QStringLiteral("表"),
                    QStringLiteral("太郎"),
                    QStringLiteral("090-1234-5678"),
                    {QStringLiteral("毎週金曜は在宅勤務。") + LineSeparator + QStringLiteral("急ぎは携帯へ。"),
                     QStringLiteral("自宅: 03-3333-4444"), QStringLiteral("FAX: 03-3333-4445"),
                     QStringLiteral("その他: taro@docomo.example"), QStringLiteral("読み: ﾋｮｳ ﾀﾛｳ"),
                     QStringLiteral("分類: 友人")}},
                   {QStringLiteral("ｿﾆｰ受付"),
                    QStringLiteral("ｿﾆｰ受付"),
                    QString(),
                    QStringLiteral("0120-111-222"),
                    {QStringLiteral("その他: 020-111-222"), QStringLiteral("分類: 仕事")}}};
        QTest::newRow("a mail program's 3.0 with TYPE parameters, item groups, PHOTO, LF")
            << QStringLiteral("vcard/mail-3.0.vcf")
            << QList<ImportedMember>{
                   {QStringLiteral("佐藤 花子"),
                    QStringLiteral("佐藤"),
                    QStringLiteral("花子"),
                    QStringLiteral("03-5555-6666"),
                    {QStringLiteral("取引先の窓口") + LineSeparator + QStringLiteral("毎週月曜, 午前"),
                     QStringLiteral("携帯: 080-1111-2222"), QStringLiteral("FAX: 03-5555-6667"),
                     QStringLiteral("その他: hanako@example.co.jp"),
                     QStringLiteral("その他: https://example.co.jp/sato"),
                     QStringLiteral("銀座1-2-3 中央区 東京都 104-0061 日本"),
                     QStringLiteral("所属: 株式会社コバル 営業部"), QStringLiteral("役職: 課長"),
                     QStringLiteral("読み: サトウ ハナコ"), QStringLiteral("分類: 取引先, 営業")}},
                   // Without FN and N: named by the ORG, which is then no memo line.
                   {QStringLiteral("コバル総合受付"), QString(), QString(), QStringLiteral("0120-000-111"), {}},
                   // Then by the number.
                   {QStringLiteral("070-9999-0000"), QString(), QString(), QStringLiteral("070-9999-0000"), {}}};
        QTest::newRow("an address book's 4.0 with tel: URIs")
            << QStringLiteral("vcard/address-book-4.0.vcf")
            << QList<ImportedMember>{
                   {QStringLiteral("鈴木 一郎"),
                    QStringLiteral("鈴木"),
                    QStringLiteral("一郎"),
                    QStringLiteral("+81-3-1234-5678 内線 123"),
                    {QStringLiteral("携帯: +81-90-1234-5678"), QStringLiteral("自宅: +81-3-9876-5432"),
                     QStringLiteral("勤務先: ichiro@example.jp"), QStringLiteral("所属: 本社 総務部 庶務係")}}};
        QTest::newRow("UTF-8 with a byte-order mark") << QStringLiteral("vcard/bom-utf-8.vcf")
                                                      << QList<ImportedMember>{{QStringLiteral("高橋 美咲"),
                                                                                QStringLiteral("高橋"),
                                                                                QStringLiteral("美咲"),
                                                                                QStringLiteral("045-111-2222"),
                                                                                {}}};
        QTest::newRow("UTF-16 with its mark") << QStringLiteral("vcard/utf-16.vcf")
                                              << QList<ImportedMember>{{QStringLiteral("田中 次郎"),
                                                                        QStringLiteral("田中"),
                                                                        QStringLiteral("次郎"),
                                                                        QStringLiteral("06-1111-2222"),
                                                                        {QStringLiteral("携帯: 080-3333-4444")}}};
        QTest::newRow("2.1 base64 without indent, CR line ends")
            << QStringLiteral("vcard/unindented-base64-cr.vcf")
            << QList<ImportedMember>{{QStringLiteral("Brown Anne"),
                                      QStringLiteral("Brown"),
                                      QStringLiteral("Anne"),
                                      QStringLiteral("+44 20 7946 0000"),
                                      {QStringLiteral("After the photo")}}};
        QTest::newRow("4.0 of the RFC") << QStringLiteral("vcard-4.0.vcf")
                                        << QList<ImportedMember>{
                                               {QStringLiteral("Simon Perreault"),
                                                QStringLiteral("Perreault"),
                                                QStringLiteral("Simon"),
                                                QStringLiteral("+1-418-656-9254 内線 102"),
                                                {QStringLiteral("携帯: +1-418-262-6501"),
                                                 QStringLiteral("勤務先: simon.perreault@viagenie.ca"),
                                                 QStringLiteral("自宅: http://nomis80.org"),
                                                 QStringLiteral("Suite D2-630 2875 Laurier Quebec QC G1V 2M2 Canada"),
                                                 QStringLiteral("所属: Viagenie")}},
                                               {QStringLiteral("山田 太郎"),
                                                QStringLiteral("山田"),
                                                QStringLiteral("太郎"),
                                                QStringLiteral("03-1234-5678"),
                                                {QStringLiteral("会議室の予約は,前日まで;急ぎは内線で。")
                                                     + LineSeparator + QStringLiteral("二行目"),
                                                 QStringLiteral("携帯: 090-1234-5678")}}};
        QTest::newRow("3.0 of the RFC")
            << QStringLiteral("vcard-3.0.vcf")
            << QList<ImportedMember>{
                   {QStringLiteral("Frank Dawson"),
                    null,
                    null,
                    QStringLiteral("+1-919-676-9515"),
                    {QStringLiteral("FAX: +1-919-676-9564"), QStringLiteral("その他: Frank_Dawson@Lotus.com"),
                     QStringLiteral("その他: fdawson@earthlink.net"),
                     QStringLiteral("その他: http://home.earthlink.net/~fdawson"),
                     QStringLiteral("6544 Battleford Drive Raleigh NC 27613-3502 U.S.A."),
                     QStringLiteral("所属: Lotus Development Corporation")}},
                   {QStringLiteral("Tim Howes"),
                    null,
                    null,
                    QStringLiteral("+1-415-937-3419"),
                    {QStringLiteral("FAX: +1-415-528-4164"), QStringLiteral("その他: howes@netscape.com"),
                     QStringLiteral("501 E. Middlefield Rd. Mountain View CA 94043 U.S.A."),
                     QStringLiteral("所属: Netscape Communications Corp.")}}};
        QTest::newRow("2.1 with Shift_JIS and UTF-8 quoted-printable")
            << QStringLiteral("vcard-2.1.vcf")
            << QList<ImportedMember>{
                   {QStringLiteral("Smith John"),
                    QStringLiteral("Smith"),
                    QStringLiteral("John"),
                    QStringLiteral("+1 (919) 555-1234"),
                    {QStringLiteral("携帯: +1 (919) 554-6758"), QStringLiteral("FAX: +1 (919) 555-9876"),
                     QStringLiteral("Suite 101 1 Central St. Any Town NC 27654")}},
                   {QStringLiteral("佐藤 花子"),
                    QStringLiteral("佐藤"),
                    QStringLiteral("花子"),
                    QStringLiteral("090-8765-4321"),
                    {QStringLiteral("総務部の受付です。") + LineSeparator + QStringLiteral("二行目")}},
                   {QStringLiteral("鈴木 一郎"),
                    null,
                    null,
                    QStringLiteral("ichiro@example.com"),
                    {QStringLiteral("ﾒﾓ①～")}}};
    }
    void filesAsProgramsWriteThemGiveTheirMembersAndMemos()
    {
        QFETCH(QString, file);
        QFETCH(QList<ImportedMember>, members);
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("取込"), 1);
        DirectoryStore store(directory.databasePath());
        QCOMPARE(importVCards(store, readBytes(fixture(file)), group, Now), int(members.size()));
        QCOMPARE(membersOf(store, group), asLines(members));
    }

    void everyLineEndReadsAlike_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR") << QByteArray("\r");
    }
    void everyLineEndReadsAlike()
    {
        QFETCH(QByteArray, lineEnd);
        QByteArray file = readBytes(fixture(QStringLiteral("vcard/phone-2.1-shift_jis.vcf")));
        const QList<VCardContact> expected = readVCardContacts(file);
        file.replace("\r\n", lineEnd);
        const QList<VCardContact> read = readVCardContacts(file);
        QCOMPARE(read.size(), expected.size());
        for (qsizetype i = 0; i < read.size(); ++i) {
            QCOMPARE(read.at(i).name, expected.at(i).name);
            QCOMPARE(read.at(i).phoneNumber, expected.at(i).phoneNumber);
            QCOMPARE(read.at(i).memo(true), expected.at(i).memo(true));
            QCOMPARE(read.at(i).line, expected.at(i).line);
        }
    }

    void unreadableCardIsNamedAtItsLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("line");
        const QByteArray good = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Good\r\nEND:VCARD\r\n";
        // Its BEGIN, not the next card's.
        QTest::newRow("a card without END before the next card")
            << good + "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Lost\r\n" + good << 5;
        QTest::newRow("a card of nothing but a note")
            << good + "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:\r\nN:;;;;\r\nNOTE:n\r\nEND:VCARD\r\n"
            << 5;
        // The whole file is read before a memo is refused as too long.
        QTest::newRow("after a memo too long")
            << good + "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Long\r\nNOTE:" + QByteArray(MemoMaxLength + 1, 'm')
                   + "\r\nEND:VCARD\r\nFN:Stray\r\n"
            << 10;
        QTest::newRow("after a byte-order mark") << "\xEF\xBB\xBF" + good + "FN:Stray\r\n" << 5;
        QTest::newRow("after CR line ends") << QByteArray(good).replace("\r\n", "\r") + "FN Bad\r" << 5;
        const auto utf16 = [](const QByteArray &latin1) {
            QByteArray bytes;
            for (const char c : latin1)
                bytes += QByteArray(1, c) + QByteArray(1, '\0');
            return bytes;
        };
        QTest::newRow("a lone UTF-16 surrogate")
            << "\xFF\xFE" + utf16(good + "BEGIN:VCARD\r\nFN:") + QByteArray("\x00\xD8", 2) + utf16("\r\nEND:VCARD\r\n")
            << 6;
    }
    void unreadableCardIsNamedAtItsLine()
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
        }
        QCOMPARE(store.countMembersUnder(0), 0);
    }

    void alikeMembersAreAskedAboutOnceBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("names");
        const QStringList listed{QStringLiteral("山田 太郎"), QStringLiteral("佐藤 花子")};
        QTest::newRow("import them") << int(AlikeCards::Import)
                                     << listed
                                            + QStringList{QStringLiteral("山田 太郎"), QStringLiteral("佐藤 花子"),
                                                          QStringLiteral("鈴木 一郎"), QStringLiteral("佐藤 花子")};
        QTest::newRow("skip them") << int(AlikeCards::Skip)
                                   << listed + QStringList{QStringLiteral("佐藤 花子"), QStringLiteral("鈴木 一郎")};
        QTest::newRow("cancel") << int(AlikeCards::Cancel) << listed;
    }
    void alikeMembersAreAskedAboutOnceBeforeAnythingIsWritten()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, names);
        Listed listed;
        DirectoryStore store(listed.directory.databasePath());
        QList<int> asked;
        VCardImportOptions options;
        options.askAlike = [&](int alike) {
            asked << alike;
            // Nothing is written before the answer.
            [&] { QCOMPARE(store.countMembersUnder(listed.group), 2); }();
            return AlikeCards(answer);
        };
        const VCardImportResult result = importVCardContacts(store, readVCardContacts(AlikeCardsFile), listed.group,
                                                             Now, options);
        QCOMPARE(asked, QList<int>{2});
        QCOMPARE(result.alike, 2);
        QCOMPARE(result.cancelled, AlikeCards(answer) == AlikeCards::Cancel);
        QCOMPARE(result.added, int(names.size()) - 2);
        QCOMPARE(namesOf(store, listed.group), names);
    }

    void noQuestionWhenNothingIsAlike()
    {
        Listed listed;
        DirectoryStore store(listed.directory.databasePath());
        VCardImportOptions options;
        bool asked = false;
        options.askAlike = [&](int) {
            asked = true;
            return AlikeCards::Cancel;
        };
        // Into another group, where nobody stands yet.
        const VCardImportResult result = importVCardContacts(store, readVCardContacts(AlikeCardsFile), 0, Now, options);
        QVERIFY(!asked);
        QCOMPARE(result.added, 4);
        QCOMPARE(result.alike, 0);
    }

    void byOrganisationPlacesEachCardUnderItsPathMakingTheMissingGroups()
    {
        Listed listed;
        DirectoryStore store(listed.directory.databasePath());
        const int head = listed.directory.addGroup(listed.group, QStringLiteral("本社"), 1);
        VCardImportOptions options;
        options.byOrganisation = true;
        const VCardImportResult result = importVCardContacts(store, readVCardContacts(OrganisationFile), listed.group,
                                                             Now, options);
        QCOMPARE(result.added, 4);
        QCOMPARE(result.groups.size(), 3);
        const VCardNewGroup general = result.groups.at(0);
        const VCardNewGroup section = result.groups.at(1);
        const VCardNewGroup branch = result.groups.at(2);
        QCOMPARE(general.parentId, head);
        QCOMPARE(general.name, QStringLiteral("総務部"));
        QCOMPARE(section.parentId, general.groupId);
        QCOMPARE(section.name, QStringLiteral("庶務係"));
        QCOMPARE(branch.parentId, listed.group);
        QCOMPARE(branch.name, QStringLiteral("支社"));
        QCOMPARE(store.findGroup(section.groupId)->name, QStringLiteral("庶務係"));
        QCOMPARE(store.groupsUnder(listed.group).size(), 2);
        // The tree says where they belong: no ORG line in the memo.
        QCOMPARE(membersOf(store, section.groupId), (QStringList{QStringLiteral("A | (null) | (null) |  | "),
                                                                 QStringLiteral("C | (null) | (null) |  | ")}));
        QList<int> sortNumbers;
        for (const MemberRecord &member : store.membersUnder(section.groupId))
            sortNumbers << member.sortNumber;
        QCOMPARE(sortNumbers, (QList<int>{1, 2}));
        QCOMPARE(namesOf(store, branch.groupId), QStringList{QStringLiteral("D")});
        QCOMPARE(namesOf(store, listed.group).mid(2), QStringList{QStringLiteral("B")});

        // Again: the groups are found, and the cards are alike to their members.
        int alike = 0;
        options.askAlike = [&](int count) {
            alike = count;
            return AlikeCards::Skip;
        };
        const VCardImportResult again = importVCardContacts(store, readVCardContacts(OrganisationFile), listed.group,
                                                            Now, options);
        QCOMPARE(alike, 4);
        QCOMPARE(again.added, 0);
        QVERIFY(again.groups.isEmpty());
    }

    void byOrganisationFindsTheGroupsOfLongNamesAgain()
    {
        Listed listed;
        DirectoryStore store(listed.directory.databasePath());
        const QString whole = QStringLiteral("株式会社コバル・テレフォン・ディレクトリ");
        const int existing = listed.directory.addGroup(listed.group, whole, 1);
        const QByteArray file = card("FN:A\r\nORG:" + whole.toUtf8() + ";営業部・第一営業課・東日本担当チーム\r\n");
        VCardImportOptions options;
        options.byOrganisation = true;
        for (int run = 0; run < 2; ++run) {
            const VCardImportResult result =
                importVCardContacts(store, readVCardContacts(file), listed.group, Now, options);
            // The group of the whole name is found; the new one is made with
            // its name cut, and found by it the second time.
            QCOMPARE(result.groups.size(), run == 0 ? 1 : 0);
            const QList<GroupRecord> below = store.groupsUnder(existing);
            QCOMPARE(below.size(), 1);
            QCOMPARE(below.first().name, importedName(QStringLiteral("営業部・第一営業課・東日本担当チーム")));
            QCOMPARE(store.countMembersUnder(below.first().id), run + 1);
        }
    }

    void organisationIsAMemoLineUnlessItIsThePathOfTheGroup_data()
    {
        QTest::addColumn<QByteArray>("organisation");
        QTest::addColumn<QString>("memo");
        QTest::newRow("another path") << QByteArray("本社;人事部") << QStringLiteral("所属: 本社 人事部");
        QTest::newRow("the group's own path, as our export writes it") << QByteArray("総務部") << QString();
        QTest::newRow("the group's name below another")
            << QByteArray("本社;総務部") << QStringLiteral("所属: 本社 総務部");
    }
    void organisationIsAMemoLineUnlessItIsThePathOfTheGroup()
    {
        QFETCH(QByteArray, organisation);
        QFETCH(QString, memo);
        Listed listed;
        DirectoryStore store(listed.directory.databasePath());
        QCOMPARE(importVCards(store, card("FN:A\r\nORG:" + organisation + "\r\n"), listed.group, Now), 1);
        QCOMPARE(store.membersUnder(listed.group).last().memoText(), memo);
    }

    void kobaruImportCountsOrSkipsTheAlikeAndPlacesByOrganisation_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<int>("members");
        QTest::newRow("alike counted") << QStringList() << AlikeCardsFile
                                       << QByteArray("added 4 members, 2 of them alike in name and number to members "
                                                     "already there\n")
                                       << 6;
        QTest::newRow("alike skipped")
            << QStringList{QStringLiteral("--skip-duplicates")} << AlikeCardsFile
            << QByteArray("added 2 members, skipped 2 alike in name and number to members already there\n") << 4;
        QTest::newRow("by organisation") << QStringList{QStringLiteral("--by-org")} << OrganisationFile
                                         << QByteArray("added 4 members, made 4 groups\n") << 3;
    }
    void kobaruImportCountsOrSkipsTheAlikeAndPlacesByOrganisation()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, out);
        QFETCH(int, members);
        Listed listed;
        const QString vcf = listed.directory.filePath(QStringLiteral("in.vcf"));
        QVERIFY(writeFile(vcf, file));
        const ProcessRun run = runKobaru(QStringList{QStringLiteral("import"), listed.directory.databasePath(),
                                                     QStringLiteral("--vcard"), vcf, QStringLiteral("--group"),
                                                     QString::number(listed.group)}
                                         + options);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.out, out);
        DirectoryStore store(listed.directory.databasePath());
        QCOMPARE(store.countMembersUnder(listed.group), members);
    }
};

QTEST_GUILESS_MAIN(VCardImportTest)
#include "test_vcard_import.moc"
