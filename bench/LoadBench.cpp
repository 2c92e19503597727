// load.file and load.server: 200 viewers as 200 processes of
// kobaru-load-viewer, each making the viewer's own menu reads and name
// searches every 1 to 5 seconds, one memo save (as the memo window writes it)
// every 2 seconds across the whole load, and one manager process renaming a
// member every 2 seconds, for --load-seconds (60 unless told), on the file
// and (with --location) on the server. load.file.stress and
// load.server.stress run the same processes 20 to 60 times faster (a pause of
// 50 to 250 ms, 10 memo saves a second, an edit every 20 ms).
//
// Each prints the menu and search latencies' 50th and 99th percentiles (a
// search is one page of hits as the search window reads it; each viewer's
// first read, which also loads the SQL driver and connects, is counted
// apart as first_read), how
// many operations were refused (an error from the store: a lock not had in
// time, no answer) and how many acknowledged writes were lost (not in the
// directory afterwards as last acknowledged); the realistic mix prints its
// goals beside them.
#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int Viewers = 200;
constexpr int MemoMembers = 1000;
constexpr int EditMembers = 100;

struct Mix {
    QString suffix;
    int pauseMinMs;
    int pauseMaxMs;
    int memoEveryMs;
    int editEveryMs;
    bool withGoals;
};

const Mix Realistic{QString(), 1000, 5000, 2000, 2000, true};
const Mix Stress{QStringLiteral(".stress"), 50, 250, 100, 20, false};

struct Goals {
    double menuP99Ms;
    double searchP99Ms;
};

const Goals FileGoals{20, 150};
const Goals ServerGoals{20, 100};

struct Directory {
    QList<int> groups;
    QList<int> memoMembers;
    QList<int> editMembers;
    QHash<int, QString> originalNames;
};

Directory readDirectory(const QString &location)
{
    Directory directory;
    DirectoryStore store(location, DirectoryStore::Access::ReadOnly);
    store.forEachGroup([&](const GroupRecord &group) { directory.groups << group.id; });
    // The first members by ID: memo saves to the first thousand, the
    // manager's renames to the next hundred.
    store.forEachMember([&](const MemberRecord &member) {
        if (directory.memoMembers.size() < MemoMembers) {
            directory.memoMembers << member.id;
        } else if (directory.editMembers.size() < EditMembers) {
            directory.editMembers << member.id;
            directory.originalNames.insert(member.id, member.name);
        }
    });
    return directory;
}

QByteArray joined(const QList<int> &ids)
{
    QByteArray line;
    for (const int id : ids) {
        if (!line.isEmpty())
            line += ',';
        line += QByteArray::number(id);
    }
    return line;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, std::size_t(double(values.size()) * fraction)));
}

struct Tally {
    std::vector<double> menuMs;
    std::vector<double> searchMs;
    std::vector<double> firstMs;
    int refused = 0;
    QHash<QString, int> refusedByKind;
    // Member -> (serial, text) of its last acknowledged memo or name.
    QHash<int, std::pair<int, QString>> memos;
    QHash<int, std::pair<int, QString>> names;
    int memoSaves = 0;
    int edits = 0;
};

void keepLatest(QHash<int, std::pair<int, QString>> &latest, int id, const QString &text)
{
    const int serial = text.section(u'-', -1).toInt();
    const auto found = latest.constFind(id);
    if (found == latest.constEnd() || found->first < serial)
        latest.insert(id, {serial, text});
}

void readReport(const QString &path, Tally &tally)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("a load viewer wrote no report: " + path.toStdString());
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        const QByteArray &what = fields.first();
        if (what == "menu")
            tally.menuMs.push_back(fields.value(1).toDouble());
        else if (what == "search")
            tally.searchMs.push_back(fields.value(1).toDouble());
        else if (what == "first")
            tally.firstMs.push_back(fields.value(1).toDouble());
        else if (what == "memo" && fields.size() == 4) {
            keepLatest(tally.memos, fields.at(2).toInt(), QString::fromUtf8(fields.at(3)));
            ++tally.memoSaves;
        } else if (what == "edit" && fields.size() == 4) {
            keepLatest(tally.names, fields.at(2).toInt(), QString::fromUtf8(fields.at(3)));
            ++tally.edits;
        } else if (what == "refused") {
            ++tally.refused;
            ++tally.refusedByKind[QString::fromUtf8(fields.value(1) + '_' + fields.value(2))];
        }
    }
}

// Every acknowledged write must be in the directory as last acknowledged;
// the renamed members get their names back, so the directory stays as made.
int countLostAndRestore(const QString &location, const Tally &tally, const Directory &directory)
{
    int lost = 0;
    DirectoryStore store(location);
    for (auto it = tally.memos.cbegin(); it != tally.memos.cend(); ++it) {
        const auto member = store.findMember(it.key());
        if (!member || member->memo != it->second)
            ++lost;
    }
    DirectoryStore::Transaction transaction(store);
    for (auto it = tally.names.cbegin(); it != tally.names.cend(); ++it) {
        const auto member = store.findMember(it.key());
        if (!member || member->name != it->second)
            ++lost;
    }
    for (auto it = directory.originalNames.cbegin(); it != directory.originalNames.cend(); ++it)
        store.setName(RowKind::Member, it.key(), it.value());
    transaction.commit();
    return lost;
}

QString number(double value)
{
    return QString::number(value, 'f', 3);
}

BenchFigure runLoad(const QString &name, const QString &location, const BenchContext &context, const Mix &mix,
                    const Goals &goals)
{
    const Directory directory = readDirectory(location);
    if (directory.groups.isEmpty() || directory.editMembers.isEmpty())
        return {name, 0, -1, QStringLiteral("empty directory")};

    const QDir work(context.workFolder);
    const QString idsPath = work.filePath(QStringLiteral("load-ids.txt"));
    {
        QFile ids(idsPath);
        if (!ids.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write the load's IDs");
        ids.write(joined(directory.groups) + '\n' + joined(directory.memoMembers) + '\n' + joined(directory.editMembers)
                  + '\n');
    }

    const QString driver = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kobaru-load-viewer"));
    const QStringList common{QStringLiteral("--location"), location,
                             QStringLiteral("--ids"),      idsPath,
                             QStringLiteral("--seconds"),  QString::number(context.loadSeconds)};
    QStringList reports;
    std::vector<std::unique_ptr<QProcess>> processes;
    const auto start = [&](const QStringList &arguments) {
        const QString report = work.filePath(QStringLiteral("load-report-%1.txt").arg(reports.size()));
        QFile::remove(report);
        reports << report;
        auto process = std::make_unique<QProcess>();
        process->setStandardOutputFile(QProcess::nullDevice());
        // Its warnings (a statement on a connection gone) go to a file of
        // their own, counted below, so they do not drown the figures.
        QFile::remove(report + QStringLiteral(".err"));
        process->setStandardErrorFile(report + QStringLiteral(".err"));
        process->start(driver, common + QStringList{QStringLiteral("--report"), report} + arguments);
        processes.push_back(std::move(process));
    };
    start({QStringLiteral("--manager"), QStringLiteral("--edit-every"), QString::number(mix.editEveryMs)});
    for (int viewer = 0; viewer < Viewers; ++viewer)
        start({QStringLiteral("--seed"), QString::number(1000 + viewer), QStringLiteral("--pause-min"),
               QString::number(mix.pauseMinMs), QStringLiteral("--pause-max"), QString::number(mix.pauseMaxMs),
               QStringLiteral("--memo-every"), QString::number(mix.memoEveryMs), QStringLiteral("--memo-slot"),
               QString::number(viewer), QStringLiteral("--memo-slots"), QString::number(Viewers)});
    int failed = 0;
    QString firstError;
    int warnings = 0;
    for (std::size_t index = 0; index < processes.size(); ++index) {
        QProcess &process = *processes.at(index);
        const bool ended = process.waitForStarted(-1) && process.waitForFinished(-1)
                           && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        QFile errors(reports.at(qsizetype(index)) + QStringLiteral(".err"));
        if (errors.open(QIODevice::ReadOnly)) {
            const QByteArray text = errors.readAll();
            warnings += int(text.count('\n'));
            if (!ended && firstError.isEmpty())
                firstError = QString::fromUtf8(text.left(200)).trimmed();
            errors.remove();
        }
        if (!ended)
            ++failed;
    }
    if (failed > 0)
        throw std::runtime_error(
            QStringLiteral("%1 load processes failed (%2): %3").arg(failed).arg(driver, firstError).toStdString());

    Tally tally;
    for (const QString &report : reports) {
        readReport(report, tally);
        QFile::remove(report);
    }
    QFile::remove(idsPath);
    const int lost = countLostAndRestore(location, tally, directory);

    const double menuP99 = percentile(tally.menuMs, 0.99);
    const double searchP99 = percentile(tally.searchMs, 0.99);
    QString note = QStringLiteral("menu_p50_ms=%1 menu_p99_ms=%2 search_p50_ms=%3 search_p99_ms=%4 refused=%5 lost=%6")
                       .arg(number(percentile(tally.menuMs, 0.5)), number(menuP99),
                            number(percentile(tally.searchMs, 0.5)), number(searchP99))
                       .arg(tally.refused)
                       .arg(lost);
    if (mix.withGoals) {
        const bool met = menuP99 <= goals.menuP99Ms && searchP99 <= goals.searchP99Ms && tally.refused == 0
                         && lost == 0;
        note += QStringLiteral(" goal_menu_p99_ms=%1 goal_search_p99_ms=%2 goal_refused=0 goal_lost=0 goals_met=%3")
                    .arg(goals.menuP99Ms)
                    .arg(goals.searchP99Ms)
                    .arg(met ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    note += QStringLiteral(" first_read_p50_ms=%1 first_read_p99_ms=%2")
                .arg(number(percentile(tally.firstMs, 0.5)), number(percentile(tally.firstMs, 0.99)));
    note += QStringLiteral(" menus=%1 searches=%2 memo_saves=%3 edits=%4 viewers=%5 seconds=%6 members=%7")
                .arg(tally.menuMs.size())
                .arg(tally.searchMs.size())
                .arg(tally.memoSaves)
                .arg(tally.edits)
                .arg(Viewers)
                .arg(context.loadSeconds)
                .arg(context.scaled(100000));
    if (warnings > 0)
        note += QStringLiteral(" warning_lines=%1").arg(warnings);
    for (auto it = tally.refusedByKind.cbegin(); it != tally.refusedByKind.cend(); ++it)
        note += QStringLiteral(" refused_%1=%2").arg(it.key()).arg(it.value());
    // The menu's p99 stands as the figure's time, for --growth; there is no
    // limit to compare it with.
    return {name, menuP99, -1, note};
}

QList<BenchFigure> loadFigures(const BenchContext &context)
{
    QList<BenchFigure> figures;
    for (const Mix &mix : {Realistic, Stress}) {
        if (!context.wants(QStringLiteral("load.file") + mix.suffix))
            continue;
        // The file's load works on a copy: the bench directory stays as made.
        const QString copy = context.freshCopy(QStringLiteral("load.mdb"));
        figures.append(runLoad(QStringLiteral("load.file") + mix.suffix, copy, context, mix, FileGoals));
        DirectoryStore::closeIdleConnections();
        QFile::remove(copy);
    }
    if (!context.location.isEmpty())
        for (const Mix &mix : {Realistic, Stress})
            if (context.wants(QStringLiteral("load.server") + mix.suffix))
                figures.append(
                    runLoad(QStringLiteral("load.server") + mix.suffix, context.location, context, mix, ServerGoals));
    return figures;
}

const BenchRegistration registration("load", loadFigures);

} // namespace
