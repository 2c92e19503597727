#include "tools/logic/GeneratedDirectory.h"

#include "common/core/DirectoryStore.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QVector>

#include <random>

namespace kobaru {

namespace {

const char *const Departments[] = {"営業", "総務", "経理", "開発", "企画", "品質保証", "人事", "情報",
                                   "製造", "物流", "広報", "法務", "購買", "研究",     "監査", "保守"};
const char *const LevelSuffixes[] = {"部", "課", "係", "班"};
const char *const FamilyNames[] = {"佐藤", "鈴木", "高橋", "田中", "伊藤",   "渡辺", "山本", "中村",
                                   "小林", "加藤", "吉田", "山田", "佐々木", "山口", "松本", "井上",
                                   "木村", "林",   "斎藤", "清水", "山崎",   "森",   "池田", "橋本"};
const char *const GivenNames[] = {"一郎",   "花子", "健",   "美咲", "翔",   "直樹", "浩二", "大輔",
                                  "さくら", "拓也", "由美", "太郎", "誠",   "愛",   "亮",   "剛",
                                  "真理子", "和也", "陽介", "彩",   "英樹", "恵",   "修",   "美穂"};

template <typename T, std::size_t N>
QString pick(const T (&names)[N], std::mt19937 &random)
{
    return QString::fromUtf8(names[random() % N]);
}

// Group counts per level: the smallest branching b with b + b^2 + ... + b^depth
// covering the groups, each level as full as the groups allow.
QVector<int> levelSizes(int groups, int depth)
{
    QVector<int> sizes;
    if (groups <= 0 || depth <= 0)
        return sizes;
    long long branching = 1;
    for (;;) {
        ++branching;
        long long total = 0;
        long long level = 1;
        for (int d = 0; d < depth && total < groups; ++d) {
            level *= branching;
            total += level;
        }
        if (total >= groups)
            break;
    }
    long long remaining = groups;
    long long level = 1;
    for (int d = 0; d < depth && remaining > 0; ++d) {
        level *= branching;
        const long long size = std::min(level, remaining);
        sizes << int(size);
        remaining -= size;
    }
    return sizes;
}

} // namespace

void fillGeneratedDirectory(DirectoryStore &store, const GenerateOptions &options)
{
    // mt19937 gives the same sequence everywhere; taking values modulo keeps
    // clear of the library-specific distributions.
    std::mt19937 random(20240401u ^ unsigned(options.groups) * 2654435761u ^ unsigned(options.members) * 40503u
                        ^ unsigned(options.depth));

    // Groups level by level; the children of one parent are consecutive.
    const QVector<int> sizes = levelSizes(options.groups, options.depth);
    const int branching = sizes.isEmpty() ? 1 : sizes.first();
    QVector<int> previousLevel{0};
    QVector<int> groupIds;
    groupIds.reserve(options.groups);
    for (qsizetype d = 0; d < sizes.size(); ++d) {
        QVector<int> level;
        level.reserve(sizes.at(d));
        const QString suffix = QString::fromUtf8(LevelSuffixes[std::min<qsizetype>(d, 3)]);
        for (int j = 0; j < sizes.at(d); ++j) {
            const int parentIndex = d == 0 ? 0 : std::min<int>(j / branching, int(previousLevel.size()) - 1);
            const int serial = int(groupIds.size()) + 1;
            GroupRecord group;
            group.parentId = previousLevel.at(parentIndex);
            group.personalId = QStringLiteral("G%1").arg(serial, 5, 10, QLatin1Char('0'));
            group.name = pick(Departments, random) + QStringLiteral("第%1").arg(serial) + suffix;
            group.phoneNumber = QStringLiteral("03-5%1").arg(serial, 6, 10, QLatin1Char('0'));
            // Every third group has no fax number: NULL, as other programs leave it.
            if (serial % 3 != 0)
                group.faxNumber = QStringLiteral("03-6%1").arg(serial, 6, 10, QLatin1Char('0'));
            group.sortNumber = j % branching + 1;
            const int id = store.addGroupKeepingNulls(group);
            level << id;
            groupIds << id;
        }
        previousLevel = level;
    }

    const QDateTime firstMemo(QDate(2024, 4, 1), QTime(9, 0));
    QHash<int, int> membersOf;
    for (int k = 1; k <= options.members; ++k) {
        const int parentId = (groupIds.isEmpty() || k % 1000 == 0) ? 0
                                                                   : groupIds.at(qsizetype(random() % groupIds.size()));
        const QString family = pick(FamilyNames, random);
        const QString given = pick(GivenNames, random);
        QString number;
        if (k % 50 == 0)
            number = QStringLiteral("http://portal.example.co.jp/staff/%1").arg(k);
        else if (k % 50 == 25)
            number = QStringLiteral("staff%1@example.co.jp").arg(k);
        else
            number = QString::number(10000 + random() % 90000);
        const bool hasMemo = k % 10 == 0;
        MemberRecord member;
        member.parentId = parentId;
        member.personalId = QStringLiteral("M%1").arg(k, 6, 10, QLatin1Char('0'));
        member.name = family + QLatin1Char(' ') + given;
        member.lastName = family;
        member.firstName = given;
        member.phoneNumber = number;
        member.memo = hasMemo ? QStringLiteral("打合せ %1 件\r\n折り返し連絡").arg(k % 7 + 1) : QStringLiteral("");
        member.dateWritingMemo = firstMemo.addSecs(qint64(k) * 613);
        member.sortNumber = ++membersOf[parentId];
        store.addMember(member);
    }
}

void writeGeneratedDirectory(const QString &path, const GenerateOptions &options)
{
    DirectoryStore::create(path, [&](DirectoryStore &store) { fillGeneratedDirectory(store, options); });
}

} // namespace kobaru
