#include "bench/BenchRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>

#include <sqlite3.h>

#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

QList<RegisteredBench> &registry()
{
    static QList<RegisteredBench> benches;
    return benches;
}

QHash<QString, PeakFunction> &peakRegistry()
{
    static QHash<QString, PeakFunction> peaks;
    return peaks;
}

} // namespace

BenchRegistration::BenchRegistration(const char *name, BenchFunction function)
{
    registry().append(RegisteredBench{QString::fromUtf8(name), std::move(function)});
}

const QList<RegisteredBench> &registeredBenches()
{
    return registry();
}

PeakRegistration::PeakRegistration(const char *name, PeakFunction function)
{
    peakRegistry().insert(QString::fromUtf8(name), std::move(function));
}

const PeakFunction *registeredPeak(const QString &name)
{
    const auto found = peakRegistry().constFind(name);
    return found == peakRegistry().constEnd() ? nullptr : &found.value();
}

double bestOfMs(int runs, const std::function<void()> &work)
{
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < std::max(runs, 1); ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

qint64 ownPeakKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

double peakMibOf(const QString &name, const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--peak-of"), name} + arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw std::runtime_error("the peak run of " + name.toStdString() + " failed");
    bool ok = false;
    const qint64 kib = child.readAllStandardOutput().trimmed().toLongLong(&ok);
    if (!ok || kib <= 0)
        throw std::runtime_error("the peak run of " + name.toStdString() + " reported no peak");
    return double(kib) / 1024.0;
}

namespace {

void runBareCheck(sqlite3 *database, const char *pragma)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(database, pragma, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(database));
    bool sound = false;
    while (sqlite3_step(statement) == SQLITE_ROW)
        sound = std::strcmp(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "ok") == 0;
    sqlite3_finalize(statement);
    if (!sound)
        throw std::runtime_error("the bench directory is damaged");
}

} // namespace

void runBareQuickCheck(sqlite3 *database)
{
    runBareCheck(database, "PRAGMA quick_check");
}

namespace {

// The rows of one statement folded into a count and a sum of one hash per
// row.
std::pair<qint64, quint64> foldedRows(sqlite3 *database, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(database));
    const int columns = sqlite3_column_count(statement);
    qint64 rows = 0;
    quint64 sum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        quint64 hash = 0;
        for (int column = 0; column < columns; ++column)
            hash = (hash ^ quint64(sqlite3_column_int64(statement, column))) * 0x9E3779B97F4A7C15ULL;
        sum += hash ^ (hash >> 29);
        ++rows;
    }
    sqlite3_finalize(statement);
    return {rows, sum};
}

} // namespace

void runBareIntegrityCheck(sqlite3 *database)
{
    sqlite3_exec(database, "SAVEPOINT bareCheck", nullptr, nullptr, nullptr);
    runBareCheck(database, "PRAGMA quick_check(1)");
    // Each index's entries against its table's rows, both read in order.
    const bool agree = foldedRows(database, "SELECT ParentID, SortNumber, rowid FROM tblGroup NOT INDEXED")
                           == foldedRows(database,
                                         "SELECT ParentID, SortNumber, rowid FROM tblGroup INDEXED BY tblGroup_Parent")
                       && foldedRows(database, "SELECT ParentID, SortNumber, rowid FROM tblMember NOT INDEXED")
                              == foldedRows(
                                  database,
                                  "SELECT ParentID, SortNumber, rowid FROM tblMember INDEXED BY tblMember_Parent");
    sqlite3_exec(database, "RELEASE bareCheck", nullptr, nullptr, nullptr);
    if (!agree)
        throw std::runtime_error("the bench directory is damaged");
}

QString BenchContext::freshCopy(const QString &name) const
{
    const QString path = QDir(workFolder).filePath(name);
    QFile::remove(path);
    if (!QFile::copy(databasePath, path))
        throw std::runtime_error("cannot copy the bench directory");
    return path;
}
