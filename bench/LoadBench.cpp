// load.file and load.server: 200 viewer sessions reading menus and
// searching, one viewer saving 10 memos a second and the manager editing,
// all at once for 30 seconds, on the file and (with --location) on the
// server. Each prints the 99th percentile of a menu read against the goal of
// 50 ms (as limit_ms), and how many operations were refused (a lock not had
// in time, a connection refused) and how many acknowledged writes were lost
// (goal 0 each).
#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int Sessions = 200;
constexpr int Seconds = 30;
constexpr int MemoSavesPerSecond = 10;
constexpr double GoalMs = 50;

struct Shared {
    QString location;
    QList<int> groups;
    QList<int> memoMembers;
    std::atomic<int> refused{0};
    std::atomic<int> reads{0};
};

// A viewer pointing through menus: the root window, a submenu, now and then
// a search, with a user's pause between them.
void viewerSession(Shared &shared, quint32 seed, const QDeadlineTimer &deadline, std::vector<double> &menuMs)
{
    QRandomGenerator random(seed);
    static const QStringList keys{QStringLiteral("田"), QStringLiteral("佐藤"), QStringLiteral("美"),
                                  QStringLiteral("ｋ")};
    while (!deadline.hasExpired()) {
        const int choice = int(random.bounded(10));
        QElapsedTimer timer;
        timer.start();
        try {
            DirectoryStore store(shared.location);
            if (choice == 0) {
                store.searchMembers(keys.at(int(random.bounded(keys.size()))));
            } else {
                const int group = choice < 4 ? 0 : shared.groups.at(int(random.bounded(shared.groups.size())));
                store.membersUnder(group);
                store.groupsUnder(group);
                menuMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
            ++shared.reads;
        } catch (const DatabaseError &) {
            ++shared.refused;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + random.bounded(200)));
    }
}

// Memo saves at a steady rate; the last acknowledged text of each member.
void memoWriter(Shared &shared, const QDeadlineTimer &deadline, QHash<int, QString> &acknowledged, int &saves)
{
    QRandomGenerator random(7);
    auto next = std::chrono::steady_clock::now();
    for (int serial = 0; !deadline.hasExpired(); ++serial) {
        next += std::chrono::milliseconds(1000 / MemoSavesPerSecond);
        std::this_thread::sleep_until(next);
        const int member = shared.memoMembers.at(int(random.bounded(shared.memoMembers.size())));
        const QString memo = QStringLiteral("load memo %1").arg(serial);
        try {
            DirectoryStore store(shared.location);
            if (store.setMemo(member, memo, QDateTime::currentDateTime())) {
                acknowledged.insert(member, memo);
                ++saves;
            }
        } catch (const DatabaseError &) {
            ++shared.refused;
        }
    }
}

// The manager adding, renaming and moving members of its own and deleting
// them again, each change its own transaction; what it acknowledged.
void managerEdits(Shared &shared, const QDeadlineTimer &deadline, QHash<int, QString> &rows, int &edits)
{
    QRandomGenerator random(11);
    for (int serial = 0; !deadline.hasExpired(); ++serial) {
        try {
            DirectoryStore store(shared.location);
            const int group = shared.groups.at(int(random.bounded(shared.groups.size())));
            if (rows.size() < 20 || random.bounded(3) != 0) {
                DirectoryStore::Transaction transaction(store);
                MemberRecord member;
                member.parentId = group;
                member.name = QStringLiteral("load %1").arg(serial);
                member.phoneNumber = QStringLiteral("9%1").arg(serial);
                member.sortNumber = store.countMembersUnder(group) + 1;
                const int id = store.addMember(member);
                transaction.commit();
                rows.insert(id, member.name);
            } else {
                const int id = rows.keys().at(int(random.bounded(rows.size())));
                if (random.bounded(2) == 0) {
                    const QString name = QStringLiteral("renamed %1").arg(serial);
                    if (store.setName(RowKind::Member, id, name))
                        rows[id] = name;
                } else if (store.deleteMember(id)) {
                    rows.remove(id);
                }
            }
            ++edits;
        } catch (const DatabaseError &) {
            ++shared.refused;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

BenchFigure runLoad(const QString &name, const QString &location)
{
    Shared shared;
    shared.location = location;
    {
        DirectoryStore store(location);
        store.forEachGroup([&](const GroupRecord &group) { shared.groups << group.id; });
        // The first thousand members by ID.
        store.forEachMember([&](const MemberRecord &member) {
            if (shared.memoMembers.size() < 1000)
                shared.memoMembers << member.id;
        });
    }
    if (shared.groups.isEmpty() || shared.memoMembers.isEmpty())
        return {name, 0, GoalMs, QStringLiteral("empty directory")};

    const QDeadlineTimer deadline(Seconds * 1000);
    std::vector<std::vector<double>> menuMs(Sessions);
    QHash<int, QString> memos;
    QHash<int, QString> rows;
    int saves = 0;
    int edits = 0;
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < Sessions; ++i)
            threads.emplace_back([&, i] {
                viewerSession(shared, quint32(1000 + i), deadline, menuMs[std::size_t(i)]);
                DirectoryStore::closeIdleConnections();
            });
        threads.emplace_back([&] {
            memoWriter(shared, deadline, memos, saves);
            DirectoryStore::closeIdleConnections();
        });
        threads.emplace_back([&] {
            managerEdits(shared, deadline, rows, edits);
            DirectoryStore::closeIdleConnections();
        });
        for (std::thread &thread : threads)
            thread.join();
    }

    // Every acknowledged write must be there as last acknowledged; the
    // manager's own rows go again, so the directory keeps its size.
    int lost = 0;
    {
        DirectoryStore store(location);
        for (auto it = memos.cbegin(); it != memos.cend(); ++it) {
            const auto member = store.findMember(it.key());
            if (!member || member->memo != it.value())
                ++lost;
        }
        DirectoryStore::Transaction transaction(store);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            const auto member = store.findMember(it.key());
            if (!member || member->name != it.value())
                ++lost;
            store.deleteMember(it.key());
        }
        // Rows whose add or rename was refused after it reached the directory.
        for (const QString &prefix : {QStringLiteral("load "), QStringLiteral("renamed ")})
            for (const MemberSearchHit &hit : store.searchMembers(prefix))
                if (hit.name.startsWith(prefix, Qt::CaseInsensitive))
                    store.deleteMember(hit.id);
        transaction.commit();
    }

    std::vector<double> all;
    for (const std::vector<double> &session : menuMs)
        all.insert(all.end(), session.begin(), session.end());
    std::sort(all.begin(), all.end());
    const double p99 = all.empty() ? 0 : all.at(std::min(all.size() - 1, std::size_t(double(all.size()) * 0.99)));
    return {name, p99, GoalMs,
            QStringLiteral("refused=%1 lost=%2 reads=%3 memo_saves=%4 edits=%5 sessions=%6 seconds=%7")
                .arg(shared.refused.load())
                .arg(lost)
                .arg(shared.reads.load())
                .arg(saves)
                .arg(edits)
                .arg(Sessions)
                .arg(Seconds)};
}

QList<BenchFigure> loadFigures(const BenchContext &context)
{
    // The file's load works on a copy: the bench directory stays as made.
    const QString copy = QDir(context.workFolder).filePath(QStringLiteral("load.mdb"));
    QFile::remove(copy);
    if (!QFile::copy(context.databasePath, copy))
        throw std::runtime_error("cannot copy the bench directory");
    QList<BenchFigure> figures{runLoad(QStringLiteral("load.file"), copy)};
    QFile::remove(copy);
    if (!context.location.isEmpty())
        figures.append(runLoad(QStringLiteral("load.server"), context.location));
    return figures;
}

const BenchRegistration registration("load", loadFigures);

} // namespace
