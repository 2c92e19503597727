#include "tools/logic/DemoDirectory.h"

#include "common/core/DirectoryStore.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

namespace kobaru {

namespace {

enum class Memo { None, Today, FourDaysAgo, MonthAgo };

// One row of the sample, in tree order: a group at depth d hangs under the
// last group of depth d - 1 (depth 0 is the root); a member at depth d
// belongs to the last group of depth d - 1.
struct DemoRow {
    int depth;
    bool group;
    const char *name;
    const char *phone;
    const char *faxOrFamily; // fax number of a group, family name of a person
    const char *given = "";  // given name of a person
    Memo memo = Memo::None;
    const char *memoText = "";
};

constexpr const char *DocumentMarker = "@document";

const DemoRow Rows[] = {
    {0, false, "代表電話", "03-3210-0000", ""},
    {0, false, "総合案内", "info@kobaru.example.co.jp", ""},
    {0, false, "社内ポータル", "http://intranet.kobaru.example.co.jp/", ""},
    {0, false, "社内規程", DocumentMarker, ""},
    {0, false, "-", "", ""},

    {0, true, "総務部", "03-3210-1000", "03-3210-1099"},
    {1, false, "山本 浩二", "1001", "山本", "浩二"},
    {1, true, "総務課", "03-3210-1100", "03-3210-1199"},
    {2, true, "庶務係", "03-3210-1110", "03-3210-1119"},
    {3, false, "佐藤 一郎", "1111", "佐藤", "一郎", Memo::FourDaysAgo,
     "会議室Ａの予約を来週月曜に変更\r\n備品の発注は済み"},
    {3, false, "鈴木 花子", "1112", "鈴木", "花子"},
    {3, false, "高田 優子", "1113", "高田", "優子"},
    {2, true, "施設係", "03-3210-1120", "03-3210-1129"},
    {3, false, "高橋 健", "1121", "高橋", "健"},
    {3, false, "守衛室", "1129", ""},
    {1, true, "人事課", "03-3210-1200", "03-3210-1299"},
    {2, true, "採用係", "03-3210-1210", ""},
    {3, false, "田中 美咲", "1211", "田中", "美咲"},
    {3, false, "伊藤 翔", "1212", "伊藤", "翔"},
    {3, false, "採用窓口", "mailto:saiyo@kobaru.example.co.jp", ""},
    {2, true, "給与係", "03-3210-1220", ""},
    {3, false, "渡辺 直樹", "1221", "渡辺", "直樹"},
    {3, false, "斎藤 恵美", "1222", "斎藤", "恵美"},

    {0, true, "営業部", "03-3210-2000", "03-3210-2099"},
    {1, false, "石川 隆", "2001", "石川", "隆"},
    {1, true, "第一営業課", "03-3210-2100", "03-3210-2199"},
    {2, true, "東日本チーム", "03-3210-2110", "03-3210-2119"},
    {3, false, "中村 大輔", "2111", "中村", "大輔"},
    {3, false, "小林 さくら", "2112", "小林", "さくら"},
    {3, false, "加藤 拓也", "2113", "加藤", "拓也"},
    {2, true, "西日本チーム", "06-6210-2120", "06-6210-2129"},
    {3, false, "吉田 由美", "2121", "吉田", "由美"},
    {3, false, "山田 太郎", "2122", "山田", "太郎", Memo::Today,
     "本日14時 ㈱みなと商事 来社\r\n見積書を準備しておくこと"},
    {1, true, "第二営業課", "03-3210-2200", "03-3210-2299"},
    {2, true, "法人チーム", "03-3210-2210", ""},
    {3, false, "佐々木 誠", "2211", "佐々木", "誠"},
    {3, false, "山口 愛", "2212", "山口", "愛"},
    {3, false, "前田 健太", "2213", "前田", "健太"},
    {1, true, "営業企画課", "03-3210-2300", "03-3210-2399"},
    {2, false, "松本 亮", "2301", "松本", "亮"},
    {2, false, "岡田 瞳", "2302", "岡田", "瞳"},

    {0, true, "技術部", "03-3210-3000", "03-3210-3099"},
    {1, true, "開発課", "03-3210-3100", "03-3210-3199"},
    {2, true, "基盤チーム", "03-3210-3110", ""},
    {3, false, "井上 剛", "3111", "井上", "剛", Memo::MonthAgo, "出張中（～月末）\r\n急ぎは木村まで"},
    {3, false, "木村 真理子", "3112", "木村", "真理子"},
    {3, false, "-", "", ""},
    {3, false, "林 和也", "3113", "林", "和也"},
    {2, true, "アプリチーム", "03-3210-3120", ""},
    {3, false, "清水 陽介", "3121", "清水", "陽介"},
    {3, false, "山崎 彩", "3122", "山崎", "彩"},
    {3, false, "開発資料", "http://wiki.kobaru.example.co.jp/dev/", ""},
    {1, true, "品質保証課", "03-3210-3200", "03-3210-3299"},
    {2, false, "森 英樹", "3201", "森", "英樹"},
    {2, false, "池田 恵", "3202", "池田", "恵"},
    {1, true, "情報システム課", "03-3210-3300", "03-3210-3399"},
    {2, true, "ヘルプデスク係", "03-3210-3310", ""},
    {3, false, "ヘルプデスク", "mailto:helpdesk@kobaru.example.co.jp", ""},
    {3, false, "阿部 修", "3311", "阿部", "修"},
    {3, false, "橋本 美穂", "3312", "橋本", "美穂"},
};

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QDateTime memoDate(Memo memo, const QDateTime &now)
{
    switch (memo) {
    case Memo::FourDaysAgo:
        return now.addDays(-4);
    case Memo::MonthAgo:
        return now.addMonths(-1);
    default:
        return now;
    }
}

} // namespace

void fillDemoDirectory(DirectoryStore &store, const QDateTime &now, const QString &documentPath)
{
    // The last group seen at each depth, and the sort number counters of
    // each parent (groups and members are numbered apart).
    QMap<int, int> groupAtDepth{{0, 0}};
    QMap<int, int> groupCount;
    QMap<int, int> memberCount;
    int personalNumber = 100;
    for (const DemoRow &row : Rows) {
        const int parentId = row.depth == 0 ? 0 : groupAtDepth.value(row.depth);
        ++personalNumber;
        if (row.group) {
            GroupRecord group;
            group.parentId = parentId;
            group.personalId = QString::number(personalNumber);
            group.name = text(row.name);
            group.phoneNumber = text(row.phone);
            group.faxNumber = text(row.faxOrFamily);
            group.sortNumber = ++groupCount[parentId];
            groupAtDepth[row.depth + 1] = store.addGroup(group);
            continue;
        }
        MemberRecord member;
        member.parentId = parentId;
        member.personalId = QString::number(personalNumber);
        member.name = text(row.name);
        member.lastName = text(row.faxOrFamily);
        member.firstName = text(row.given);
        member.phoneNumber = qstrcmp(row.phone, DocumentMarker) == 0 ? documentPath : text(row.phone);
        member.memo = text(row.memoText);
        member.dateWritingMemo = memoDate(row.memo, now);
        member.sortNumber = ++memberCount[parentId];
        store.addMember(member);
    }
}

QString demoDocumentPath(const QString &databasePath)
{
    return QDir::toNativeSeparators(QFileInfo(databasePath).absoluteDir().filePath(QStringLiteral("社内規程.txt")));
}

void writeDemoDirectory(const QString &path)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString document = demoDocumentPath(path);
    DirectoryStore::create(path, [&](DirectoryStore &store) { fillDemoDirectory(store, now, document); });
}

} // namespace kobaru
