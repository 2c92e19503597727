// kobaru-load-viewer: one viewer (or, with --manager, the manager) of the
// load figures, as a process of its own.
//
//   kobaru-load-viewer --location LOCATION --ids FILE --report FILE --seconds N
//                      [--seed S] [--pause-min MS] [--pause-max MS]
//                      [--memo-every MS --memo-slot I --memo-slots N]
//   kobaru-load-viewer --manager --location LOCATION --ids FILE --report FILE
//                      --seconds N --edit-every MS
//
// A viewer waits a random pause between pause-min and pause-max, then opens
// the root menu or a submenu with the store reads the menu window makes, or
// searches a name as the find window does (its first page of hits, and
// for one search in three the next page too); every memo-every milliseconds of
// the whole load one viewer (save k goes to slot k mod memo-slots) saves a
// memo the way the memo window does. The manager renames a member of its own
// every edit-every milliseconds as the tree's rename does.
//
// The ids file holds three lines of comma-separated IDs: the groups a submenu
// opens, the members whose memos are saved, the members the manager renames.
// The report gets one line per operation:
//   menu MS | search MS | first MS | memo MS ID TEXT | edit MS ID NAME | refused WHAT KIND
// where first is the viewer's first read (a menu or a search), and memo
// and edit lines are acknowledged writes.
#include "common/core/DatabaseError.h"
#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "common/core/MemoWrite.h"
#include "manager/logic/ItemRename.h"
#include "viewer/logic/ViewerSearch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

struct Options {
    QString location;
    QString idsPath;
    QString reportPath;
    bool manager = false;
    int seconds = 60;
    quint32 seed = 1;
    int pauseMinMs = 1000;
    int pauseMaxMs = 5000;
    int memoEveryMs = 0;
    int memoSlot = 0;
    int memoSlots = 1;
    int editEveryMs = 2000;
};

QList<int> idsOf(const QByteArray &line)
{
    QList<int> ids;
    for (const QByteArray &part : line.trimmed().split(',')) {
        bool ok = false;
        const int id = part.toInt(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

QString kindName(DatabaseError::Kind kind)
{
    switch (kind) {
    case DatabaseError::Kind::Locked:
        return QStringLiteral("locked");
    case DatabaseError::Kind::NoAnswer:
        return QStringLiteral("no_answer");
    case DatabaseError::Kind::ReadOnly:
        return QStringLiteral("read_only");
    case DatabaseError::Kind::Denied:
        return QStringLiteral("denied");
    default:
        return QStringLiteral("failed");
    }
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

class Driver {
public:
    Driver(const Options &options, QTextStream &report) : m_options(options), m_report(report), m_random(options.seed)
    {}

    bool loadIds()
    {
        QFile file(m_options.idsPath);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QList<QByteArray> lines = file.readAll().split('\n');
        m_groups = idsOf(lines.value(0));
        m_memoMembers = idsOf(lines.value(1));
        m_editMembers = idsOf(lines.value(2));
        return m_options.manager ? !m_editMembers.isEmpty() : !m_groups.isEmpty() && !m_memoMembers.isEmpty();
    }

    void runViewer()
    {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const auto end = start + std::chrono::seconds(m_options.seconds);
        auto nextAction = start + std::chrono::milliseconds(m_random.bounded(m_options.pauseMaxMs + 1));
        // Memo saves of this slot: k = slot, slot + slots, ... at k x memo-every.
        qint64 memoSerial = m_options.memoSlot;
        const auto memoTime = [&] { return start + std::chrono::milliseconds(memoSerial * m_options.memoEveryMs); };
        while (true) {
            const bool memoFirst = m_options.memoEveryMs > 0 && memoTime() <= nextAction;
            const auto next = memoFirst ? memoTime() : nextAction;
            if (next >= end)
                break;
            std::this_thread::sleep_until(next);
            if (memoFirst) {
                saveMemo(int(memoSerial));
                memoSerial += m_options.memoSlots;
            } else {
                act();
                nextAction = Clock::now()
                             + std::chrono::milliseconds(
                                 m_options.pauseMinMs
                                 + m_random.bounded(m_options.pauseMaxMs - m_options.pauseMinMs + 1));
            }
        }
    }

    void runManager()
    {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const auto end = start + std::chrono::seconds(m_options.seconds);
        for (int serial = 0;; ++serial) {
            const auto next = start + std::chrono::milliseconds(qint64(serial) * m_options.editEveryMs);
            if (next >= end)
                break;
            std::this_thread::sleep_until(next);
            const int id = m_editMembers.at(serial % int(m_editMembers.size()));
            const QString name = QStringLiteral("load-edit-%1").arg(serial);
            QElapsedTimer timer;
            timer.start();
            try {
                DirectoryStore store(m_options.location);
                if (vorla::RenameItem(store, name, keys::memberKey(id)) == vorla::RenameResult::Renamed)
                    m_report << "edit " << msSince(timer) << ' ' << id << ' ' << name << '\n';
            } catch (const DatabaseError &error) {
                refused("edit", error);
            }
        }
    }

private:
    // Four in five actions open a menu (one in four of them the root), the
    // fifth searches a name: a surname of one character, of two, or a key of
    // three or more (a surname of three, or a whole name), a third each.
    void act()
    {
        static const QStringList keys{QStringLiteral("林"),   QStringLiteral("森"),     QStringLiteral("田中"),
                                      QStringLiteral("鈴木"), QStringLiteral("佐々木"), QStringLiteral("田中 美咲")};
        const int choice = int(m_random.bounded(5));
        QElapsedTimer timer;
        timer.start();
        try {
            if (choice == 0) {
                search(keys.at(int(m_random.bounded(keys.size()))), timer);
                return;
            }
            DirectoryStore store(m_options.location, DirectoryStore::Access::ReadOnly);
            const int group = m_random.bounded(4) == 0 ? 0 : m_groups.at(int(m_random.bounded(m_groups.size())));
            if (group != 0 && !store.menuGroup(group))
                throw DatabaseError(DatabaseError::Kind::Failed, QStringLiteral("no group %1").arg(group));
            store.menuMembersUnder(group);
            store.menuGroupsUnder(group);
            report("menu", timer);
        } catch (const DatabaseError &error) {
            refused(choice == 0 ? "search" : "menu", error);
        }
    }

    // The search window lists the first page of hits; one user in three
    // scrolls on to the next page (and one in three of them further), each
    // page a read of its own, as the window reads it.
    void search(const QString &key, QElapsedTimer &timer)
    {
        phone::ViewerSearchPages pages(key);
        for (bool more = true; more; more = !pages.finished() && m_random.bounded(3) == 0) {
            DirectoryStore store(m_options.location, DirectoryStore::Access::ReadOnly);
            pages.next(store);
            report("search", timer);
            timer.restart();
        }
    }

    // The memo window: the member as read when it opened, then the write
    // against that baseline.
    void saveMemo(int serial)
    {
        const int id = m_memoMembers.at(serial % int(m_memoMembers.size()));
        const QString memo = QStringLiteral("load-memo-%1").arg(serial);
        QElapsedTimer timer;
        timer.start();
        try {
            DirectoryStore store(m_options.location);
            const std::optional<MemberRecord> member = store.findMember(id);
            if (!member)
                return;
            const MemoWriteResult result = writeMemoIfUnchanged(store, id, MemoBaseline::of(*member), memo,
                                                                QDateTime::currentDateTime());
            if (result.outcome == MemoWriteOutcome::Written)
                m_report << "memo " << msSince(timer) << ' ' << id << ' ' << memo << '\n';
            else
                m_report << "refused memo changed_elsewhere\n";
        } catch (const DatabaseError &error) {
            refused("memo", error);
        }
    }

    // A viewer's first read also loads the SQL driver and makes the
    // process's first connection, which a viewer does once a day; it is
    // reported as a line of its own.
    void report(const char *what, const QElapsedTimer &timer)
    {
        m_report << (m_readBefore ? what : "first") << ' ' << msSince(timer) << '\n';
        m_readBefore = true;
    }

    void refused(const char *what, const DatabaseError &error)
    {
        m_report << "refused " << what << ' ' << kindName(error.kind()) << '\n';
    }

    const Options &m_options;
    QTextStream &m_report;
    QRandomGenerator m_random;
    QList<int> m_groups;
    QList<int> m_memoMembers;
    QList<int> m_editMembers;
    bool m_readBefore = false;
};

int usage()
{
    QTextStream(stderr) << "usage: kobaru-load-viewer [--manager] --location LOCATION --ids FILE --report FILE "
                           "--seconds N [--seed S] [--pause-min MS] [--pause-max MS] [--memo-every MS "
                           "--memo-slot I --memo-slots N] [--edit-every MS]"
                        << Qt::endl;
    return 2;
}

bool parse(QStringList arguments, Options &options)
{
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        if (argument == QStringLiteral("--manager")) {
            options.manager = true;
            continue;
        }
        if (arguments.isEmpty())
            return false;
        const QString value = arguments.takeFirst();
        bool ok = true;
        if (argument == QStringLiteral("--location"))
            options.location = value;
        else if (argument == QStringLiteral("--ids"))
            options.idsPath = value;
        else if (argument == QStringLiteral("--report"))
            options.reportPath = value;
        else if (argument == QStringLiteral("--seconds"))
            options.seconds = value.toInt(&ok);
        else if (argument == QStringLiteral("--seed"))
            options.seed = value.toUInt(&ok);
        else if (argument == QStringLiteral("--pause-min"))
            options.pauseMinMs = value.toInt(&ok);
        else if (argument == QStringLiteral("--pause-max"))
            options.pauseMaxMs = value.toInt(&ok);
        else if (argument == QStringLiteral("--memo-every"))
            options.memoEveryMs = value.toInt(&ok);
        else if (argument == QStringLiteral("--memo-slot"))
            options.memoSlot = value.toInt(&ok);
        else if (argument == QStringLiteral("--memo-slots"))
            options.memoSlots = value.toInt(&ok);
        else if (argument == QStringLiteral("--edit-every"))
            options.editEveryMs = value.toInt(&ok);
        else
            return false;
        if (!ok)
            return false;
    }
    return !options.location.isEmpty() && !options.idsPath.isEmpty() && !options.reportPath.isEmpty()
           && options.seconds > 0 && options.pauseMinMs >= 0 && options.pauseMaxMs >= options.pauseMinMs
           && options.memoEveryMs >= 0 && options.memoSlots > 0 && options.memoSlot >= 0 && options.editEveryMs > 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    Options options;
    if (!parse(QCoreApplication::arguments().mid(1), options))
        return usage();
    QFile reportFile(options.reportPath);
    if (!reportFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream(stderr) << "kobaru-load-viewer: cannot write " << options.reportPath << Qt::endl;
        return 1;
    }
    QTextStream report(&reportFile);
    Driver driver(options, report);
    if (!driver.loadIds()) {
        QTextStream(stderr) << "kobaru-load-viewer: no IDs in " << options.idsPath << Qt::endl;
        return 1;
    }
    if (options.manager)
        driver.runManager();
    else
        driver.runViewer();
    report.flush();
    DirectoryStore::closeIdleConnections();
    return 0;
}
